# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# Makes the Debian packages of the build with cpack, unpacks them into a scratch root with
# dpkg-deb, and uses the unpacked /usr as a consumer would (consume.cmake). Run with -DBUILD_DIR=
# -DSOURCE_DIR= -DWORK_DIR= -DICON= -DPACKAGES= (the names of the packages the build makes, between commas).
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/consume.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/debs"
                WORKING_DIRECTORY "${BUILD_DIR}" RESULT_VARIABLE result OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(result)
  message(FATAL_ERROR "cpack failed:\n${out}")
endif()
file(GLOB debs "${WORK_DIR}/debs/*.deb")
set(names "")
foreach(deb IN LISTS debs)
  execute_process(COMMAND dpkg-deb --field "${deb}" Package Depends OUTPUT_VARIABLE fields)
  string(REGEX MATCH "Package: ([^\n]*)" _ "${fields}")
  set(name "${CMAKE_MATCH_1}")
  list(APPEND names "${name}")
  string(REGEX MATCH "Depends: ([^\n]*)" _ "${fields}")
  set(depends_${name} "${CMAKE_MATCH_1}")
  execute_process(COMMAND dpkg-deb -x "${deb}" "${WORK_DIR}/root" RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "dpkg-deb cannot unpack ${deb}")
  endif()
endforeach()
list(SORT names)
string(REPLACE "," ";" PACKAGES "${PACKAGES}")
list(SORT PACKAGES)
if(NOT names STREQUAL PACKAGES)
  message(FATAL_ERROR "the packages are ${names}, not ${PACKAGES}")
endif()
# Each package pulls in the ones it needs.
foreach(pair IN ITEMS libmorvane-dev:libmorvane2 libmorvane-qt2:libmorvane2
                      libmorvane-qt2:libqt6widgets6 libmorvane-qt-dev:libmorvane-qt2
                      libmorvane-qt-dev:libmorvane-dev libmorvane-qt-dev:qt6-base-dev
                      morvane-tools:libmorvane2 morvane-tools:libmorvane-qt2)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 package)
  list(GET pair 1 dependency)
  if(package IN_LIST names AND NOT depends_${package} MATCHES "(^|, )${dependency}( |,|$)")
    message(FATAL_ERROR "${package} depends on: ${depends_${package}}; not on ${dependency}")
  endif()
endforeach()
morvane_check_prefix("${WORK_DIR}/root/usr" "${WORK_DIR}" "${SOURCE_DIR}" "${ICON}")
