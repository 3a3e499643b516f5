# The keyword feature through its dialogs on the main window.
kibako_add_ui_test(keyword_ui_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyword_test.cpp)
