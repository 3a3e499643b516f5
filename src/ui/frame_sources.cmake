# The main frame and start-up: menus from the command table, the tool bar and its icons, the
# frame's commands, the splash window, the start dialogs and the start-up sequence.
list(APPEND KIBAKO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/frame_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_menus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/splash_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_sequence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolbar_icons.cpp
)
