# The main frame: menus, tool bar, status bar, the frame's commands and the start-up open.
kibako_add_ui_test(frame_ui_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_test.cpp)
