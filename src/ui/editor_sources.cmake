# The editor's find, replace and mark dialogs and panels.
list(APPEND KIBAKO_UI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/find_dialogs.cpp)
