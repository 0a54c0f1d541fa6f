# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# What a project that embeds Morvane and sets no option of it gets, whichever way it brought the
# sources in (included after them by embed/ and fetch/): the library is there, the widget exactly
# when Qt 6 is found, none of the tools or tests; and its own build is left alone: its libraries
# keep its BUILD_SHARED_LIBS (none: static), its build type stays its own, there is no packaging
# configuration, and its installation installs nothing of Morvane's unless it asks for it with
# MORVANE_INSTALL.
if(NOT TARGET Morvane::morvane)
  message(FATAL_ERROR "no Morvane::morvane")
endif()
if(EXPECT_QT AND NOT TARGET Morvane::qt)
  message(FATAL_ERROR "Qt 6 found, yet no Morvane::qt")
elseif(NOT EXPECT_QT AND TARGET Morvane::qt)
  message(FATAL_ERROR "Morvane::qt without Qt 6")
endif()
if(TARGET morvane_cli OR TARGET morvane_view OR TARGET morvane_test_support)
  message(FATAL_ERROR "an embedded Morvane builds its tools or tests")
endif()

add_library(embedder_library ${CMAKE_CURRENT_LIST_DIR}/../consumer/main.cpp)
get_target_property(type embedder_library TYPE)
if(DEFINED BUILD_SHARED_LIBS OR NOT type STREQUAL "STATIC_LIBRARY")
  message(FATAL_ERROR "the embedder's library is a ${type}: BUILD_SHARED_LIBS is '${BUILD_SHARED_LIBS}'")
endif()
if(CMAKE_BUILD_TYPE)
  message(FATAL_ERROR "the embedder's build type became ${CMAKE_BUILD_TYPE}")
endif()
add_executable(embedder ${CMAKE_CURRENT_LIST_DIR}/../consumer/main.cpp)
target_link_libraries(embedder PRIVATE Morvane::morvane)
install(TARGETS embedder)

# The installation rules are written at generation time: checked then, through a script that
# reads them.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/check_install.cmake CONTENT [=[
file(GLOB_RECURSE scripts "${BINARY_DIR}/morvane/*cmake_install.cmake"
  "${BINARY_DIR}/_deps/morvane-build/*cmake_install.cmake")
if(NOT scripts)
  message(FATAL_ERROR "no installation scripts of Morvane's build in ${BINARY_DIR}")
endif()
set(installs "")
foreach(script IN LISTS scripts)
  file(STRINGS "${script}" lines REGEX "file\\((INSTALL|RPATH)")
  list(APPEND installs ${lines})
endforeach()
if(INSTALL AND NOT installs)
  message(FATAL_ERROR "MORVANE_INSTALL=ON installs nothing of Morvane")
elseif(NOT INSTALL AND installs)
  list(JOIN installs "\n" installs)
  message(FATAL_ERROR "the embedder's installation installs Morvane's files:\n${installs}")
endif()
]=])
