# 任意の行へジャンプ and the other view tools on the main window.
kibako_add_ui_test(jump_ui_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/jump_test.cpp)
