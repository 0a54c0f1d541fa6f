# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# Configures a project that embeds Morvane with add_subdirectory, with Qt 6 and with Qt 6 hidden
# from it (embed/CMakeLists.txt holds the checks). Run with -DMORVANE_SOURCE_DIR= -DWORK_DIR=.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
foreach(qt IN ITEMS ON OFF)
  if(qt)
    set(hide_qt "")
  else()
    set(hide_qt -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON)
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/embed"
                          -B "${WORK_DIR}/qt-${qt}" -G Ninja ${hide_qt} -DEXPECT_QT=${qt}
                          "-DMORVANE_SOURCE_DIR=${MORVANE_SOURCE_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(result)
    message(FATAL_ERROR "embedding with Qt ${qt} failed:\n${out}")
  endif()
endforeach()
