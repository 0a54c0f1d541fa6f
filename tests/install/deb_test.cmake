# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# Builds the Debian packages from a copy of the source tree with dpkg-buildpackage, as a
# distribution would; checks them with lintian (no error, no warning), checks their split, their
# dependencies and their multiarch folders; unpacks them into a scratch root; checks that
# gdk-pixbuf's trigger takes the loader's package in and out of its cache; uses the root's /usr as
# a consumer would (consume.cmake); and builds a downstream package against the -dev packages,
# whose dpkg-shlibdeps must find both libraries' packages. Run with -DPROJECT_DIR= -DSOURCE_DIR=
# (the consumer's sources) -DWORK_DIR= -DICON=.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/consume.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")

# A copy without build trees and version control: dpkg-buildpackage writes into the tree it builds.
file(COPY "${PROJECT_DIR}/" DESTINATION "${WORK_DIR}/morvane"
  REGEX "^${PROJECT_DIR}/(\\.git|build|obj-[^/]*|debian/\\.debhelper)$" EXCLUDE)
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores GREATER 6)
  set(cores 6)  # the share of a machine the README's builds take
endif()
morvane_run(COMMAND dpkg-buildpackage -us -uc -b
  ENV "DEB_BUILD_OPTIONS=parallel=${cores} nocheck noddebs" WORKING_DIR "${WORK_DIR}/morvane"
  WHAT "dpkg-buildpackage")

file(GLOB changes "${WORK_DIR}/*.changes")
morvane_run(COMMAND lintian --display-info "${changes}" WHAT "lintian")
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" complaints "${run_output}")
if(complaints)
  message(FATAL_ERROR "lintian complains:\n${run_output}")
endif()
message(STATUS "lintian:\n${run_output}")

# The split: what each package must and must not pull in ("!" before a package it must not).
set(expected_packages libmorvane2 libmorvane-dev libmorvane-qt2 libmorvane-qt-dev
  morvane-designer-plugin qt6-image-formats-plugin-morvane morvane morvane-view
  morvane-gdk-pixbuf)
set(dependencies
  libmorvane-dev:libmorvane2
  libmorvane-qt2:libmorvane2 libmorvane-qt2:libqt6widgets6 libmorvane-qt2:!libqt6designer6
  libmorvane-qt2:!qt6-image-formats-plugin-morvane
  libmorvane-qt-dev:libmorvane-qt2 libmorvane-qt-dev:libmorvane-dev libmorvane-qt-dev:qt6-base-dev
  libmorvane-qt-dev:!morvane-designer-plugin
  morvane-designer-plugin:libmorvane-qt2 morvane-designer-plugin:libqt6designer6
  qt6-image-formats-plugin-morvane:libmorvane2 qt6-image-formats-plugin-morvane:!libmorvane-qt2
  morvane:!libmorvane2 morvane:!libqt6core6 morvane:!libqt6gui6
  morvane-view:libmorvane-qt2 morvane-view:!libqt6designer6
  morvane-view:!qt6-image-formats-plugin-morvane
  morvane-gdk-pixbuf:libgdk-pixbuf-2.0-0 morvane-gdk-pixbuf:!libmorvane2
  morvane-gdk-pixbuf:!libqt6core6)
set(multiarch_same libmorvane2 libmorvane-dev libmorvane-qt2 libmorvane-qt-dev
  morvane-designer-plugin qt6-image-formats-plugin-morvane morvane-gdk-pixbuf)

execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH OUTPUT_VARIABLE triplet
  OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND dpkg-architecture -qDEB_HOST_ARCH OUTPUT_VARIABLE arch
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(GLOB debs "${WORK_DIR}/*.deb")
set(names "")
foreach(deb IN LISTS debs)
  morvane_run(COMMAND dpkg-deb --field "${deb}" Package Depends Multi-Arch WHAT "dpkg-deb")
  string(REGEX MATCH "Package: ([^\n]*)" _ "${run_output}")
  set(name "${CMAKE_MATCH_1}")
  list(APPEND names "${name}")
  string(REGEX MATCH "Depends: ([^\n]*)" _ "${run_output}")
  set(depends_${name} "${CMAKE_MATCH_1}")
  string(REGEX MATCH "Multi-Arch: ([^\n]*)" _ "${run_output}")
  if(name IN_LIST multiarch_same AND NOT CMAKE_MATCH_1 STREQUAL "same")
    message(FATAL_ERROR "${name} is not Multi-Arch: same")
  endif()
  # Libraries, CMake and pkg-config files in the multiarch folder, none below /usr/lib itself.
  morvane_run(COMMAND dpkg-deb --contents "${deb}" WHAT "dpkg-deb")
  string(REGEX MATCHALL "\\./usr/lib/[^/\n]+" lib_folders "${run_output}")
  foreach(folder IN LISTS lib_folders)
    if(NOT folder STREQUAL "./usr/lib/${triplet}")
      message(FATAL_ERROR "${name} holds ${folder}, not in /usr/lib/${triplet}")
    endif()
  endforeach()
  morvane_run(COMMAND dpkg-deb -x "${deb}" "${WORK_DIR}/root" WHAT "unpacking ${deb}")
