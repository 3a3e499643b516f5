// Body text around encryption, laid out the way the program's editor holds it, and passwords.
#include "cli/crypt_text.h"

#include "cli/cli_messages.h"
#include "cli/record_json.h"
#include "editor/dlist.h"
#include "editor/line_encoding.h"
#include "platform/cp932.h"
#include "platform/user_prompt.h"
#include "storage/record_cipher.h"

namespace kibako::cli {

namespace {

// The editor's lines of a text. The widest layout lets the most text in; the joined text does
// not depend on the width, since wrapping adds no line end and fillers are dropped.
bool LoadIntoEditor(std::string_view text, editor::CUmeDList* lines) {
  platform::SilentPrompt silent;
  lines->Relayout(editor::CUmeDList::kMaxWidth, silent);
  return lines->LoadLines(text).complete;
}

}  // namespace

std::optional<std::string> PlainTextForEncryption(std::string_view storedBody) {
  editor::CUmeDList lines;
  if (!LoadIntoEditor(storedBody, &lines)) return std::nullopt;
  std::string plain;
  plain.reserve(storedBody.size());
  for (const auto* line = lines.Head(); line != nullptr; line = line->Next()) {
    for (char c : line->text) {
      if (c != editor::kFillerByte) plain += c;
    }
  }
  return plain;
}

std::optional<std::string> StoredBodyFromPlainText(std::string_view plain) {
  editor::CUmeDList lines;
  if (!LoadIntoEditor(plain, &lines)) return std::nullopt;
  return lines.BodyText();
}

std::string PlainTextForDisplay(std::string_view plain) {
  std::string lf;
  lf.reserve(plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] == '\r') {
      lf += '\n';
      if (i + 1 < plain.size() && plain[i + 1] == '\n') ++i;
    } else {
      lf += plain[i];
    }
  }
  return DecodeStoredBody(lf);
}

Converted PasswordFromLine(std::string_view line) {
  Converted result;
  if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The message never quotes the password's characters: they belong to no log.
  std::optional<std::string> cp932 = platform::Utf8ToCp932(line);
  if (!cp932) {
    result.error = msg::kPasswordNotText;
  } else if (cp932->size() < storage::kMinPasswordBytes) {
    result.error = storage::PasswordDialogModel::kTooShort;
  } else if (cp932->size() > storage::kMaxPasswordBytes) {
    result.error = msg::kPasswordTooLong;
  } else {
    result.value = std::move(*cp932);
  }
  return result;
}

}  // namespace kibako::cli
