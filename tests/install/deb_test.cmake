# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# Builds the Debian packages from a copy of the source tree with dpkg-buildpackage, as a
# distribution would; checks them with lintian (no error, no warning), checks their split, their
# dependencies and their multiarch folders; unpacks them into a scratch root and uses its /usr as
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
  morvane-designer-plugin qt6-image-formats-plugin-morvane morvane morvane-view)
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
  morvane-view:!qt6-image-formats-plugin-morvane)
set(multiarch_same libmorvane2 libmorvane-dev libmorvane-qt2 libmorvane-qt-dev
  morvane-designer-plugin qt6-image-formats-plugin-morvane)

execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH OUTPUT_VARIABLE triplet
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
  execute_process(COMMAND dpkg-architecture -qDEB_HOST_ARCH OUTPUT_VARIABLE arch
    OUTPUT_STRIP_TRAILING_WHITESPACE)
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
