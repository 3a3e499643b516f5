list(APPEND KIBAKO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/command_list_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs_feature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_cust_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maintenance_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/share_dialogs.cpp
)
