# One helper per kind of target, so adding a module, test or benchmark is one call.

# fe_add_library(name SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [INCLUDE dir] [MODULE module])
# A platform component names its include folder; an application module names itself with MODULE and
# then exposes exactly its own folder as "<module>/…" (see fe_expose_module).
function(fe_add_library name)
  cmake_parse_arguments(ARG "" "INCLUDE;MODULE" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_INCLUDE)
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
  endif()
  if(ARG_MODULE)
    fe_expose_module(${name} ${ARG_MODULE} PUBLIC)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# fe_expose_module(target module PUBLIC|INTERFACE): modules include each other as "module/file.h".
# Each module gets an include folder of its own in the build tree that holds only a link to its
# source folder, so a module sees the headers of the modules it links and no others: a wrong-way
# include fails to compile.
function(fe_expose_module target module scope)
  set(dir ${CMAKE_BINARY_DIR}/module_include/${module})
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${FE_APP_SRC}/${module} ${dir}/${module} SYMBOLIC)
  target_include_directories(${target} ${scope} ${dir})
endfunction()

# fe_add_test(name SOURCES ... DEPS ... [LABELS ...] [FIXTURES ...]): a GoogleTest program registered
# with CTest; FIXTURES names the CTest fixtures (such as a peer server) its tests require.
function(fe_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;FIXTURES" ${ARGN})
  if(NOT FE_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} fe_test_support GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    FE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    FE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(properties LABELS "${ARG_LABELS}")
  if(ARG_FIXTURES)
    list(APPEND properties FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# fe_add_bench(name SOURCES ... DEPS ...): a Google Benchmark program (not run by CTest).
function(fe_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT FE_BUILD_BENCH)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE FE_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# fe_add_fuzz(name SOURCES ... DEPS ...): a libFuzzer target, built only with FE_BUILD_FUZZ (clang).
function(fe_add_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT FE_BUILD_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
