list(APPEND KIBAKO_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/similarity_commands.cpp
)
