# The processor slots of ctest entries (scripts/test.sh): each entry of
# tests/test-waits.txt takes one of the resource "waits", every other one
# of the resource "cores". tests/CMakeLists.txt includes this file for the
# entries it makes at configure time; ctest includes it as it starts
# (TEST_INCLUDE_FILES), after the test binaries' own entries are made and
# named in QOR_GROUP_ENTRIES (tests/TestGroups.cmake).
function(qor_processor_slots)
  file(STRINGS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/test-waits.txt" waiting REGEX "^[^#]")
  set(busy ${ARGN})
  set(waits ${ARGN})
  if(waiting)
    list(REMOVE_ITEM busy ${waiting})
  endif()
  if(busy)
    list(REMOVE_ITEM waits ${busy})
    set_tests_properties(${busy} PROPERTIES RESOURCE_GROUPS cores:1)
  endif()
  if(waits)
    set_tests_properties(${waits} PROPERTIES RESOURCE_GROUPS waits:1)
  endif()
endfunction()

if(QOR_GROUP_ENTRIES)
  qor_processor_slots(${QOR_GROUP_ENTRIES})
endif()
