# find_package(libzv): the installed library and add_zv_program.
include("${CMAKE_CURRENT_LIST_DIR}/ZvDependencies.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/libzvTargets.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/ZvProgram.cmake")
