# The layering rule: only engine/ includes SDL, Box2D or SQLite. A test runs it:
#   cmake -DROOT=<source dir> -P cmake/CheckIncludes.cmake
# It fails naming every line of game/ or app/ that includes one of them.

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/game/*.h ${ROOT}/game/*.cpp ${ROOT}/app/*.h ${ROOT}/app/*.cpp)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|box2d/|sqlite3)")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    list(APPEND found "${source}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " report)
  message(FATAL_ERROR "Only engine/ includes SDL, Box2D or SQLite; these files do:\n  ${report}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files of game/ and app/ keep to the engine's interfaces")
