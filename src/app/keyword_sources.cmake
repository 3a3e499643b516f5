list(APPEND KIBAKO_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/keyword_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyword_entry_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyword_entry_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyword_dictionary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyword_commands.cpp
)
