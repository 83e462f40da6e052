# Precompiled headers, picked for each target from its own sources.
#
# Most of a library file's compile time goes into parsing the headers it
# includes (the standard library's and the lower layers'), again for each
# file. qor_precompile(Target) reads the #include lines of the target's
# .cpp files and precompiles, once for the target, every header that at
# least one in QOR_PCH_SHARE of them includes directly: C++ standard
# headers (<name>) and the project's headers ("folder/Name.h"), plus the
# HEADERS given (a library's own headers such as <gtest/gtest.h>). Host
# headers (<unistd.h>, <sys/...>, SDL) are never picked: a file that uses
# one includes it itself, as the host-header check reads.
#
# qor_library and qor_tests call it, so a new library or test binary takes
# part without a list to keep. A file with compile options of its own
# (another optimisation level) is marked SKIP_PRECOMPILE_HEADERS, as is a
# file whose definitions the headers read. QOR_PCH=OFF compiles every file
# without one (to check that each file includes what it uses).

option(QOR_PCH "Precompile the headers most files of each target include" ON)
set(QOR_PCH_SHARE 8 CACHE STRING "A header is precompiled for a target when at least 1 in this many of its files include it")
# A target of fewer files gains less than its precompiled header costs.
set(QOR_PCH_MIN_FILES 6 CACHE STRING "Targets of fewer .cpp files get no precompiled header")

function(qor_precompile target)
  cmake_parse_arguments(arg "" "" "HEADERS" ${ARGN})
  if(NOT QOR_PCH)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(files 0)
  set(standard)
  set(project)
  foreach(src IN LISTS srcs)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${dir}/${src}")
    endif()
    math(EXPR files "${files} + 1")
    file(STRINGS "${src}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    set(here)
    foreach(line IN LISTS lines)
      if(line MATCHES "include[ \t]*<([a-z_]+)>")
        set(header "<${CMAKE_MATCH_1}>")
        set(kind standard)
      elseif(line MATCHES "include[ \t]*\"([A-Za-z0-9_]+/[^\"]+\\.h)\"" AND EXISTS "${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1}")
        set(header "\"${CMAKE_MATCH_1}\"")
        set(kind project)
      else()
        continue()
      endif()
      string(MAKE_C_IDENTIFIER "${header}" key)
      if(key IN_LIST here)
        continue()
      endif()
      list(APPEND here ${key})
      if(NOT DEFINED count_${key})
        set(count_${key} 0)
        list(APPEND ${kind} "${header}")
      endif()
      math(EXPR count_${key} "${count_${key}} + 1")
    endforeach()
  endforeach()
  if(files LESS QOR_PCH_MIN_FILES)
    return()
  endif()
  set(picked ${arg_HEADERS})
  foreach(header IN LISTS standard project)
    string(MAKE_C_IDENTIFIER "${header}" key)
    math(EXPR scaled "${count_${key}} * ${QOR_PCH_SHARE}")
    if(count_${key} GREATER 1 AND NOT scaled LESS files)
      list(APPEND picked "${header}")
    endif()
  endforeach()
  if(picked)
    target_precompile_headers(${target} PRIVATE ${picked})
  endif()
endfunction()
