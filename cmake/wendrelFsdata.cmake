# wendrel_add_fsdata(): generate a web content tree's fsdata.c as part of a build.
#
#   wendrel_add_fsdata(<name>
#                      CONTENT_DIR <dir>
#                      [OUTPUT <file>]
#                      [OPTIONS <option>...]
#                      [NO_COMPILE]
#                      [EXCLUDE_FROM_ALL])
#
# CONTENT_DIR  the web content tree; a relative path is taken from
#              CMAKE_CURRENT_SOURCE_DIR.
# OUTPUT       the generated C file; default ${CMAKE_CURRENT_BINARY_DIR}/fsdata.c,
#              a relative path is taken from CMAKE_CURRENT_BINARY_DIR.
# OPTIONS      wendrel options (-s -e -11 -nossi -c -m -svr:<name> -x:<exts>
#              -xc:<exts> -ssi:<file>); a relative -ssi: file is taken from
#              CMAKE_CURRENT_SOURCE_DIR and becomes a dependency. -f: is OUTPUT.
#
# When <name> is not a target yet, a custom target <name> that generates OUTPUT
# is created and built by default (EXCLUDE_FROM_ALL leaves it out of "all").
# When <name> is an existing executable or library, OUTPUT becomes one of its
# sources, generated first by the custom target <name>_fsdata; with NO_COMPILE
# it is not compiled on its own (for a file-system module that #includes it)
# and its directory is added to the target's include path.
#
# wendrel runs again exactly when a file it would convert changes, is added or
# is removed, when OPTIONS change, and when wendrel itself changes. The content
# tree is re-listed at every build (file(GLOB CONFIGURE_DEPENDS), one directory
# at a time so that dot directories, which wendrel never enters, are never
# listed); a change of the listing re-runs CMake, which rewrites a manifest of
# the converted files and the options only when it differs. The command depends
# on every converted file and on that manifest, so a removal is noticed too.
# wendrel runs in a scratch directory of the build tree, where its intermediate
# files come and go.

include_guard(GLOBAL)
cmake_policy(PUSH)
cmake_policy(VERSION 3.20...3.28)

# wendrel keeps paths in 256-byte buffers.
set(_WENDREL_MAX_PATH 255)

