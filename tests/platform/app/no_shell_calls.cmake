# Fails when any C or C++ source of the tree calls the C library's shell runners: the game starts
# programs only with an argument vector (posix_spawn). Run as: cmake -DROOT=<source dir> -P this file.
set(names "sys" "tem")
string(CONCAT run_shell ${names})
set(pattern "(^|[^A-Za-z0-9_])(${run_shell}|p[o]pen)[ \t]*\\(")
file(GLOB_RECURSE sources LIST_DIRECTORIES false
     ${ROOT}/src/*.c ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/src/*.hpp
     ${ROOT}/apps/*.cpp ${ROOT}/apps/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
     ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h)
set(found "")
foreach(f IN LISTS sources)
  file(STRINGS ${f} lines REGEX "${pattern}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    # Comments may name them; code may not.
    if(NOT line MATCHES "^(//|\\*|/\\*)")
      list(APPEND found "${f}: ${line}")
    endif()
  endforeach()
endforeach()
list(LENGTH sources count)
if(found)
  list(JOIN found "\n  " report)
  message(FATAL_ERROR "shell-running calls found (start programs with posix_spawn and an argument vector):\n  ${report}")
endif()
message(STATUS "no shell-running calls in ${count} source files")
