# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# The committed samples are what the generator draws: regenerate them and compare byte by byte.
# Run with -DGENERATOR= -DSAMPLES= -DWORK_DIR=.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${GENERATOR}" "${WORK_DIR}" RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "the generator failed")
endif()
foreach(name app.ico pointer.cur palettes.ico busy.ani)
  file(SHA256 "${WORK_DIR}/${name}" fresh)
  file(SHA256 "${SAMPLES}/${name}" committed)
  if(NOT fresh STREQUAL committed)
    message(FATAL_ERROR "samples/${name} differs from what make_samples draws; run it again")
  endif()
endforeach()
