# Installs the build into a scratch prefix, then configures, builds and runs a consumer of the
# exported package, and checks the pkg-config file. Run with -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR=.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(result)
  message(FATAL_ERROR "install failed")
endif()
# Only the public headers are installed, under the library's prefix.
if(NOT EXISTS "${WORK_DIR}/prefix/include/morvane/control/morvane.h"
   OR EXISTS "${WORK_DIR}/prefix/include/morvane/view/painter.h"
   OR EXISTS "${WORK_DIR}/prefix/include/morvane/raster/platform/resample_p.h")
  message(FATAL_ERROR "the installed headers are not the public ones")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" -G Ninja
                        "-DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(result)
  message(FATAL_ERROR "configuring the consumer failed")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}/build" RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "building the consumer failed")
endif()
execute_process(COMMAND "${WORK_DIR}/build/consumer" /nonexistent.ico RESULT_VARIABLE result
                OUTPUT_VARIABLE out)
if(result OR NOT out STREQUAL "-1\n")
  message(FATAL_ERROR "the consumer did not run: ${out}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${WORK_DIR}/prefix/lib/pkgconfig"
                        pkg-config --cflags morvane
                OUTPUT_VARIABLE cflags RESULT_VARIABLE result)
if(result OR NOT cflags MATCHES "-I${WORK_DIR}/prefix/lib/pkgconfig/../../include( |\n|$)")
  message(FATAL_ERROR "pkg-config gives: ${cflags}")
endif()
