# The keyword feature: the entry dialog, the dictionary list, the bulk input and the installer.
list(APPEND KIBAKO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/keyword_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyword_feature.cpp
)
