list(APPEND KIBAKO_APP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sort_commands_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/found_set_replace_test.cpp
)
