# The data search feature through its dialogs on the main window.
kibako_add_ui_test(search_ui_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_test.cpp)
