# The command table, key codes and bindings, the key translator, the state check, the executor
# with the document commands, the command list, favourites and the key customisation models.
list(APPEND KIBAKO_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/command_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_code.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_bindings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_translator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_executor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/favorites.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_list_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_cust_dialog_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_listing.cpp
)
