# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and checks what a desktop needs to offer the viewer:
# the desktop entry, valid by desktop-file-validate, naming the icon and cursor MIME types and a
# program that is installed, and the icon in the hicolor theme at each size, as PNGs of that
# size. Run with -DBUILD_DIR= -DWORK_DIR= -DVALIDATE=.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(result)
  message(FATAL_ERROR "install failed")
endif()
set(entry "${WORK_DIR}/share/applications/morvane-view.desktop")
if(NOT EXISTS "${entry}")
  message(FATAL_ERROR "no desktop entry installed at ${entry}")
endif()
execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE result OUTPUT_VARIABLE said
                ERROR_VARIABLE said)
if(result OR NOT said STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${said}")
endif()
file(READ "${entry}" text)
foreach(type image/vnd.microsoft.icon image/x-win-bitmap application/x-navi-animation image/x-xcursor)
  if(NOT text MATCHES "MimeType=[^\n]*${type};")
    message(FATAL_ERROR "the entry does not open ${type}")
  endif()
endforeach()
if(NOT text MATCHES "\nExec=morvane-view %f\n" OR NOT EXISTS "${WORK_DIR}/bin/morvane-view")
  message(FATAL_ERROR "the entry's program is not the installed morvane-view")
endif()
foreach(side 16 22 24 32 48 64 128 256)
  set(icon "${WORK_DIR}/share/icons/hicolor/${side}x${side}/apps/morvane-view.png")
  if(NOT EXISTS "${icon}")
    message(FATAL_ERROR "no ${side}x${side} icon: ${icon}")
  endif()
  # The PNG signature, IHDR's length and type, then the width and height.
  file(READ "${icon}" head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 32 16 size)
  math(EXPR expected_width "${side}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" expected_width "${expected_width}")
  string(LENGTH "${expected_width}" digits)
  math(EXPR pad "8 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  set(expected "${zeros}${expected_width}${zeros}${expected_width}")
  string(TOLOWER "${expected}" expected)
  if(NOT head MATCHES "^89504e470d0a1a0a0000000d49484452" OR NOT size STREQUAL expected)
    message(FATAL_ERROR "${icon} is not a ${side}x${side} PNG: ${head}")
  endif()
endforeach()
