# Start-up and the main frame's logic: the command line, the recent-file list, what the first
# window opens, the start dialog's model and the window-position value.
list(APPEND KIBAKO_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mru_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_plan.cpp
)
