list(APPEND KIBAKO_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_crypt.cpp
)
