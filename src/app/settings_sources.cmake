# Settings: the table of values, the window's settings, the dialog models, the import of older
# settings and the text form for the command-line tool.
list(APPEND KIBAKO_APP_SOURCES
  settings.cpp
  view_settings.cpp
  color_settings.cpp
  dialog_number.cpp
  option_dialog_model.cpp
  other_settings_dialog_model.cpp
  line_width_dialog_model.cpp
  menu_kind.cpp
  settings_import.cpp
  settings_text.cpp
)
