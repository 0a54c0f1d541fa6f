# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# Debian packages of an installation, one for each install component, made with
# `cpack -G DEB` in the build folder. They install below /usr; the Designer plugin goes to Qt's
# own plugin folder there, where Designer and QUiLoader look.
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR "The Morvane developers")
set(CPACK_PACKAGE_CONTACT "The Morvane developers <morvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Each package's dependencies on system libraries come from dpkg-shlibdeps, which runs in the
# package's own staging folder and has to find the project's libraries in their packages' ones;
# those dependencies come from the components' own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ../Runtime/${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}
  ../Qt/${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# gzip: packing takes a second, not a minute.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libmorvane${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The library opens FreeType and fontconfig when text is first drawn, so dpkg-shlibdeps does not
# see them; the stock face is DejaVu Sans.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libfreetype6, libfontconfig1, fonts-dejavu-core")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libmorvane-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The CMake package finds these for a consumer.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libpng-dev, libfreetype-dev, libfontconfig-dev")
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME morvane-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_QT_PACKAGE_NAME libmorvane-qt${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_QT_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_QTDEVELOPMENT_PACKAGE_NAME libmorvane-qt-dev)
set(CPACK_DEBIAN_QTDEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_QTDEVELOPMENT_PACKAGE_DEPENDS "qt6-base-dev")

set(CPACK_COMPONENTS_ALL Runtime Development)
if(TARGET morvane_qt)
  list(APPEND CPACK_COMPONENTS_ALL Qt QtDevelopment)
endif()
if(TARGET morvane_cli)
  list(APPEND CPACK_COMPONENTS_ALL Tools)
endif()
include(CPack)
cpack_add_component(Runtime DISPLAY_NAME "Morvane library"
  DESCRIPTION "The icon and cursor list control library")
cpack_add_component(Development DISPLAY_NAME "Morvane development files" DEPENDS Runtime
  DESCRIPTION "Headers, the CMake package and the pkg-config file of the library")
cpack_add_component(Qt DISPLAY_NAME "Morvane Qt widget" DEPENDS Runtime
  DESCRIPTION "MorvaneWidget, the control as a Qt 6 widget, and its Qt Designer plugin")
cpack_add_component(QtDevelopment DISPLAY_NAME "Morvane Qt widget development files"
  DEPENDS Development Qt
  DESCRIPTION "The widget's header, its CMake target and pkg-config file")
if(TARGET morvane_view)
  cpack_add_component(Tools DISPLAY_NAME "Morvane tools" DEPENDS Runtime Qt
    DESCRIPTION "The morvane command-line tool and the morvane-view viewer")
else()
  cpack_add_component(Tools DISPLAY_NAME "Morvane tools" DEPENDS Runtime
    DESCRIPTION "The morvane command-line tool")
endif()
