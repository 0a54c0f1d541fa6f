# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# Writes morvane.pc and, with a Qt plugin folder, morvane-qt.pc into out_dir, for an installation
# whose library folder (where pkgconfig/ goes) and include folder are libdir and includedir,
# relative to the prefix or absolute. The prefix is found from the file's own place, so the files
# hold for any prefix the installation is put at.
function(morvane_write_pkg_config out_dir libdir includedir qt_plugins_dir)
  foreach(folder IN ITEMS libdir includedir qt_plugins_dir)
    if(IS_ABSOLUTE "${${folder}}" OR "${${folder}}" STREQUAL "")
      set(pc_${folder} "${${folder}}")
    else()
      set(pc_${folder} "\${prefix}/${${folder}}")
    endif()
  endforeach()
  if(IS_ABSOLUTE "${libdir}")
    file(RELATIVE_PATH pc_to_prefix "${libdir}/pkgconfig" "${CMAKE_INSTALL_PREFIX}")
  else()
    file(RELATIVE_PATH pc_to_prefix "/${libdir}/pkgconfig" "/")
  endif()
  set(pc_prefix "\${pcfiledir}/${pc_to_prefix}")
  string(REGEX REPLACE "/$" "" pc_prefix "${pc_prefix}")
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/morvane.pc.in ${out_dir}/morvane.pc @ONLY)
  if(NOT qt_plugins_dir STREQUAL "")
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/morvane-qt.pc.in ${out_dir}/morvane-qt.pc
      @ONLY)
  endif()
endfunction()
