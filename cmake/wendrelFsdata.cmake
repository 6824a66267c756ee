# wendrel_add_fsdata(): generate a web content tree's fsdata.c as part of a build.
#
#   wendrel_add_fsdata(<name>
#                      CONTENT_DIR <dir>
#                      [OUTPUT <file>]
#                      [OPTIONS <option>...]
#                      [FORM bytes|string|auto]
#                      [DEPENDS <target-or-file>...]
#                      [NO_COMPILE]
#                      [EXCLUDE_FROM_ALL]
#                      [VERBOSE])
#
# CONTENT_DIR  the web content tree; a relative path is taken from
#              CMAKE_CURRENT_SOURCE_DIR. It may be made during the build.
# OUTPUT       the generated C file; default ${CMAKE_CURRENT_BINARY_DIR}/fsdata.c,
#              a relative path is taken from CMAKE_CURRENT_BINARY_DIR.
# OPTIONS      wendrel options (-s -e -11 -nossi -c -m -svr:<name> -x:<exts>
#              -xc:<exts> -ssi:<file> -defl[:<level>] -mime:<ext>=<type>
#              -form:<form> -q -exclude:<patterns> -dotdirs:<names>
#              -alias:<name>=<file> -max:<bytes> -report:<file>); a relative
#              -ssi: file is taken from CMAKE_CURRENT_SOURCE_DIR and becomes a
#              dependency, a relative -report: file from
#              CMAKE_CURRENT_BINARY_DIR. -f: is OUTPUT.
# FORM         how the bytes are written: string (fast to compile), bytes, or
#              auto (the default): string when the project's C compiler is GCC or
#              Clang, which take string literals of any length, else bytes, as
#              for MSVC, which joins at most 65,535 bytes of adjacent literals.
#              A -form: in OPTIONS stands instead, when FORM is not given.
# DEPENDS      targets or files that make or change the content tree (a web
#              build writing dist/, say); they are brought up to date first.
#              With a custom target among them wendrel runs at every build;
#              a stamp file that the web build writes keeps no-op builds idle.
# VERBOSE      wendrel prints its banner and one line per file; by default it
#              runs with -q and prints only warnings and failures.
#
# When <name> is not a target yet, a custom target <name> that generates OUTPUT
# is created and built by default (EXCLUDE_FROM_ALL leaves it out of "all").
# When <name> is an existing executable or library, OUTPUT becomes one of its
# sources, generated first by the custom target <name>_fsdata; with NO_COMPILE
# it is not compiled on its own (for a file-system module that #includes it)
# and its directory is added to the target's include path.
#
# wendrel runs again when a file it converted changes, when a directory it
# listed changes (a file added or removed), when OPTIONS change, and when
# wendrel itself changes. Under the Ninja and Makefile generators it says
# what it read in a dependency file (-deps:), so the content tree need not
# exist at configure time. Other generators fall back to listing the tree at
# every build (file(GLOB CONFIGURE_DEPENDS)), which needs the tree at
# configure time. wendrel writes into a scratch directory of the build tree,
# where its intermediate files come and go, and OUTPUT is replaced only when
# its bytes change, so that an unchanged result compiles nothing again.

include_guard(GLOBAL)
cmake_policy(PUSH)
cmake_policy(VERSION 3.20...3.28)


# The -form: option for FORM, or none when OPTIONS already give one.
function(_wendrel_form_option form options out)
  set(given "")
  foreach(opt IN LISTS options)
    if(opt MATCHES "^-form:")
      set(given "${opt}")
    endif()
  endforeach()
  if(form STREQUAL "")
    if(NOT given STREQUAL "")
      set(${out} "" PARENT_SCOPE)
      return()
    endif()
    set(form auto)
  elseif(NOT given STREQUAL "")
    message(FATAL_ERROR "wendrel_add_fsdata: FORM ${form} and ${given} in OPTIONS; give one of them")
  endif()
  if(form STREQUAL "auto")
    # Compilers with a known limit, or none documented, get the byte lists,
    # which every C compiler takes (C itself only promises literals of 4095
    # characters).
    if(CMAKE_C_COMPILER_ID MATCHES "^(GNU|Clang|AppleClang)$")
      set(form string)
    else()
      set(form bytes)
    endif()
  elseif(NOT form MATCHES "^(bytes|string)$")
    message(FATAL_ERROR "wendrel_add_fsdata: FORM is bytes, string or auto, not ${form}")
  endif()
  set(${out} "-form:${form}" PARENT_SCOPE)