endforeach()
list(SORT names)
list(SORT expected_packages)
if(NOT names STREQUAL expected_packages)
  message(FATAL_ERROR "the packages are ${names}, not ${expected_packages}")
endif()
foreach(pair IN LISTS dependencies)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 package)
  list(GET pair 1 dependency)
  string(REGEX REPLACE "^!" "" bare "${dependency}")
  string(REGEX MATCH "(^|, )${bare}( |,|$)" found "${depends_${package}}")
  if(dependency MATCHES "^!" AND found)
    message(FATAL_ERROR "${package} depends on ${bare}: ${depends_${package}}")
  elseif(NOT dependency MATCHES "^!" AND NOT found)
    message(FATAL_ERROR "${package} depends on: ${depends_${package}}; not on ${dependency}")
  endif()
endforeach()

# The loader's package puts the module and its link into the folder that gdk-pixbuf's package
# has a file trigger on, so dpkg has gdk-pixbuf-query-loaders rewrite the cache when it installs
# the package and when it removes it. What the trigger writes, over a copy of that folder with
# and without the package's files (the names sorted, as the trigger sorts them): the module's
# two entries around gdk-pixbuf's own icon and animated-cursor loaders, so that it is chosen both
# by content and by MIME type, and none once the package is gone.
morvane_run(COMMAND dpkg-query --control-show libgdk-pixbuf-2.0-0:${arch} triggers
  WHAT "the triggers of gdk-pixbuf's package")
set(trigger_folders "${run_output}")
file(GLOB deb "${WORK_DIR}/morvane-gdk-pixbuf_*.deb")
morvane_run(COMMAND dpkg-deb --contents "${deb}" WHAT "dpkg-deb")
string(REGEX MATCHALL "\\./usr/lib/[^\n ]*\\.so" loader_files "${run_output}")
list(TRANSFORM loader_files REPLACE "^\\." "")
list(TRANSFORM loader_files REPLACE "/[^/]*$" "" OUTPUT_VARIABLE loader_folder)
list(REMOVE_DUPLICATES loader_folder)
list(TRANSFORM loader_files REPLACE "^.*/" "" OUTPUT_VARIABLE loader_names)
list(SORT loader_names)
if(NOT loader_names STREQUAL "libpixbufloader-_morvane.so;libpixbufloader-morvane.so")
  message(FATAL_ERROR "morvane-gdk-pixbuf holds the loaders ${loader_names}")
endif()
if(NOT trigger_folders MATCHES "(^|\n)interest(-noawait)? ${loader_folder}(\n|$)")
  message(FATAL_ERROR "no trigger of gdk-pixbuf's package fires on ${loader_folder}:\n${trigger_folders}")
endif()
execute_process(COMMAND pkg-config --variable=gdk_pixbuf_query_loaders gdk-pixbuf-2.0
  OUTPUT_VARIABLE query_loaders OUTPUT_STRIP_TRAILING_WHITESPACE)
