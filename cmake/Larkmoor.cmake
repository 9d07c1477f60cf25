# Shared build settings and the helpers every module folder uses.

add_library(lark_options INTERFACE)
target_include_directories(lark_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(lark_options INTERFACE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
                                              $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
target_compile_definitions(lark_options INTERFACE LARKMOOR_VERSION="${PROJECT_VERSION}"
                                                  LARKMOOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
if(LARKMOOR_SANITIZE)
  target_compile_options(lark_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
  target_link_options(lark_options INTERFACE -fsanitize=address,undefined)
endif()
if(LARKMOOR_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz programs link libFuzzer itself. clang 14
  # cannot assemble a coroutine instrumented for coverage and for its function-type check
  # ("Cannot represent a difference across sections"), so that one check is left out here.
  target_compile_options(lark_options INTERFACE -fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()

# Adds every direct sub-folder of DIR that has a CMakeLists.txt, in name order, so that a
# new module needs no edit outside its own folder.
function(lark_add_children dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# lark_library(NAME DEPS ... [PRIVATE_DEPS ...]): a static library of every .cpp below the
# current folder. PRIVATE_DEPS (SDL, Box2D, SQLite: the engine's own business) give their
# headers to this library alone, not to what links it.
function(lark_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC lark_options ${ARG_DEPS})
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# lark_test(NAME DEPS ...): one GoogleTest program of every .cpp in the current folder.
# Tests run headless: no display, silent audio.
function(lark_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE lark_options ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  # Pictures for people to look at stay in this build tree unless LARKMOOR_SCREENSHOT_DIR says.
  target_compile_definitions(${name} PRIVATE LARKMOOR_TEST_PICTURES="${CMAKE_BINARY_DIR}/test-pictures")
  # NO_PRETTY_VALUES: a case's name is its generator's name, never its parameter's bytes.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;LARKMOOR_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()

# lark_bench(NAME DEPS ...): one Google Benchmark program of every .cpp in the current folder.
function(lark_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE lark_options ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
