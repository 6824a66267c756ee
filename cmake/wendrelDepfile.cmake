# cmake -DDEPFILE=<file> -DLINKS=<dir> -P wendrelDepfile.cmake
#
# CMake (checked with 3.25) splits the paths of a dependency file at ";", as
# if they were lists, under every generator. Each path of wendrel's
# dependency file that holds a ";" is therefore replaced by a symbolic link
# in LINKS that points to it: Make and Ninja follow the link to the file's
# own time.
file(READ "${DEPFILE}" text)
if(NOT text MATCHES ";")
  return()
endif()
file(REMOVE_RECURSE "${LINKS}")
file(MAKE_DIRECTORY "${LINKS}")
# Stand-ins for ";" and "\", which a CMake list would take as its own.
string(ASCII 31 semicolon)
string(ASCII 30 backslash)
string(REPLACE ";" "${semicolon}" text "${text}")
string(REPLACE "\\" "${backslash}" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(out "")
set(n 0)
foreach(line IN LISTS lines)
  # "  <path> \", "<path>:" and "<target>: \", as wendrel writes them.
  string(FIND "${line}" "${semicolon}" at)
  if(NOT at EQUAL -1 AND line MATCHES "^(  )?([^ ].*[^: ${backslash}])(:?)( ${backslash})?$")
    set(lead "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    set(tail "${CMAKE_MATCH_3}${CMAKE_MATCH_4}")
    if(NOT DEFINED "link_${path}")
      string(REPLACE "$$" "$" real "${path}")
      string(REGEX REPLACE "${backslash}([ #])" "\\1" real "${real}")
      string(REPLACE "${semicolon}" ";" real "${real}")
      string(REPLACE "${backslash}" "\\" real "${real}")
      cmake_path(ABSOLUTE_PATH real)
      math(EXPR n "${n} + 1")
      file(CREATE_LINK "${real}" "${LINKS}/${n}" SYMBOLIC)
      set("link_${path}" "${LINKS}/${n}")
    endif()
    set(line "${lead}${link_${path}}${tail}")
  endif()
  string(APPEND out "${line}\n")
endforeach()
string(REGEX REPLACE "\n$" "" out "${out}")
string(REPLACE "${backslash}" "\\" out "${out}")
file(WRITE "${DEPFILE}" "${out}")
