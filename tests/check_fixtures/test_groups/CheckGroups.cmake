# Makes the ctest entries of list_tests.sh (beside this file) and compares
# them with expected.txt: cmake -DOUT=<scratch file> -P CheckGroups.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../TestGroups.cmake)
qor_write_test_groups("${CMAKE_CURRENT_LIST_DIR}/list_tests.sh" "${OUT}" "${CMAKE_CURRENT_LIST_DIR}")
file(READ "${OUT}" made)
string(REPLACE "${CMAKE_CURRENT_LIST_DIR}" "DIR" made "${made}")
file(READ "${CMAKE_CURRENT_LIST_DIR}/expected.txt" expected)
if(NOT made STREQUAL expected)
  message(FATAL_ERROR "The entries differ from expected.txt:\n${made}")
endif()