endfunction()

# A literal path as a glob expression.
function(_wendrel_glob_escape path out)
  string(REPLACE "[" "[[]" path "${path}")
  string(REPLACE "*" "[*]" path "${path}")
  string(REPLACE "?" "[?]" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# True when name ends in "." and one entry of the comma-separated list, the way
# wendrel's -x: matches (byte for byte, an empty entry matches a trailing dot).
# Keep in step with ext_in_list() in src/apps/http/wendrel/rules/ext_list.cpp.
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

# The regular expression of an -exclude: pattern, matched against "/" and a
# path from the content directory ("/docs/a.md"), byte for byte. Keep in step
# with part_matches() in src/apps/http/wendrel/rules/path_rules.cpp.
function(_wendrel_pattern_regex pattern out)
  set(regex "")
  set(anchored FALSE)
  string(ASCII 128 first_continuing)
  string(ASCII 191 last_continuing)
  set(continuing "${first_continuing}-${last_continuing}")
  if(pattern MATCHES "^/")
    set(anchored TRUE)
    string(SUBSTRING "${pattern}" 1 -1 pattern)
  endif()
  string(REPLACE "/" ";" parts "${pattern}")
  foreach(part IN LISTS parts)
    if(anchored AND part STREQUAL "**")
      string(APPEND regex "(/[^/]+)*")
      continue()
    endif()
    string(REGEX REPLACE "([][.+^$()|\\])" "\\\\\\1" part "${part}")
    string(REPLACE "*" "[^/]*" part "${part}")
    # "?" is one character: a byte that continues no UTF-8 sequence and the
    # bytes (0x80-0xBF) continuing it, as character_at() takes it.
    string(REPLACE "?" "[^/${continuing}][${continuing}]*" part "${part}")
    string(APPEND regex "/${part}")
  endforeach()
  if(anchored)
    set(regex "^${regex}")
  endif()
  set(${out} "${regex}$" PARENT_SCOPE)
endfunction()

# True when one of the regular expressions of _wendrel_pattern_regex takes path.
function(_wendrel_excluded path regexes out)
  foreach(regex IN LISTS regexes)
    if(path MATCHES "${regex}")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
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

# The files wendrel converts, listed the way it walks: dot directories are
# entered only when -dotdirs: names them, paths an -exclude: pattern takes
# are left out, symbolic links are converted like files, the intermediate
# file names are skipped. The listing re-runs CMake when it changes.
function(_wendrel_glob_inputs content subdirs exclude dotdirs patterns files_out relfiles_out)
  set(files "")
  set(relfiles "")
  set(pending "${content}")
  while(NOT pending STREQUAL "")
    list(POP_FRONT pending dir)
    _wendrel_glob_escape("${dir}" pattern)
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true "${pattern}/*")
    foreach(entry IN LISTS entries)
      cmake_path(GET entry FILENAME entry_name)
      file(RELATIVE_PATH rel "${content}" "${entry}")
      _wendrel_excluded("/${rel}" "${patterns}" left_out)
      if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
        if(subdirs AND NOT left_out AND (NOT entry_name MATCHES "^\\." OR entry_name IN_LIST dotdirs))
          list(APPEND pending "${entry}")
        endif()
        continue()
      endif()
      if(left_out)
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
      string(APPEND relfiles "${rel}\n")
    endforeach()
  endwhile()
  set(${files_out} "${files}" PARENT_SCOPE)
  set(${relfiles_out} "${relfiles}" PARENT_SCOPE)
