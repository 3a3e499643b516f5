list(APPEND KIBAKO_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/search_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_settings.cpp
)
