# The command table, key codes and bindings, the key translator, the state check and executor,
# the document commands, and the command dialogs' models.
list(APPEND KIBAKO_APP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/commands_table_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands_key_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands_bindings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands_executor_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands_dialogs_test.cpp
)
