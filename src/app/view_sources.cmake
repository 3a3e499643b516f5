# The editing view bound to the document and the command executor.
list(APPEND KIBAKO_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/view_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_editor_host.cpp
)
