# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# The run paths of the installed programs and libraries.
#
# CMake's own handling rewrites a run path at install time and keeps room for that in the build
# tree's by ending it with an empty entry, and an empty entry means the folder the program is run
# from. So an installed target is linked with the absolute build folders of the project's
# libraries it uses, and gets its installed run path, relative to $ORIGIN, as it is installed: no
# entry is ever empty or relative to the current folder, and a prefix runs wherever it is put.
#
# A distribution installs the libraries where the loader looks anyway and wants no run path at
# all: MORVANE_INSTALL_RPATH=OFF removes it at install time.
option(MORVANE_INSTALL_RPATH "Give the installed programs and plugins a run path to the libraries" ON)

# morvane_run_path(<target> <install folder> <component> <libraries>...)
function(morvane_run_path target destination component)
  file(RELATIVE_PATH to_libdir "/${destination}" "/${CMAKE_INSTALL_LIBDIR}")
  set(installed "$ORIGIN")
  string(REGEX REPLACE "/$" "" to_libdir "${to_libdir}")
  if(NOT to_libdir STREQUAL "")
    string(APPEND installed "/${to_libdir}")
  endif()
  set(folders "")
  foreach(library IN LISTS ARGN)
    get_target_property(folder ${library} BINARY_DIR)
    list(APPEND folders "${folder}")
  endforeach()
  list(JOIN folders ":" build)
  # The installed run path is written over the build tree's, so that must be as long.
  list(GET folders 0 first)
  string(LENGTH "${installed}" needed)
  string(LENGTH "${build}" have)
  while(have LESS needed)
    string(APPEND build ":${first}")
    string(LENGTH "${build}" have)
  endwhile()
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "")
  target_link_options(${target} PRIVATE "LINKER:-rpath,${build}")
  set(installed_file
    "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>")
  if(MORVANE_INSTALL_RPATH)
    install(CODE "file(RPATH_SET FILE \"${installed_file}\" NEW_RPATH \"${installed}\")"
      COMPONENT ${component})
  else()
    install(CODE "file(RPATH_REMOVE FILE \"${installed_file}\")" COMPONENT ${component})
  endif()
endfunction()
