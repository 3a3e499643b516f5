# Shared use of a data file: the share file, its locks, the quit request, the user name.
list(APPEND KIBAKO_APP_SOURCES
  share_file_layout.cpp
  share_clock.cpp
  share.cpp
  share_session.cpp
  share_poll.cpp
  quit_request_model.cpp
  user_name_dialog_model.cpp
)
