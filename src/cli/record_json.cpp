// JSON and readable forms of records.
#include "cli/record_json.h"

#include <algorithm>

#include "platform/byte_kind.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "storage/attachment_list.h"

namespace kibako::cli {

using platform::Cp932ToUtf8;

namespace {

// The count is clamped before indexing: a negative keywordCount yields an empty list, and a count
// above kKeywordSlots is cut to kKeywordSlots, so the loop never reads past the keywords array.
std::vector<std::string> KeywordsForDisplay(const storage::DataRecord& record) {
  std::vector<std::string> out;
  const int n = record.keywordCount < 0 ? 0 : std::min<int>(record.keywordCount, storage::kKeywordSlots);
  for (int i = 0; i < n; ++i) out.push_back(KeywordForDisplay(record.keywords[i]));
  return out;
}

// The separator goes only between parts: an empty vector gives "", and one part comes back without
// any separator.
std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) out += separator;
    out += parts[i];
  }
  return out;
}

// The Japanese counterpart of RecordKind for RecordText, decided in the same order: the text flag
// is tested first, so a record flagged as text is labelled text whatever its encryption flag says.
std::string_view KindLabel(const storage::DataRecord& record) {
  if (record.IsText()) return "テキスト";
  return record.IsEncrypted() ? "暗号化" : "バイナリ";
}

}  // namespace

std::string DumpJson(const Json& json) {
  return json.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string_view RecordKind(const storage::DataRecord& record) {
  if (record.IsText()) return "text";
  return record.IsEncrypted() ? "encrypted" : "binary";
}

std::string KeywordForDisplay(std::string_view stored) {
  // ESC comes before the '@' test: the ESC is dropped and "@" put in front, so ESC plus eight
  // digits shows as "@" and the same digits.
  if (!stored.empty() && stored[0] == '\x1B') return "@" + Cp932ToUtf8(stored.substr(1));
  // A stored "@abc" shows as "@@abc", which the argument parsers turn back into the plain keyword
  // "@abc", not a date.
  if (!stored.empty() && stored[0] == '@') return "@" + Cp932ToUtf8(stored);
  return Cp932ToUtf8(stored);
}

std::vector<Attachment> ParseAttachments(std::string_view list) {
  std::vector<Attachment> out;
  for (const storage::AttachmentEntry& e : storage::ParseAttachmentList(list)) {
    // An entry that is not a folder file counts as a link; the name stays CP932 and callers decode
    // it.
    out.push_back(Attachment{!e.IsFolderFile(), e.name});
  }
  return out;
}

std::string DecodeStoredBody(std::string_view stored) {
  const std::string utf8 = Cp932ToUtf8(stored);
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    // A CR is skipped only when an LF follows it, so CR LF becomes LF and a lone CR is kept.
    // Testing single bytes is enough because CR and LF never occur inside a multibyte UTF-8
    // sequence.
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    out += utf8[i];
  }
  return out;
}

// Keys are added in the order of the JSON output, because ordered_json keeps insertion order. A
// null body leaves out the "body" key entirely.
Json RecordJson(uint16_t number, bool deleted, const storage::DataRecord& record, const std::string* body) {
  Json j;
  j["number"] = number;
  j["deleted"] = deleted;
  j["kind"] = RecordKind(record);
  j["title"] = Cp932ToUtf8(record.title);
  j["keywords"] = KeywordsForDisplay(record);
  j["fileName"] = Cp932ToUtf8(record.fileName);
  j["wrapWidth"] = record.wrapWidth;
  j["tabWidth"] = record.tabWidth;
  j["registrant"] = Cp932ToUtf8(record.registrant);
  j["created"] = Cp932ToUtf8(record.created);
  j["updated"] = Cp932ToUtf8(record.updated);
  Json attachments = Json::array();
  for (const Attachment& a : ParseAttachments(record.attachments)) {
    attachments.push_back(Json{{"kind", a.isLink ? "link" : "file"}, {"name", Cp932ToUtf8(a.name)}});
  }
  j["attachments"] = std::move(attachments);
  if (body) j["body"] = DecodeStoredBody(*body);
  return j;
}

std::string RecordText(uint16_t number, bool deleted, const storage::DataRecord& record,
                       const std::string* body) {
  std::string out = platform::Printf("番号: %u\n", number);
  if (deleted) out += "状態: <削除>\n";
  out += "種類: " + std::string(KindLabel(record)) + "\n";
  out += "表題: " + Cp932ToUtf8(record.title) + "\n";
  out += "索引: " + Join(KeywordsForDisplay(record), ", ") + "\n";
  out += "ファイル名: " + Cp932ToUtf8(record.fileName) + "\n";
  out += platform::Printf("折り返し: %u\nタブ: %u\n", record.wrapWidth, record.tabWidth);
  out += "登録者: " + Cp932ToUtf8(record.registrant) + "\n";
  out += "作成: " + Cp932ToUtf8(record.created) + "\n";
  out += "更新: " + Cp932ToUtf8(record.updated) + "\n";
  for (const Attachment& a : ParseAttachments(record.attachments)) {
    out += std::string(a.isLink ? "リンク: " : "添付: ") + Cp932ToUtf8(a.name) + "\n";
  }
  if (body) {
    out += "\n" + DecodeStoredBody(*body);
    // The header lines already end in '\n', so this only looks at the body's end: a body without a
    // final line end gets one, and an empty body leaves the separating "\n" as the last character.
    if (!out.empty() && out.back() != '\n') out += '\n';
  }
  return out;
}

std::string ListLine(uint16_t number, bool deleted, const storage::DataRecord& record) {
  std::string out = platform::Printf("%5u ", number);
  if (deleted) out += "<削除> ";
  out += Cp932ToUtf8(record.title);
  // A record without keywords shows "[]".
  out += " [" + Join(KeywordsForDisplay(record), ", ") + "]";
  return out;
}

}  // namespace kibako::cli
