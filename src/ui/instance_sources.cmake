# The window among the program's other windows: its entry, the requests it receives, the window commands.
list(APPEND KIBAKO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/instance_feature.cpp
)
