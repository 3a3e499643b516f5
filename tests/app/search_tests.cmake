list(APPEND KIBAKO_APP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/search_commands_test.cpp
)
