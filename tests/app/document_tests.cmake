list(APPEND KIBAKO_APP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/document_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_process_test.cpp
)
