kibako_add_ui_test(dialogs_ui_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs_test.cpp)