# A literal path as a glob expression.
function(_wendrel_glob_escape path out)
  string(REPLACE "[" "[[]" path "${path}")
  string(REPLACE "*" "[*]" path "${path}")
  string(REPLACE "?" "[?]" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# True when name ends in "." and one entry of the comma-separated list, the way
# wendrel's -x: matches (byte for byte, an empty entry matches a trailing dot).
function(_wendrel_ext_in_list name list out)
  set(hit FALSE)
  string(LENGTH "${name}" name_len)
  set(rest "${list}")
  while(NOT rest STREQUAL "")
    string(FIND "${rest}" "," comma)
    if(comma EQUAL -1)
      set(entry "${rest}")
      set(rest "")
    else()
      string(SUBSTRING "${rest}" 0 ${comma} entry)
      math(EXPR next "${comma} + 1")
      string(SUBSTRING "${rest}" ${next} -1 rest)
    endif()
    string(LENGTH "${entry}" entry_len)
    if(entry_len LESS name_len)
      math(EXPR dot "${name_len} - ${entry_len} - 1")
      string(SUBSTRING "${name}" ${dot} -1 tail)
      if(tail STREQUAL ".${entry}")
        set(hit TRUE)
        break()
      endif()
    endif()
  endwhile()
  set(${out} ${hit} PARENT_SCOPE)
endfunction()

# The path wendrel is given for abs, run from dir: abs itself, or the relative
# path when only that fits wendrel's buffers.
function(_wendrel_short_path abs dir what out)
  string(LENGTH "${abs}" len)
  if(len GREATER _WENDREL_MAX_PATH)
    file(RELATIVE_PATH abs "${dir}" "${abs}")
    string(LENGTH "${abs}" len)
    if(len GREATER _WENDREL_MAX_PATH)
      message(FATAL_ERROR "wendrel_add_fsdata: the ${what} path is longer than "
        "${_WENDREL_MAX_PATH} characters, even relative to the build directory: ${abs}")
    endif()
  endif()
  set(${out} "${abs}" PARENT_SCOPE)
endfunction()

function(wendrel_add_fsdata name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_COMPILE;EXCLUDE_FROM_ALL" "CONTENT_DIR;OUTPUT" "OPTIONS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "wendrel_add_fsdata: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_CONTENT_DIR)
    message(FATAL_ERROR "wendrel_add_fsdata: CONTENT_DIR is required")
  endif()
  if(NOT TARGET wendrel::wendrel)
    message(FATAL_ERROR "wendrel_add_fsdata: the wendrel::wendrel executable is not known; "
      "call find_package(wendrel) first")
  endif()

  cmake_path(ABSOLUTE_PATH arg_CONTENT_DIR BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    NORMALIZE OUTPUT_VARIABLE content)
  string(REGEX REPLACE "(.)/+$" "\\1" content "${content}")
  if(NOT IS_DIRECTORY "${content}")
    message(FATAL_ERROR "wendrel_add_fsdata: CONTENT_DIR is not a directory: ${content}")
  endif()
  if(NOT arg_OUTPUT)
    set(arg_OUTPUT fsdata.c)
  endif()
  cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    NORMALIZE OUTPUT_VARIABLE output)
  cmake_path(IS_PREFIX content "${output}" NORMALIZE output_in_content)
  if(output_in_content)
    message(FATAL_ERROR "wendrel_add_fsdata: OUTPUT ${output} lies inside CONTENT_DIR; "
      "it would be converted by the next run")
  endif()

  # Which target drives the command, and which one receives the output.
  if(TARGET ${name})
    get_target_property(type ${name} TYPE)
    get_target_property(imported ${name} IMPORTED)
    if(imported OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      message(FATAL_ERROR "wendrel_add_fsdata: ${name} is not an executable or library of this project")
    endif()
    set(driver ${name}_fsdata)
    if(arg_EXCLUDE_FROM_ALL)
      message(FATAL_ERROR "wendrel_add_fsdata: EXCLUDE_FROM_ALL is for a new target; ${name} exists")
    endif()
    if(TARGET ${driver})
      message(FATAL_ERROR "wendrel_add_fsdata: ${name} already has a generated file system "
        "(target ${driver}); give the second one its own name")
    endif()
  else()
    set(driver ${name})
    if(arg_NO_COMPILE)
      message(FATAL_ERROR "wendrel_add_fsdata: NO_COMPILE needs an existing target, ${name} is none")
    endif()
  endif()

  # Read the options the way wendrel does, in its table order, to find what
  # decides the set of converted files and what must not be passed through.
  set(options "")
  set(depends "")
  set(subdirs TRUE)
  set(exclude "")
  foreach(opt IN LISTS arg_OPTIONS)
    if(NOT opt MATCHES "^-")
      message(FATAL_ERROR "wendrel_add_fsdata: OPTIONS holds \"${opt}\", which wendrel would take "
        "as the content directory; give that as CONTENT_DIR")
    elseif(opt MATCHES "^-svr:")
    elseif(opt STREQUAL "-s")
      set(subdirs FALSE)
    elseif(opt MATCHES "^-(e|11|nossi|c|m)$")
    elseif(opt MATCHES "^-ssi:(.*)$")
      cmake_path(ABSOLUTE_PATH CMAKE_MATCH_1 BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
        NORMALIZE OUTPUT_VARIABLE ssi_list)
      list(APPEND depends "${ssi_list}")
      set(opt "-ssi:${ssi_list}")
    elseif(opt MATCHES "^-f:")
      message(FATAL_ERROR "wendrel_add_fsdata: give the target file as OUTPUT, not as ${opt}")
    elseif(opt MATCHES "^-defl")
    elseif(opt MATCHES "^-x:(.*)$")
      set(exclude "${CMAKE_MATCH_1}")
    elseif(opt MATCHES "^-xc:")
    elseif(opt MATCHES "-h|-\\?")
      message(FATAL_ERROR "wendrel_add_fsdata: ${opt} would make wendrel print its usage and stop")
    else()
      message(AUTHOR_WARNING "wendrel_add_fsdata: wendrel ignores the option ${opt}")
    endif()
    list(APPEND options "${opt}")
  endforeach()

  # The files wendrel converts: dot directories are never entered, symbolic
  # links are converted like files, the intermediate file names are skipped.
  set(files "")
  set(relfiles "")
  set(pending "${content}")
  while(NOT pending STREQUAL "")
    list(POP_FRONT pending dir)
    _wendrel_glob_escape("${dir}" pattern)
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true "${pattern}/*")
    foreach(entry IN LISTS entries)
      cmake_path(GET entry FILENAME entry_name)
      if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
        if(subdirs AND NOT entry_name MATCHES "^\\.")
          list(APPEND pending "${entry}")
        endif()
        continue()
      endif()
      if(entry_name STREQUAL "fsdata.tmp" OR entry_name STREQUAL "fshdr.tmp")
        continue()
      endif()
      if(NOT exclude STREQUAL "")
        _wendrel_ext_in_list("${entry_name}" "${exclude}" excluded)
        if(excluded)
          continue()
        endif()
      endif()
      list(APPEND files "${entry}")
      file(RELATIVE_PATH rel "${content}" "${entry}")
      string(APPEND relfiles "${rel}\n")
    endforeach()
  endwhile()

  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/wendrel/${driver}")
  file(MAKE_DIRECTORY "${scratch}")
  cmake_path(GET output PARENT_PATH output_dir)
  file(MAKE_DIRECTORY "${output_dir}")
  string(LENGTH "${scratch}" scratch_len)
  if(scratch_len GREATER _WENDREL_MAX_PATH)
    message(FATAL_ERROR "wendrel_add_fsdata: the build directory path is too long for wendrel "
      "(more than ${_WENDREL_MAX_PATH} characters): ${scratch}")
  endif()
  _wendrel_short_path("${content}" "${scratch}" CONTENT_DIR content_arg)
  _wendrel_short_path("${output}" "${scratch}" OUTPUT output_arg)

  # Rewritten only when it differs, so that an unchanged listing leaves it old.
  set(manifest "${scratch}/inputs.txt")
  set(manifest_text "content: ${content}\noptions: ${arg_OPTIONS}\n${relfiles}")
  set(old_text "")
  if(EXISTS "${manifest}")
    file(READ "${manifest}" old_text)
  endif()
  if(NOT old_text STREQUAL manifest_text)
    file(WRITE "${manifest}" "${manifest_text}")
  endif()

  cmake_path(RELATIVE_PATH output BASE_DIRECTORY "${CMAKE_BINARY_DIR}" OUTPUT_VARIABLE output_shown)
  cmake_path(GET content FILENAME content_shown)
  add_custom_command(OUTPUT "${output}"
    COMMAND wendrel::wendrel "${content_arg}" ${options} "-f:${output_arg}"
    WORKING_DIRECTORY "${scratch}"
    DEPENDS wendrel::wendrel ${files} "${manifest}" ${depends}
    COMMENT "wendrel: generating ${output_shown} from ${content_shown}"
    VERBATIM)

  if(driver STREQUAL name)
    set(all ALL)
    if(arg_EXCLUDE_FROM_ALL)
      set(all "")
    endif()
    add_custom_target(${driver} ${all} DEPENDS "${output}")
  else()
    add_custom_target(${driver} DEPENDS "${output}")
    add_dependencies(${name} ${driver})
    target_sources(${name} PRIVATE "${output}")
    set_source_files_properties("${output}" TARGET_DIRECTORY ${name} PROPERTIES GENERATED TRUE)
    if(arg_NO_COMPILE)
      set_source_files_properties("${output}" TARGET_DIRECTORY ${name} PROPERTIES HEADER_FILE_ONLY TRUE)
      target_include_directories(${name} PRIVATE "${output_dir}")
    endif()
  endif()
endfunction()

cmake_policy(POP)
