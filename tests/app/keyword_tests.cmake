list(APPEND KIBAKO_APP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/keyword_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyword_entry_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyword_dictionary_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyword_commands_test.cpp
)
