# One way of building the README's hello program from WORK, a folder outside the
# tree (WAY: subdirectory, package), or of configuring libzv itself as a top-level
# project without its tests (top_level_without_tests). Neither GoogleTest nor Google
# Benchmark may be looked for: both are disabled for these configures.
cmake_minimum_required(VERSION 3.25)
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code STREQUAL "0")
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}\nended with ${code}\n${out}\n${err}")
  endif()
endfunction()

set(no_tests -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
set(tools -G "${GENERATOR}" "-DCMAKE_C_COMPILER=${CC}" "-DCMAKE_CXX_COMPILER=${CXX}")
if(LAUNCHER)
  list(APPEND tools "-DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER}" "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
string(TIMESTAMP started "%s")

if(WAY STREQUAL "top_level_without_tests")
  run("${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/build" ${tools} -DBUILD_TESTING=OFF ${no_tests})
  if(EXISTS "${WORK}/build/tests" OR EXISTS "${WORK}/build/bench")
    message(FATAL_ERROR "BUILD_TESTING=OFF still configured the tests or the benchmarks")
  endif()
  file(REMOVE_RECURSE "${WORK}")
  return()
endif()
# The demo's own configure, as `make run` makes it before the test packages are
# installed: tests on by default, GoogleTest and Google Benchmark not found. It must
# configure the library and the demo, say what the tests lack, and fail only when the
# tests are required (make test).
if(WAY STREQUAL "demo_without_test_packages")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/build" ${tools} ${no_tests}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code STREQUAL "0" OR NOT out MATCHES "Tests and benchmarks not built, for want of GoogleTest")
    message(FATAL_ERROR "the configure without the test packages ended with ${code}:\n${out}\n${err}")
  endif()
  if(EXISTS "${WORK}/build/tests" OR EXISTS "${WORK}/build/bench")
    message(FATAL_ERROR "the configure without the test packages configured the tests or the benchmarks")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/build" -DZV_REQUIRE_TESTS=ON
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(code STREQUAL "0" OR NOT err MATCHES "The tests need GoogleTest")
    message(FATAL_ERROR "ZV_REQUIRE_TESTS without GoogleTest ended with ${code}:\n${out}\n${err}")
  endif()
  file(REMOVE_RECURSE "${WORK}")
  return()
endif()

file(COPY "${SOURCE}/docs/examples/outside/${WAY}/CMakeLists.txt" "${SOURCE}/docs/examples/hello.cpp"
     DESTINATION "${WORK}/hello")
if(WAY STREQUAL "subdirectory")
  run("${CMAKE_COMMAND}" -S "${WORK}/hello" -B "${WORK}/build" ${tools} ${no_tests} "-DLIBZV_DIR=${SOURCE}")
  if(EXISTS "${WORK}/build/libzv/tests" OR EXISTS "${WORK}/build/libzv/bench")
    message(FATAL_ERROR "libzv added with add_subdirectory configured its tests or benchmarks")
  endif()
else()
  run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}/prefix")
  # The install holds real files: nothing may point back into the source or build tree.
  file(GLOB_RECURSE installed LIST_DIRECTORIES false "${WORK}/prefix/*")
  foreach(path IN LISTS installed)
    if(IS_SYMLINK "${path}")
      message(FATAL_ERROR "the install holds a link: ${path}")
    endif()
  endforeach()
  foreach(wanted include/libzv/zv.h lib/cmake/libzv/libzvConfig.cmake lib/libzv/libzv_graphics.a lib/libzv/libzvx.a)
    if(NOT EXISTS "${WORK}/prefix/${wanted}")
      message(FATAL_ERROR "the install lacks ${wanted}")
    endif()
  endforeach()
  run("${CMAKE_COMMAND}" -S "${WORK}/hello" -B "${WORK}/build" ${tools} ${no_tests} "-DCMAKE_PREFIX_PATH=${WORK}/prefix")
endif()
run("${CMAKE_COMMAND}" --build "${WORK}/build" --target hello -j 2)

execute_process(COMMAND "${WORK}/build/hello" INPUT_FILE /dev/null RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err TIMEOUT 30)
file(READ "${EXPECTED}" expected)
if(NOT code STREQUAL "0" OR NOT out STREQUAL expected OR NOT err STREQUAL "")
  message(FATAL_ERROR "hello ended with ${code}, printed [${out}] and on standard error [${err}]")
endif()
string(TIMESTAMP ended "%s")
math(EXPR seconds "${ended} - ${started}")
message(STATUS "${WAY}: configured, built and ran hello in ${seconds} s")
file(REMOVE_RECURSE "${WORK}")
