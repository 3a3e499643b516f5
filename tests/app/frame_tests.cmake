# Start-up and the main frame: the command line, the recent-file list, the start-up choice, the
# start dialog's model and the window-position value.
list(APPEND KIBAKO_APP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/frame_command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_startup_test.cpp
)
