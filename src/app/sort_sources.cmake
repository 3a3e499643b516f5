# The sort commands and the dictionary batch replace over the found set.
list(APPEND KIBAKO_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sort_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/found_set_replace.cpp
)