endfunction()

# The path with the links of its existing part resolved: the part not made
# yet (a content tree or an output directory of the build) stays as written.
function(_wendrel_real_path path out)
  set(rest "")
  while(NOT EXISTS "${path}")
    cmake_path(GET path FILENAME name)
    cmake_path(GET path PARENT_PATH parent)
    if(parent STREQUAL path)
      break()
    endif()
    set(rest "/${name}${rest}")
    set(path "${parent}")
  endwhile()
  file(REAL_PATH "${path}" path)
  set(${out} "${path}${rest}" PARENT_SCOPE)
endfunction()

# Writes text to file only when it differs, so that an unchanged file stays old.
function(_wendrel_write_if_different file text)
  set(old_text "")
  if(EXISTS "${file}")
    file(READ "${file}" old_text)
  endif()
  if(NOT old_text STREQUAL text)
    file(WRITE "${file}" "${text}")
  endif()
endfunction()

# A custom target in DEPENDS has no file whose time tells that the tree
# changed, and the build decides about the command before the target has run:
# wendrel then runs at every build, and OUTPUT, replaced only when its bytes
# change, compiles nothing again. Called at the end of the directory, where a
# target named before it was defined is known.
function(_wendrel_follow_targets fresh scratch)
  foreach(dep IN LISTS ARGN)
    if(TARGET "${dep}")
      get_target_property(type "${dep}" TYPE)
      if(type STREQUAL "UTILITY")
        set(always "${scratch}/always")
        add_custom_command(OUTPUT "${always}" COMMAND "${CMAKE_COMMAND}" -E true VERBATIM)
        set_source_files_properties("${always}" PROPERTIES SYMBOLIC TRUE)
        add_custom_command(OUTPUT "${fresh}" APPEND DEPENDS "${always}")
        return()
      endif()
    endif()
  endforeach()
endfunction()

