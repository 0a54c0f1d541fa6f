# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# Compiler settings shared by every target of the project, through one interface target.
add_library(morvane_options INTERFACE)
target_compile_options(morvane_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align
  -Wimplicit-fallthrough -Wmissing-declarations)
if(MORVANE_WARNINGS_AS_ERRORS)
  target_compile_options(morvane_options INTERFACE -Werror)
endif()
if(MORVANE_SANITIZE)
  target_compile_options(morvane_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(morvane_options INTERFACE -fsanitize=address,undefined)
endif()
if(MORVANE_BUILD_FUZZ)
  # Instrument the library for coverage; the fuzz targets link the libFuzzer driver themselves.
  target_compile_options(morvane_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# A program that runs once per file (the tool, a thumbnailer), where starting up is most of the
# work: it links the library's static archive (see morvane_linked in src/CMakeLists.txt) and the
# C++ runtime statically, so the dynamic loader maps and relocates only the C libraries it needs.
function(morvane_short_lived_program target)
  set_target_properties(${target} PROPERTIES MORVANE_STATIC_LINK ON)
  target_link_options(${target} PRIVATE
    -static-libstdc++ -static-libgcc -Wl,--as-needed -Wl,-O1 -Wl,--gc-sections)
endfunction()
