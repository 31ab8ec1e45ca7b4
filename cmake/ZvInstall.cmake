# cmake --install: the headers a program includes (real files, not the build tree's
# links), the layer archives, the program support archive zvx, main()'s object, and
# the package configuration that find_package(libzv) reads. The glyph ROMs are
# compiled into the graphics archive.
foreach(header IN LISTS ZV_PROGRAM_LOCAL_HEADERS)
  install(FILES "${header}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/libzv")
endforeach()
foreach(name IN LISTS ZV_PROGRAM_LIBRARY_HEADERS)
  cmake_path(GET name PARENT_PATH folder)
  install(FILES "${ZV_SOURCE_ROOT}/${name}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/libzv/${folder}")
endforeach()

set(ZV_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/libzv")
list(TRANSFORM ZV_LAYERS PREPEND zv_ OUTPUT_VARIABLE layer_targets)
install(TARGETS ${layer_targets} libzv zvx zv_main EXPORT libzvTargets
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}/libzv"
  OBJECTS DESTINATION "${CMAKE_INSTALL_LIBDIR}/libzv")
install(EXPORT libzvTargets NAMESPACE libzv:: DESTINATION "${ZV_PACKAGE_DIR}")
install(FILES
  "${CMAKE_CURRENT_LIST_DIR}/libzvConfig.cmake"
  "${CMAKE_CURRENT_LIST_DIR}/ZvDependencies.cmake"
  "${CMAKE_CURRENT_LIST_DIR}/ZvProgram.cmake"
  DESTINATION "${ZV_PACKAGE_DIR}")
