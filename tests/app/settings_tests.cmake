# Settings: defaults, window settings, dialog models, first-run choices, import, text form.
list(APPEND KIBAKO_APP_TEST_SOURCES
  settings_defaults_test.cpp
  settings_dialogs_test.cpp
  settings_first_run_test.cpp
  settings_text_test.cpp
)
