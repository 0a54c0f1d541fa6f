# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and uses it as a consumer would (consume.cmake); checks
# that the build tree's own programs and libraries have safe run paths, and that the pkg-config
# files hold for a multiarch library folder. Run with -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR=
# -DICON= -DBUILD_ELF_FILES=
# -DMORVANE_CMAKE_DIR=.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/consume.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(result)
  message(FATAL_ERROR "install failed")
endif()
# Only the public headers are installed, under the library's prefix.
if(NOT EXISTS "${prefix}/include/morvane/control/morvane.h"
   OR NOT EXISTS "${prefix}/include/morvane/qt/morvane_widget.h"
   OR EXISTS "${prefix}/include/morvane/view/painter.h"
   OR EXISTS "${prefix}/include/morvane/platform/resample_p.h")
  message(FATAL_ERROR "the installed headers are not the public ones")
endif()
morvane_check_run_paths(${BUILD_ELF_FILES})
morvane_check_prefix("${prefix}" "${WORK_DIR}" "${SOURCE_DIR}" "${ICON}")

# A component the installation does not hold fails find_package with the reason.
file(COPY "${prefix}/" DESTINATION "${WORK_DIR}/without-qt")
file(GLOB qt_targets "${WORK_DIR}/without-qt/lib/cmake/Morvane/MorvaneQtTargets*.cmake")
file(REMOVE ${qt_targets})
file(WRITE "${WORK_DIR}/find/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.25)
project(find_morvane CXX)
find_package(Morvane REQUIRED COMPONENTS ${COMPONENT})
]=])
foreach(case IN ITEMS "qt|without-qt|holds no Qt widget" "images|prefix|has no component images")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 component)
  list(GET case 1 folder)
  list(GET case 2 reason)
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK_DIR}/find" -B "${WORK_DIR}/find/${folder}"
                          "-DCMAKE_PREFIX_PATH=${WORK_DIR}/${folder}" -DCOMPONENT=${component}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result OR NOT out MATCHES "${reason}")
    message(FATAL_ERROR "find_package(Morvane COMPONENTS ${component}) in ${folder} gives:\n${out}")
  endif()
endforeach()

# With the usual system prefix the library folder is multiarch, lib/<triplet>: the pkg-config
# files still give the include folder of the prefix they are in.
include("${MORVANE_CMAKE_DIR}/MorvanePkgConfig.cmake")
set(PROJECT_VERSION 2.1.0)
set(PROJECT_DESCRIPTION "Icon and cursor list control")
set(root "${WORK_DIR}/multiarch/usr")
set(libdir lib/x86_64-linux-gnu)
morvane_write_pkg_config("${root}/${libdir}/pkgconfig" ${libdir} include ${libdir}/qt6/plugins)
file(MAKE_DIRECTORY "${root}/include")
morvane_check_pc_folders("${root}/${libdir}/pkgconfig" "${root}" "${root}/${libdir}")
