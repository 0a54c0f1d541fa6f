# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# Configures projects that embed Morvane, with add_subdirectory (embed/) and with FetchContent
# (fetch/), with Qt 6 and with Qt 6 hidden from them, and once with MORVANE_INSTALL on; the
# checks are in embed/checks.cmake. Run with -DMORVANE_SOURCE_DIR= -DWORK_DIR=.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
foreach(case IN ITEMS "embed|ON|OFF" "embed|OFF|OFF" "fetch|ON|OFF" "fetch|OFF|OFF" "embed|ON|ON")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 project)
  list(GET case 1 qt)
  list(GET case 2 install)
  set(options -DEXPECT_QT=${qt})
  if(NOT qt)
    list(APPEND options -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON)
  endif()
  if(install)
    list(APPEND options -DMORVANE_INSTALL=ON)
  endif()
  set(build "${WORK_DIR}/${project}-qt-${qt}-install-${install}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/${project}"
                          -B "${build}" -G Ninja ${options}
                          "-DMORVANE_SOURCE_DIR=${MORVANE_SOURCE_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DBINARY_DIR=${build} -DINSTALL=${install}
                            -P "${build}/check_install.cmake"
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  endif()
  if(result)
    message(FATAL_ERROR "${project} with Qt ${qt}, MORVANE_INSTALL ${install} failed:\n${out}")
  endif()
  if(EXISTS "${build}/CPackConfig.cmake")
    message(FATAL_ERROR "${project} writes a packaging configuration into the embedder's build")
  endif()
endforeach()
