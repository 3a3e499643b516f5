# The editor widget over the editing view: input-method commits as undo steps, mouse selections,
# and the find, replace and mark dialogs and panels.
kibako_add_ui_test(editor_ui_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_test.cpp)
