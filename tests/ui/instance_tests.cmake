kibako_add_ui_test(instance_ui_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/instance_test.cpp)
