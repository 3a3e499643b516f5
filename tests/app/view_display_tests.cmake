# The ruler switch, the zoom dialog model and the placeholder's binary-data menu.
list(APPEND KIBAKO_APP_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_display_commands_test.cpp)
