# Every source follows the project's .clang-format. A test runs it:
#   cmake -DROOT=<source dir> -DCLANG_FORMAT=<clang-format> -P cmake/CheckFormat.cmake
# It fails naming the files that `clang-format -i` would change.

set(sources "")
foreach(dir engine game app tests bench)
  file(GLOB_RECURSE found ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
  list(APPEND sources ${found})
endforeach()
# One run over every file; clang-format names each file it would change.
execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run ${sources} WORKING_DIRECTORY ${ROOT}
                ERROR_VARIABLE messages OUTPUT_QUIET)
string(REGEX MATCHALL "[^\n]*: warning: code should be clang-formatted" violations "${messages}")
set(unformatted "")
foreach(violation IN LISTS violations)
  string(REGEX REPLACE ":[0-9]+:[0-9]+: warning: .*" "" file "${violation}")
  file(RELATIVE_PATH relative ${ROOT} ${file})
  list(APPEND unformatted ${relative})
endforeach()
list(REMOVE_DUPLICATES unformatted)
if(unformatted)
  list(JOIN unformatted "\n  " report)
  message(FATAL_ERROR "Not formatted (run clang-format -i on them):\n  ${report}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources formatted")
