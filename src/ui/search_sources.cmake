list(APPEND KIBAKO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/progress_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_feature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/title_list_dialog.cpp
)
