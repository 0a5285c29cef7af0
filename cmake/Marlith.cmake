# Libraries of the source folders.
#
# Every folder X builds up to two static libraries:
#   marlith_X_core  from X/core/*.cpp : pure computation; links only base and the *_core libraries
#                   of the folders below X
#   marlith_X       from X/*.cpp (and subfolders other than core/): the window side; links
#                   marlith_X_core and the window-side libraries of the folders below X
# A folder without sources of a kind gets an INTERFACE library of that name, so dependants link
# uniformly.
#
# Headers are included as "X/file.h". A library exposes only its own folder: its include root is
# a folder of the build tree that holds one link, X -> the source folder X, so a file can include
# only the folders its library links. The layer check (tools/check_layers.cmake, run by ctest)
# adds what the include roots cannot see: core files never include the window side of their own
# folder, and nothing outside platform includes Qt.

function(marlith_include_root name out)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  if(NOT EXISTS ${root}/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${name} ${root}/${name} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Sources of a folder split into its core/ files and the rest.
function(marlith_split_sources dir core_out rest_out)
  file(GLOB_RECURSE core_src CONFIGURE_DEPENDS ${dir}/core/*.cpp)
  file(GLOB_RECURSE all_src CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(rest)
  foreach(f IN LISTS all_src)
    # fuzz/ folders hold libFuzzer targets, built on their own (MARLITH_FUZZ)
    if(NOT f MATCHES "^${dir}/core/" AND NOT f MATCHES "/fuzz/")
      list(APPEND rest ${f})
    endif()
  endforeach()
  set(${core_out} ${core_src} PARENT_SCOPE)
  set(${rest_out} ${rest} PARENT_SCOPE)
endfunction()

# Libraries compile as unity builds (a few large translation units instead of many small ones,
# so the window system's and the standard library's headers are read a few times, not once per
# file): names at file scope must differ across the files of one folder.
include(${CMAKE_CURRENT_LIST_DIR}/unity_skips.cmake)
set(MARLITH_UNITY_FOLDERS base resources platform shell canvas formula document analysis plot2d plot3d)
function(marlith_library target kind root sources deps)
  if(sources)
    add_library(${target} STATIC ${sources})
    string(REGEX REPLACE "^marlith_([a-z0-9]+).*" "\\1" folder ${target})
    if(folder IN_LIST MARLITH_UNITY_FOLDERS)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
      marlith_unity_skips(${target})
    endif()
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${deps})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${deps})
  endif()
endfunction()

# marlith_folder(X BELOW a b ...): X stands on the folders a, b, ... (each already declared).
function(marlith_folder name)
  cmake_parse_arguments(F "" "" "BELOW" ${ARGN})
  marlith_include_root(${name} root)
  marlith_split_sources(${PROJECT_SOURCE_DIR}/${name} core_src rest_src)
  set(core_deps marlith_base)
  set(win_deps marlith_${name}_core)
  foreach(d IN LISTS F_BELOW)
    list(APPEND core_deps marlith_${d}_core)
    list(APPEND win_deps marlith_${d})
  endforeach()
  marlith_library(marlith_${name}_core core "${root}" "${core_src}" "${core_deps}")
  marlith_library(marlith_${name} window "${root}" "${rest_src}" "${win_deps}")
endfunction()

# The Qt-free ground under every folder.
function(marlith_base_folder)
  marlith_include_root(base root)
  file(GLOB base_src CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/base/*.cpp)
  add_library(marlith_base STATIC ${base_src})
  set_target_properties(marlith_base PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  target_include_directories(marlith_base PUBLIC ${root})
endfunction()

# Test code compiles without optimisation in every build: the tests run in seconds either way, and
# the optimiser is about a quarter of their compile time. The code under test keeps its flags.
function(marlith_test_flags target)
  target_compile_options(${target} PRIVATE -O0)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  # a fixture in a file's anonymous namespace is that file's own, also inside a unity source
  # (a warning of GCC's only)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  marlith_unity_skips(${target})
endfunction()

# Tests of folder X: tests/X/core/*.cpp -> test_X_core (plain GoogleTest main, core libraries only),
# tests/X/*.cpp -> test_X (GoogleTest main that starts the headless window system). Tests include
# their own helpers as "tests/...", so they see the project root.
function(marlith_tests name)
  set(dir ${PROJECT_SOURCE_DIR}/tests/${name})
  if(name STREQUAL "base")  # the ground is Qt-free throughout
    file(GLOB base_tests CONFIGURE_DEPENDS ${dir}/*.cpp)
    add_executable(test_base ${base_tests})
    target_link_libraries(test_base PRIVATE marlith_base marlith_testsupport_core GTest::gtest GTest::gmock)
    marlith_test_flags(test_base)
    marlith_discover(test_base ${dir} "MARLITH_TEST_DATA=${dir}")
    return()
  endif()
  marlith_split_sources(${dir} core_src rest_src)
  if(core_src)
    add_executable(test_${name}_core ${core_src})
    target_link_libraries(test_${name}_core PRIVATE marlith_${name}_core marlith_testsupport_core GTest::gtest GTest::gmock)
    marlith_test_flags(test_${name}_core)
    marlith_discover(test_${name}_core ${dir} "MARLITH_TEST_DATA=${dir}")
  endif()
  if(rest_src)
    add_executable(test_${name} ${rest_src})
    target_link_libraries(test_${name} PRIVATE marlith_${name} marlith_testsupport GTest::gtest GTest::gmock)
    marlith_test_flags(test_${name})
    marlith_discover(test_${name} ${dir} "QT_QPA_PLATFORM=offscreen;MARLITH_TEST_DATA=${dir}")
  endif()
endfunction()

# Registers the tests of a GoogleTest executable with CTest. By default the executable runs in a
# few shards (GoogleTest's own sharding), each one process that runs its share of the tests: a
# process start costs far more than most tests, above all under the sanitizers. A failing shard
# prints the names of its failing tests; run the executable with --gtest_filter to repeat one.
# With MARLITH_TEST_EACH every test case becomes a CTest test of its own.
option(MARLITH_TEST_EACH "Register every test case as a CTest test of its own" OFF)
function(marlith_discover target dir env)
  if(MARLITH_TEST_EACH)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${dir}
      PROPERTIES ENVIRONMENT "${env}")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources n)
  math(EXPR shards "(${n} + 3) / 4")
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${target}.${i} COMMAND ${target} WORKING_DIRECTORY ${dir})
    set_tests_properties(${target}.${i} PROPERTIES
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()
