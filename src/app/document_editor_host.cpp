// The editing view's host over the document.
#include "app/document_editor_host.h"

#include "platform/byte_kind.h"
#include "platform/file_error.h"

namespace kibako::app {

namespace {

// The first line of a selection, without its line end, cut to `maxBytes` whole characters.
std::string FirstLine(std::string_view cp932, size_t maxBytes) {
  // When the selection has no CR or LF, find_first_of returns npos and substr keeps the whole
  // text; for "abc\r\ndef" end is 3 and the kept part is "abc".
  const size_t end = cp932.find_first_of("\r\n");
  return std::string(platform::SafeCut(cp932.substr(0, end), maxBytes));
}

constexpr size_t kFieldMaxBytes = 64;  // the entry fields of the title and the keywords

}  // namespace

int DocumentEditorHost::ReadIntSetting(std::string_view section, std::string_view name, int defaultValue) {
  return profile_.GetInt(section, name, defaultValue);
}

std::string DocumentEditorHost::ReadTextSetting(std::string_view section, std::string_view name,
                                                std::string_view defaultValue) {
  return profile_.GetString(section, name, defaultValue);
}

void DocumentEditorHost::WriteIntSetting(std::string_view section, std::string_view name, int value) {
  // A failed profile write is reported to the user through the prompt, because this override
  // returns nothing to the editor.
  platform::FileStatus s = profile_.SetInt(section, name, value);
  if (!s) platform::FileErrorReport(prompt_, s);
}

void DocumentEditorHost::WriteTextSetting(std::string_view section, std::string_view name,
                                          std::string_view value) {
  platform::FileStatus s = profile_.SetString(section, name, value);
  if (!s) platform::FileErrorReport(prompt_, s);
}

void DocumentEditorHost::SelectionToTitle(std::string_view cp932) {
  // The title is replaced outright, so a selection that starts with a line end makes it empty.
  doc_.record().title = FirstLine(cp932, kFieldMaxBytes);
  doc_.SetModified();
}

void DocumentEditorHost::SelectionToKeywords(std::string_view cp932) {
  const std::string keyword = FirstLine(cp932, kFieldMaxBytes);
  // An empty first line adds nothing and leaves the record unmodified.
  if (keyword.empty()) return;
  // Only the first empty slot is filled; when every slot already holds a keyword, the selection is
  // dropped and the record stays unmodified.
  for (std::string& slot : doc_.record().keywords) {
    if (slot.empty()) {
      slot = keyword;
      doc_.SetModified();
      return;
    }
  }
}

}  // namespace kibako::app