file(GLOB stock_loaders "${loader_folder}/*.so")
list(FILTER stock_loaders EXCLUDE REGEX "morvane\\.so$")
foreach(state IN ITEMS removed installed)
  set(folder "${WORK_DIR}/${state}/loaders")
  file(MAKE_DIRECTORY "${folder}")
  set(loaders "${stock_loaders}")
  if(state STREQUAL "installed")
    list(TRANSFORM loader_files PREPEND "${WORK_DIR}/root" OUTPUT_VARIABLE packaged)
    list(APPEND loaders ${packaged})
  endif()
  set(listed "")
  foreach(loader IN LISTS loaders)
    get_filename_component(name "${loader}" NAME)
    file(CREATE_LINK "${loader}" "${folder}/${name}" SYMBOLIC)
    list(APPEND listed "${folder}/${name}")
  endforeach()
  list(SORT listed)
  morvane_run(COMMAND "${query_loaders}" ${listed} WHAT "gdk-pixbuf-query-loaders (${state})")
  string(REGEX MATCHALL "\"[^\"\n]*\\.so\"\n\"[^\"\n]*\"" entries "${run_output}")
  list(TRANSFORM entries REPLACE "^.*\n\"(.*)\"$" "\\1")
  list(FILTER entries INCLUDE REGEX "^(morvane|ico|ani)$")
  if(state STREQUAL "removed")
    set(stock_entries "${entries}")  # gdk-pixbuf's own, where this gdk-pixbuf has them
    list(FILTER stock_entries EXCLUDE REGEX "morvane")
    set(expected ${stock_entries})
  else()
    set(expected morvane ${stock_entries} morvane)
  endif()
  if(NOT entries STREQUAL expected)
    message(FATAL_ERROR "the cache with the package ${state} lists the loaders ${entries}, not "
      "${expected}:\n${run_output}")
  endif()
endforeach()

# The packages' files have no run path: their libraries are found through the library path.
set(root "${WORK_DIR}/root/usr")
set(morvane_library_path "${root}/lib/${triplet}")
morvane_check_prefix("${root}" "${WORK_DIR}" "${SOURCE_DIR}" "${ICON}")

# A downstream package built against the -dev packages: dpkg-shlibdeps finds the libraries it
# links in the packages that hold them and takes its dependencies from their shlibs files, from
# a dpkg database that has the two library packages installed in the scratch root (and nothing
# else, so the system's libraries are left out).
set(admin "${WORK_DIR}/dpkg")
file(MAKE_DIRECTORY "${admin}/updates")
file(WRITE "${admin}/info/format" "1\n")  # files named package:architecture
set(status "")
foreach(library IN ITEMS libmorvane2 libmorvane-qt2)
  file(GLOB deb "${WORK_DIR}/${library}_*.deb")
  morvane_run(COMMAND dpkg-deb --field "${deb}" Package Version Architecture Multi-Arch Maintainer
    Depends Description WHAT "dpkg-deb")
  string(APPEND status "${run_output}Status: install ok installed\n\n")
  morvane_run(COMMAND dpkg-deb --info "${deb}" shlibs WHAT "the shlibs file of ${library}")
  file(WRITE "${admin}/info/${library}:${arch}.shlibs" "${run_output}")
  morvane_run(COMMAND dpkg-deb --contents "${deb}" WHAT "dpkg-deb")
  string(REGEX MATCHALL "\\./usr/lib/${triplet}/lib[^\n ]*" files "${run_output}")
  list(TRANSFORM files REPLACE "^\\./usr" "${root}")
  list(JOIN files "\n" files)
  file(WRITE "${admin}/info/${library}:${arch}.list" "${files}\n")
endforeach()
file(WRITE "${admin}/status" "${status}")

set(downstream "${WORK_DIR}/downstream")
file(COPY "${CMAKE_CURRENT_LIST_DIR}/downstream/" DESTINATION "${downstream}")
file(COPY "${SOURCE_DIR}/pkg_config_consumer.cpp" DESTINATION "${downstream}")
morvane_run(COMMAND "${CMAKE_COMMAND}" -S "${downstream}" -B "${downstream}/build" -G Ninja
  "-DCMAKE_PREFIX_PATH=${root}" WHAT "configuring the downstream package")
morvane_run(COMMAND "${CMAKE_COMMAND}" --build "${downstream}/build"
  WHAT "building the downstream package")
morvane_run(COMMAND dpkg-shlibdeps --admindir=${admin} --ignore-missing-info
  -l${root}/lib/${triplet} -O "${downstream}/build/downstream" WORKING_DIR "${downstream}"
  WHAT "dpkg-shlibdeps on the downstream program")
foreach(dependency IN ITEMS "libmorvane2 \\(>= 2\\.1\\.0\\)" "libmorvane-qt2 \\(>= 2\\.1\\.0\\)")
  if(NOT run_output MATCHES "shlibs:Depends=(.*, )?${dependency}")
    message(FATAL_ERROR "dpkg-shlibdeps gives no ${dependency}:\n${run_output}")
  endif()
endforeach()
