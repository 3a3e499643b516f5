# The sort and similarity feature through its dialogs on the main window.
kibako_add_ui_test(sort_ui_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/sort_test.cpp)
