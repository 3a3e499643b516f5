# Tests of shared use.
list(APPEND KIBAKO_APP_TEST_SOURCES
  share_test.cpp
  share_quit_request_test.cpp
  share_user_name_test.cpp
  share_poll_test.cpp
  share_process_test.cpp
)
