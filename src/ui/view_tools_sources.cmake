# The view tools: the line-jump dialog and the feature that binds the tools to the window.
list(APPEND KIBAKO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/jump_line_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_tools_feature.cpp
)
