# add_zv_program(NAME [SOURCES] src... [CONSOLE] [HIDDEN] [ASSERTS])
# Builds a translated program: its sources, main(), the per-program support code and libzv.
# The options become the program descriptor's compiled-in switches. A program's include
# path is zv.h's folder and the library headers that zv.h reaches. The same function
# serves libzv's own tree, a project that adds libzv with add_subdirectory, and one that
# finds an installed libzv with find_package(libzv).
function(add_zv_program NAME)
  cmake_parse_arguments(ZV "CONSOLE;HIDDEN;ASSERTS" "" "SOURCES" ${ARGN})
  add_executable(${NAME} ${ZV_SOURCES} ${ZV_UNPARSED_ARGUMENTS} $<TARGET_OBJECTS:libzv::zv_main>)
  target_compile_definitions(${NAME} PRIVATE
    ZV_OPT_CONSOLE=$<BOOL:${ZV_CONSOLE}>
    ZV_OPT_HIDDEN=$<BOOL:${ZV_HIDDEN}>
    ZV_OPT_ASSERTS=$<BOOL:${ZV_ASSERTS}>)
  # Strict IEEE arithmetic, and frames that stack traces can name.
  target_compile_options(${NAME} PRIVATE -ffp-contract=off -fno-omit-frame-pointer -fno-optimize-sibling-calls)
  target_link_libraries(${NAME} PRIVATE libzv::zvx)
endfunction()
