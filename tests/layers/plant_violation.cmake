# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# Copies the tree's src/, hosts/ and cmake/ into SCRATCH, appends the include line INCLUDE to
# the file INTO there, and passes when the layering check then fails saying FAULT (a regular
# expression). Run with -DSOURCE_DIR= -DPUBLIC_HEADERS= -DSCRATCH= -DINTO= -DINCLUDE= -DFAULT=.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
file(COPY "${SOURCE_DIR}/src" "${SOURCE_DIR}/hosts" "${SOURCE_DIR}/cmake" DESTINATION "${SCRATCH}")
if(NOT EXISTS "${SCRATCH}/${INTO}")
  message(FATAL_ERROR "${INTO} does not exist")
endif()
file(APPEND "${SCRATCH}/${INTO}" "#include ${INCLUDE}\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SCRATCH} -DPUBLIC_HEADERS=${PUBLIC_HEADERS}
    -P ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake
  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
file(REMOVE_RECURSE "${SCRATCH}")
string(REGEX REPLACE "[ \t\r\n]+" " " errors "${errors}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed ${INTO} with #include ${INCLUDE}")
elseif(NOT errors MATCHES "${FAULT}")
  message(FATAL_ERROR "the check failed, but not saying '${FAULT}': ${errors}")
endif()
