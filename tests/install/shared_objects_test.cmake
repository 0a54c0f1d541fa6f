# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# The shared objects of the build can be loaded into any process and export only what is theirs
# to export: none asks for room in the static thread-local block (STATIC_TLS), each loads late
# into a program whose spare static room is all but gone, the plugins export their entry points
# alone and libmorvane its namespace and the module's C entry points, with no test hook. Run with
# -DLIBRARY= -DOTHERS= (the Qt widget, between commas) -DPLUGINS= (between commas)
# -DPIXBUF_LOADER= (the gdk-pixbuf module, or nothing) -DPROBE=.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" PLUGINS "${PLUGINS}")
string(REPLACE "," ";" OTHERS "${OTHERS}")

# The symbols a shared object defines for others, demangled, without the linker's own markers.
function(morvane_exports file out)
  execute_process(COMMAND nm -D -C --defined-only "${file}" OUTPUT_VARIABLE listing
    RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "nm cannot read ${file}")
  endif()
  string(REGEX REPLACE "[^\n]* A [^\n]*\n" "" listing "${listing}")
  string(REGEX REPLACE "(^|\n)[0-9a-f]+ [A-Za-z] " "\\1" listing "${listing}")
  string(REGEX REPLACE "(^|\n)(__bss_start|_edata|_end)(@@[A-Z0-9_.]+)?(\n|$)" "\\1" listing
    "${listing}")
  string(REGEX REPLACE "@@[A-Z0-9_.]+" "" listing "${listing}")
  string(STRIP "${listing}" listing)
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" listing "${listing}")
  set(${out} "${listing}" PARENT_SCOPE)
endfunction()

foreach(file IN LISTS LIBRARY OTHERS PLUGINS PIXBUF_LOADER)
  execute_process(COMMAND readelf -d "${file}" OUTPUT_VARIABLE dynamic)
  if(dynamic MATCHES "STATIC_TLS" OR NOT dynamic MATCHES "SONAME|FLAGS|NEEDED")
    message(FATAL_ERROR "${file} asks for static thread-local room:\n${dynamic}")
  endif()
endforeach()

# A process that has used up its spare static thread-local room: 256 bytes, where the loader
# keeps 512 for plugins by default.
foreach(file IN LISTS LIBRARY OTHERS PLUGINS PIXBUF_LOADER)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env GLIBC_TUNABLES=glibc.rtld.optional_static_tls=256
      QT_QPA_PLATFORM=offscreen "${PROBE}" "${file}"
    RESULT_VARIABLE result ERROR_VARIABLE err)
  if(result)
    message(FATAL_ERROR "${file} does not load late: ${err}")
  endif()
endforeach()

foreach(plugin IN LISTS PLUGINS)
  morvane_exports("${plugin}" exports)
  list(SORT exports)
  if(NOT exports STREQUAL "qt_plugin_instance;qt_plugin_query_metadata_v2")
    message(FATAL_ERROR "${plugin} exports more than its entry points: ${exports}")
  endif()
endforeach()

foreach(module IN LISTS PIXBUF_LOADER)
  morvane_exports("${module}" exports)
  list(SORT exports)
  if(NOT exports STREQUAL "fill_info;fill_vtable")
    message(FATAL_ERROR "${module} exports more than its entry points: ${exports}")
  endif()
endforeach()

morvane_exports("${LIBRARY}" exports)
foreach(entry IN ITEMS "morvane::IconDocument::IconDocument(" "morvane::Morvane::Morvane("
                       "typeinfo for morvane::host::Object" DllGetClassObject)
  string(FIND "${exports}" "${entry}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${LIBRARY} does not export ${entry}")
  endif()
endforeach()
foreach(symbol IN LISTS exports)
  if(symbol MATCHES "ForTesting|anonymous namespace" OR
     NOT symbol MATCHES "^((typeinfo( name)?|vtable|(non-)?virtual thunk) (for|to) )?morvane::|^Dll[A-Za-z]+$")
    message(FATAL_ERROR "${LIBRARY} exports ${symbol}")
  endif()
endforeach()
