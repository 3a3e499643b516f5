list(APPEND KIBAKO_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/maintenance_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_commands.cpp
)
