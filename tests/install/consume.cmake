# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# What a user of an installation does with it, checked on a prefix: the installed programs and
# libraries run from there, a CMake consumer links Morvane::morvane and Morvane::qt, compiles a
# Designer form with uic and loads it through QUiLoader with the installed plugin, and pkg-config
# gives flags that build and run a program on both libraries.

# Fails unless no run path entry of an ELF file is empty or relative to the current folder.
function(morvane_check_run_paths)
  foreach(file IN LISTS ARGN)
    execute_process(COMMAND readelf -d "${file}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
    if(result)
      message(FATAL_ERROR "readelf cannot read ${file}")
    endif()
    string(REGEX MATCHALL "Library r(un)?path: \\[[^]\n]*\\]" paths "${dynamic}")
    foreach(path IN LISTS paths)
      string(REGEX REPLACE "^Library r(un)?path: \\[(.*)\\]$" "\\2" entries "${path}")
      if(entries MATCHES "^:|::|:$" OR entries STREQUAL "")
        message(FATAL_ERROR "${file} has an empty run path entry: [${entries}]")
      endif()
      string(REPLACE ":" ";" entries "${entries}")
      foreach(entry IN LISTS entries)
        if(NOT entry MATCHES "^(/|\\$ORIGIN)")
          message(FATAL_ERROR "${file} has a run path entry relative to the current folder: ${entry}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# Runs a command with no library path of the caller's: with morvane_library_path set, with that
# one alone (for files installed without a run path).
function(morvane_run)
  cmake_parse_arguments(run "" "EXPECT;WHAT;WORKING_DIR" "COMMAND;ENV" ${ARGN})
  set(library_path --unset=LD_LIBRARY_PATH)
  if(morvane_library_path)
    set(library_path "LD_LIBRARY_PATH=${morvane_library_path}")
  endif()
  if(NOT run_WORKING_DIR)
    set(run_WORKING_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${library_path} ${run_ENV} ${run_COMMAND}
    WORKING_DIRECTORY "${run_WORKING_DIR}" RESULT_VARIABLE result OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(result OR (DEFINED run_EXPECT AND NOT out MATCHES "${run_EXPECT}"))
    message(FATAL_ERROR "${run_WHAT} failed (${result}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

# Fails unless the pkg-config files in pc_dir give the include and library folders of prefix.
function(morvane_check_pc_folders pc_dir prefix libdir)
  foreach(package IN ITEMS morvane morvane-qt)
    foreach(variable IN ITEMS includedir libdir)
      execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${pc_dir}"
        pkg-config --variable=${variable} ${package} OUTPUT_VARIABLE folder RESULT_VARIABLE result)
      string(STRIP "${folder}" folder)
      if(variable STREQUAL "includedir")
        set(expected "${prefix}/include")
      else()
        set(expected "${libdir}")
      endif()
      file(REAL_PATH "${expected}" expected)
      if(result OR NOT EXISTS "${folder}")
        message(FATAL_ERROR "${package}.pc gives ${folder} as ${variable}, not ${expected}")
      endif()
      file(REAL_PATH "${folder}" folder)
      if(NOT folder STREQUAL expected)
        message(FATAL_ERROR "${package}.pc gives ${folder} as ${variable}, not ${expected}")
      endif()
    endforeach()
  endforeach()
endfunction()

# morvane_check_prefix(<prefix> <scratch folder> <consumer sources> <an icon file>)
function(morvane_check_prefix prefix work consumer icon)
  # Every installed program and library finds what it needs from the prefix alone.
  file(GLOB_RECURSE elf_files LIST_DIRECTORIES false "${prefix}/bin/*" "${prefix}/lib/*.so*")
  list(FILTER elf_files EXCLUDE REGEX "\\.(cmake|pc)$")
  if(NOT elf_files)
    message(FATAL_ERROR "no programs or libraries below ${prefix}")
  endif()
  morvane_check_run_paths(${elf_files})
  foreach(file IN LISTS elf_files)
    morvane_run(COMMAND ldd "${file}" WHAT "ldd ${file}")
    if(run_output MATCHES "not found")
      message(FATAL_ERROR "${file} does not find a library from ${prefix}:\n${run_output}")
    endif()
  endforeach()
  morvane_run(COMMAND "${prefix}/bin/morvane" info "${icon}" EXPECT "image"
    WHAT "the installed morvane")

  # CMake.
  morvane_run(COMMAND "${CMAKE_COMMAND}" -S "${consumer}" -B "${work}/cmake" -G Ninja
    "-DCMAKE_PREFIX_PATH=${prefix}" WHAT "configuring the consumer")
  morvane_run(COMMAND "${CMAKE_COMMAND}" --build "${work}/cmake" WHAT "building the consumer")
  morvane_run(COMMAND "${work}/cmake/consumer" /nonexistent.ico EXPECT "^-1\n$"
    WHAT "the library's consumer")
  file(READ "${work}/cmake/plugin_dir.txt" plugin_dir)
  if(NOT EXISTS "${plugin_dir}/designer" OR NOT plugin_dir MATCHES "^${prefix}/")
    message(FATAL_ERROR "the package names ${plugin_dir} as the plugin folder")
  endif()
  morvane_run(COMMAND "${work}/cmake/form_consumer" "${icon}"
    ENV QT_QPA_PLATFORM=offscreen "QT_PLUGIN_PATH=${plugin_dir}"
    EXPECT "uic: MorvaneWidget.*\nQUiLoader: MorvaneWidget" WHAT "the form's consumer")

  # pkg-config.
  file(GLOB_RECURSE pc_file "${prefix}/*/morvane-qt.pc")
  get_filename_component(pc_dir "${pc_file}" DIRECTORY)
  set(pkg_config "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${pc_dir}" pkg-config)
  morvane_check_pc_folders("${pc_dir}" "${prefix}" "${pc_dir}/..")
  morvane_run(COMMAND ${pkg_config} --variable=plugindir morvane-qt WHAT "pkg-config")
  string(STRIP "${run_output}" pc_plugin_dir)
  if(NOT EXISTS "${pc_plugin_dir}/designer")
    message(FATAL_ERROR "morvane-qt.pc gives ${pc_plugin_dir} as the plugin folder")
  endif()
  # A shared library carries libpng itself: a consumer's link needs no more of it.
  morvane_run(COMMAND ${pkg_config} --print-requires-private morvane WHAT "pkg-config")
  if(NOT run_output STREQUAL "")
    message(FATAL_ERROR "morvane.pc names private requirements: ${run_output}")
  endif()
  morvane_run(COMMAND ${pkg_config} --cflags --libs morvane-qt WHAT "pkg-config")
  separate_arguments(flags UNIX_COMMAND "${run_output}")
  morvane_run(COMMAND ${pkg_config} --variable=libdir morvane WHAT "pkg-config")
  string(STRIP "${run_output}" libdir)
  # The flags name no language standard: the headers' C++20 is the user's to ask for.
  if(flags MATCHES "-std=|-fPIC")
    message(FATAL_ERROR "pkg-config gives compiler settings that are the user's: ${flags}")
  endif()
  morvane_run(COMMAND c++ -std=c++20 "${consumer}/pkg_config_consumer.cpp"
    -o "${work}/pkg_config_consumer" -DQT_NO_KEYWORDS ${flags} "-Wl,-rpath,${libdir}"
    WHAT "building with pkg-config's flags")
  morvane_run(COMMAND "${work}/pkg_config_consumer" "${icon}" ENV QT_QPA_PLATFORM=offscreen
    EXPECT "^([1-9][0-9]*) ([0-9]+)\n$" WHAT "the pkg-config consumer")
  # The widget and the reader see the same images.
  string(REGEX MATCH "^([0-9]+) ([0-9]+)" _ "${run_output}")
  if(NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
    message(FATAL_ERROR "the pkg-config consumer printed ${run_output}")
  endif()
endfunction()