function(wendrel_add_fsdata name)
  # wendrel keeps paths in 256-byte buffers. (Set here, not at include time:
  # a project that brings wendrel in calls this from other directories.)
  set(_WENDREL_MAX_PATH 255)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_COMPILE;EXCLUDE_FROM_ALL;VERBOSE" "CONTENT_DIR;OUTPUT;FORM"
    "OPTIONS;DEPENDS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "wendrel_add_fsdata: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_CONTENT_DIR)
    message(FATAL_ERROR "wendrel_add_fsdata: CONTENT_DIR is required")
  endif()
  if(NOT TARGET wendrel::wendrel)
    message(FATAL_ERROR "wendrel_add_fsdata: the wendrel::wendrel executable is not known; "
      "call find_package(wendrel) first, or bring wendrel's source tree in with add_subdirectory()")
  endif()

  cmake_path(ABSOLUTE_PATH arg_CONTENT_DIR BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    NORMALIZE OUTPUT_VARIABLE content)
  string(REGEX REPLACE "(.)/+$" "\\1" content "${content}")
  if(NOT arg_OUTPUT)
    set(arg_OUTPUT fsdata.c)
  endif()
  cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    NORMALIZE OUTPUT_VARIABLE output)
  # By real paths too: through a link each run would convert the output before.
  _wendrel_real_path("${content}" content_real)
  _wendrel_real_path("${output}" output_real)
  cmake_path(IS_PREFIX content "${output}" NORMALIZE output_in_content)
  cmake_path(IS_PREFIX content_real "${output_real}" NORMALIZE output_real_in_content)
  if(output_in_content OR output_real_in_content)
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
  set(dotdirs "")
  set(patterns "")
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
    elseif(opt MATCHES "^-(mime|form):")
    elseif(opt MATCHES "^-exclude:(.*)$")
      string(REPLACE "," ";" given "${CMAKE_MATCH_1}")
      foreach(pattern IN LISTS given)
        _wendrel_pattern_regex("${pattern}" regex)
        list(APPEND patterns "${regex}")
      endforeach()
    elseif(opt MATCHES "^-dotdirs:(.*)$")
      string(REPLACE "," ";" given "${CMAKE_MATCH_1}")
      list(APPEND dotdirs ${given})
    elseif(opt MATCHES "^-report:(.+)$")
      cmake_path(ABSOLUTE_PATH CMAKE_MATCH_1 BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
        NORMALIZE OUTPUT_VARIABLE report)
      set(opt "-report:${report}")
    elseif(opt MATCHES "^-(alias|max):")
    # Before the usage check: "-headers:" holds "-h". The rules file is the
    # source tree's, as the SSI list is.
    elseif(opt MATCHES "^-headers:(.*)$")
      cmake_path(ABSOLUTE_PATH CMAKE_MATCH_1 BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
        NORMALIZE OUTPUT_VARIABLE rules_file)
      list(APPEND depends "${rules_file}")
      set(opt "-headers:${rules_file}")
    elseif(opt MATCHES "^-(etag$|gzip|precompressed:)")
    elseif(opt MATCHES "^-deps(links)?:")
      message(FATAL_ERROR "wendrel_add_fsdata: ${opt}: the dependency file is written by wendrel_add_fsdata itself")
    elseif(opt MATCHES "-h|-\\?")
      message(FATAL_ERROR "wendrel_add_fsdata: ${opt} would make wendrel print its usage and stop")
    elseif(opt STREQUAL "-q")
    else()
      message(AUTHOR_WARNING "wendrel_add_fsdata: wendrel ignores the option ${opt}")
    endif()
    list(APPEND options "${opt}")
  endforeach()
  _wendrel_form_option("${arg_FORM}" "${arg_OPTIONS}" form_option)
  list(APPEND options ${form_option})
  if(NOT arg_VERBOSE)
    list(APPEND options -q)
  endif()

  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/wendrel/${driver}")
  file(MAKE_DIRECTORY "${scratch}")
  cmake_path(GET output PARENT_PATH output_dir)
  file(MAKE_DIRECTORY "${output_dir}")
  # wendrel writes the scratch copy; OUTPUT follows only when the bytes differ.
  set(fresh "${scratch}/fsdata.c")
  string(LENGTH "${fresh}" fresh_len)
  if(fresh_len GREATER _WENDREL_MAX_PATH)
    message(FATAL_ERROR "wendrel_add_fsdata: the build directory path is too long for wendrel "
      "(more than ${_WENDREL_MAX_PATH} characters): ${fresh}")
  endif()

  # The dependency file names what wendrel read by the paths it was given,
  # which CMake takes from CMAKE_CURRENT_BINARY_DIR when relative: so the
  # paths must be absolute, and only a content path that fits goes that way.
  string(LENGTH "${content}" content_len)
  set(depfile_args "")
  set(forget_old_deps "")
  if(CMAKE_GENERATOR MATCHES "Ninja|Makefiles" AND NOT content_len GREATER _WENDREL_MAX_PATH)
    if(EXISTS "${content}" AND NOT IS_DIRECTORY "${content}")
      message(FATAL_ERROR "wendrel_add_fsdata: CONTENT_DIR is not a directory: ${content}")
    endif()
    set(content_arg "${content}")
    set(depfile "${scratch}/fsdata.d")
    set(depfile_args DEPFILE "${depfile}")
    set(files "")
    set(relfiles "")
    # CMake (checked with 3.25) splits a dependency file's paths at ";",
    # reads a backslash as "/" (an escaped colon as "/:") and writes "$", ":"
    # for Make and "#" for Ninja unescaped: wendrel names such paths, and
    # those Make and Ninja cannot read, through links of its own in the
    # scratch directory. On Windows, where Make and Ninja take a link's own
    # time, it names them by files that never exist instead: no link (nor
    # Developer Mode) is needed, and wendrel runs at every build while the
    # tree holds such a name. (Not "links", which older wendrels filled
    # without the marker that wendrel now asks for.)
    set(deps_option "-deps:${depfile}" "-depslinks:${scratch}/deps-links")
    if(CMAKE_GENERATOR MATCHES "Makefiles")
      # CMake (checked with 3.25) adds each new dependency file to the ones
      # it read before, so a removed file would stay a dependency, missing,
      # and rerun wendrel at every build. Dropping what it collected makes
      # it read only the fresh file.
      set(forget_old_deps COMMAND ${CMAKE_COMMAND} -E rm -f
        "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${driver}.dir/compiler_depend.internal")
    endif()
  else()
    if(NOT IS_DIRECTORY "${content}")
      message(FATAL_ERROR "wendrel_add_fsdata: CONTENT_DIR is not a directory: ${content} "
        "(under the ${CMAKE_GENERATOR} generator the tree must exist at configure time)")
    endif()
    _wendrel_short_path("${content}" "${scratch}" CONTENT_DIR content_arg)
    _wendrel_glob_inputs("${content}" ${subdirs} "${exclude}" "${dotdirs}" "${patterns}" files relfiles)
    set(deps_option "")
  endif()

  # Rewritten only when it differs, so that an unchanged listing leaves it old;
  # it carries the options, which Makefiles do not compare.
  set(manifest "${scratch}/inputs.txt")
  _wendrel_write_if_different("${manifest}" "content: ${content}\noptions: ${options}\n${relfiles}")

  cmake_path(RELATIVE_PATH output BASE_DIRECTORY "${CMAKE_BINARY_DIR}" OUTPUT_VARIABLE output_shown)
  cmake_path(GET content FILENAME content_shown)
  add_custom_command(OUTPUT "${fresh}"
    COMMAND wendrel::wendrel "${content_arg}" ${options} "-f:${fresh}" ${deps_option}
    ${forget_old_deps}
    WORKING_DIRECTORY "${scratch}"
    DEPENDS wendrel::wendrel ${files} "${manifest}" ${depends} ${arg_DEPENDS}
    ${depfile_args}
    COMMENT "wendrel: generating ${output_shown} from ${content_shown}"
    VERBATIM)
  # wendrel dates its output just before it began to read the tree, so that
  # a change during or right after its run is newer. The copy is a command of
  # its own: Ninja logs the newest output of a command, and a copy made now
  # among wendrel's outputs would hide such a change again.
  set(copied "${scratch}/copied.stamp")
  add_custom_command(OUTPUT "${copied}"
    BYPRODUCTS "${output}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${fresh}" "${output}"
    COMMAND ${CMAKE_COMMAND} -E touch "${copied}"
    DEPENDS "${fresh}"
    COMMENT "wendrel: updating ${output_shown} where its bytes changed"
    VERBATIM)

  if(driver STREQUAL name)
    set(all ALL)
    if(arg_EXCLUDE_FROM_ALL)
      set(all "")
    endif()
    add_custom_target(${driver} ${all} DEPENDS "${copied}")
  else()
    add_custom_target(${driver} DEPENDS "${copied}")
    add_dependencies(${name} ${driver})
    target_sources(${name} PRIVATE "${output}")
    set_source_files_properties("${output}" TARGET_DIRECTORY ${name} PROPERTIES GENERATED TRUE)
    if(arg_NO_COMPILE)
      set_source_files_properties("${output}" TARGET_DIRECTORY ${name} PROPERTIES HEADER_FILE_ONLY TRUE)
      target_include_directories(${name} PRIVATE "${output_dir}")
    endif()
  endif()
  if(arg_DEPENDS)
    set(follow_call "_wendrel_follow_targets [==[${fresh}]==] [==[${scratch}]==]")
    foreach(dep IN LISTS arg_DEPENDS)
      string(APPEND follow_call " [==[${dep}]==]")
    endforeach()
    cmake_language(EVAL CODE "cmake_language(DEFER CALL ${follow_call})")
  endif()
  # A wendrel that the build makes for the build machine is made before it runs.
  get_target_property(builder wendrel::wendrel WENDREL_BUILDER)
  if(builder)
    add_dependencies(${driver} ${builder})
  endif()
endfunction()

cmake_policy(POP)
