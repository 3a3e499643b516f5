# The ruler switch, the zoom dialog model, and the placeholder's right-button menu.
list(APPEND KIBAKO_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/placeholder_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_display_commands.cpp
)
