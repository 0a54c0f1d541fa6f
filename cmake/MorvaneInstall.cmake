# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# What an installation holds, in components (cmake --install --component):
#   Runtime        libmorvane
#   Development    its public headers, the CMake package and morvane.pc
#   Tools          the morvane tool, the thumbnailer and the morvane-view viewer
#   Qt             libmorvane_qt, the Designer plugin and the image-format plugins
#   QtDevelopment  the widget's header, its CMake targets and morvane-qt.pc
# The Debian packages (debian/) split a whole installation their own way.
include(CMakePackageConfigHelpers)
include(cmake/MorvanePkgConfig.cmake)

include(cmake/MorvaneRunPath.cmake)

install(TARGETS morvane EXPORT MorvaneTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The public headers keep their folders below include/morvane; the rest stay in the source tree.
foreach(header IN LISTS MORVANE_PUBLIC_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES src/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/morvane/${folder}
    COMPONENT Development)
endforeach()

set(MORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Morvane)
install(EXPORT MorvaneTargets NAMESPACE Morvane:: DESTINATION ${MORVANE_CMAKE_DIR}
  COMPONENT Development)

if(TARGET morvane_cli)
  # Linked with the library's static archive (morvane_short_lived_program), so it needs no run
  # path: without one the loader goes straight to the system's folders for the C libraries.
  install(TARGETS morvane_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Tools)
endif()

if(TARGET morvane_qt)
  install(TARGETS morvane_qt EXPORT MorvaneQtTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Qt NAMELINK_COMPONENT QtDevelopment
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(FILES hosts/qt/morvane_widget.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/morvane/qt
    COMPONENT QtDevelopment)
  install(EXPORT MorvaneQtTargets NAMESPACE Morvane:: DESTINATION ${MORVANE_CMAKE_DIR}
    COMPONENT QtDevelopment)
  morvane_run_path(morvane_qt ${CMAKE_INSTALL_LIBDIR} Qt morvane)
endif()
if(TARGET morvane_designer)
  install(TARGETS morvane_designer LIBRARY DESTINATION ${MORVANE_DESIGNER_PLUGIN_DIR} COMPONENT Qt)
  morvane_run_path(morvane_designer ${MORVANE_DESIGNER_PLUGIN_DIR} Qt morvane morvane_qt)
endif()
if(TARGET morvane_view)
  # Installed by the viewer's own rule, with the tools.
  morvane_run_path(morvane_view ${CMAKE_INSTALL_BINDIR} Tools morvane morvane_qt)
endif()

foreach(plugin morvane_imageformat morvane_imageformat_claim)
  if(TARGET ${plugin})
    get_target_property(plugin_dir ${plugin} MORVANE_INSTALL_DIR)
    if(plugin_dir)
      morvane_run_path(${plugin} ${plugin_dir} Qt morvane)
    endif()
  endif()
endforeach()

if(NOT TARGET morvane_qt)
  set(MORVANE_QT_PLUGINS_DIR "")
endif()
# A static library brings its own dependencies to the consumer's link.
get_target_property(morvane_type morvane TYPE)
if(morvane_type STREQUAL "STATIC_LIBRARY")
  set(MORVANE_STATIC ON)
  set(MORVANE_PC_REQUIRES_PRIVATE "Requires.private: libpng libdeflate")
else()
  set(MORVANE_STATIC OFF)
  set(MORVANE_PC_REQUIRES_PRIVATE "")
endif()
configure_package_config_file(cmake/MorvaneConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/MorvaneConfig.cmake INSTALL_DESTINATION ${MORVANE_CMAKE_DIR}
  PATH_VARS MORVANE_QT_PLUGINS_DIR)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/MorvaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/MorvaneConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/MorvaneConfigVersion.cmake DESTINATION ${MORVANE_CMAKE_DIR}
  COMPONENT Development)

morvane_write_pkg_config(${CMAKE_CURRENT_BINARY_DIR}/pkgconfig ${CMAKE_INSTALL_LIBDIR}
  ${CMAKE_INSTALL_INCLUDEDIR} "${MORVANE_QT_PLUGINS_DIR}")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/morvane.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
if(TARGET morvane_qt)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/morvane-qt.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT QtDevelopment)
endif()
