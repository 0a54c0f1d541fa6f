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
