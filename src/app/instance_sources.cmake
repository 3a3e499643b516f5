# The program's instances: requests between main windows, the window list and the next-window walk.
list(APPEND KIBAKO_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/instance_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instance_windows.cpp
)
