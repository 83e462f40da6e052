# ctest entries for a GoogleTest binary: one process per test suite.
#
# A test process costs more than most tests: the sanitizer build spends a
# quarter of a second starting one (registering its globals, mapping the
# console memory, bringing the engine heap up) and more in the leak check
# at its exit. So each suite runs in one process, as the entry
# "<binary>.<Suite>" (--gtest_filter=Suite.*); GoogleTest's output names
# each failed test, and ctest --output-on-failure shows it.
#
# A suite whose name ends in "OwnProcess" runs each of its tests in a
# process of its own, as the entry "<Suite>.<Test>": for a test that must
# start in a fresh process or leaves process-wide state behind. Its file
# says why.
#
# The entries are made when ctest starts, from the binary's own list of
# tests (--gtest_list_tests), again whenever the binary is newer: tests in
# new files are picked up without a list to edit.

set(QOR_TEST_GROUPS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# Run by ctest: writes the entries of Executable into CtestFile.
function(qor_write_test_groups Executable CtestFile WorkingDir)
  execute_process(COMMAND "${Executable}" --gtest_list_tests
    WORKING_DIRECTORY "${WorkingDir}"
    OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${Executable} failed (${status}):\n${listed}${errors}")
  endif()
  get_filename_component(binary "${Executable}" NAME)
  # Parameter comments ("  # GetParam() = ...") may hold any character.
  string(REGEX REPLACE " +#[^\n]*" "" listed "${listed}")
  string(REPLACE "\n" ";" lines "${listed}")
  set(script "")
  set(entries "")
  set(suite "")
  set(count 0)
  # Adds the entry of the suite read so far.
  macro(flush_suite)
    if(suite AND NOT suite MATCHES "OwnProcess$" AND count GREATER 0)
      string(APPEND entries " [==[${binary}.${suite}]==]")
      string(APPEND script
        "add_test([==[${binary}.${suite}]==] [==[${Executable}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${binary}.${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WorkingDir}]==]"
        " LABELS ${binary})\n")
    endif()
  endmacro()
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ].*)\\.$")
      set(next "${CMAKE_MATCH_1}")
      flush_suite()
      set(suite "${next}")
      set(count 0)
    elseif(line MATCHES "^  +([^ ]+)$" AND suite)
      set(test "${CMAKE_MATCH_1}")
      math(EXPR count "${count} + 1")
      if(suite MATCHES "OwnProcess$")
        string(APPEND entries " [==[${suite}.${test}]==]")
        string(APPEND script
          "add_test([==[${suite}.${test}]==] [==[${Executable}]==] [==[--gtest_filter=${suite}.${test}]==])\n"
          "set_tests_properties([==[${suite}.${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WorkingDir}]==]"
          " LABELS ${binary})\n")
      endif()
    endif()
  endforeach()
  flush_suite()
  # The entries' names, for the processor slots (tests/CMakeLists.txt).
  if(entries)
    string(APPEND script "list(APPEND QOR_GROUP_ENTRIES${entries})\n")
  endif()
  file(WRITE "${CtestFile}" "${script}")
endfunction()

# Made at configure time: has ctest make the entries of Target.
function(qor_test_groups Target)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${Target}_groups")
  set(exe "$<TARGET_FILE:${Target}>")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"if(EXISTS \"${exe}\")
  if(NOT EXISTS \"${base}_tests.cmake\" OR NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"${exe}\"
     OR NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"${QOR_TEST_GROUPS_SCRIPT}\")
    include(\"${QOR_TEST_GROUPS_SCRIPT}\")
    qor_write_test_groups(\"${exe}\" \"${base}_tests.cmake\" \"${CMAKE_CURRENT_BINARY_DIR}\")
  endif()
  include(\"${base}_tests.cmake\")
else()
  add_test(${Target}_NOT_BUILT ${Target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
