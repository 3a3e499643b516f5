# The view's tools: jump to a line, paragraph word wrap, marks of searched words.
list(APPEND KIBAKO_APP_SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_tools.cpp)
