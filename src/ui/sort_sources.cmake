# The sort and similarity feature: the sort-mark dialog, the similarity dialogs, their progress
# dialog and the installer.
list(APPEND KIBAKO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sort_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sort_progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sort_feature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/similarity_dialogs.cpp
)
