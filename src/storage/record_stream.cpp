// Header serialisation and parsing of the record stream.
#include "storage/record_stream.h"

#include <algorithm>

namespace kibako::storage {
namespace {

// Only bytes above 0x08 are copied, so the value "a\x03b" is written as "ab". The code byte itself
// opens the field even when the value is empty.
void AppendField(uint8_t code, std::string_view value, std::string* out) {
  out->push_back(static_cast<char>(code));
  for (char c : value) {
    if (static_cast<uint8_t>(c) > kCodeAttachments) out->push_back(c);
  }
}

}  // namespace

// Fields go out in a fixed order: non-empty keywords, file name, title, the layout code with its
// two raw bytes, registrant, created, updated, attachments, then 0x04. Empty keywords are skipped
// because the parser would not count them anyway.
std::string SerializeHeader(const DataRecord& record) {
  std::string out;
  out.reserve(256);
  for (const std::string& keyword : record.keywords) {
    if (!keyword.empty()) AppendField(kCodeKeyword, keyword, &out);
  }
  AppendField(kCodeFileName, record.fileName, &out);
  AppendField(kCodeTitle, record.title, &out);
  out.push_back(static_cast<char>(kCodeLayout));
  // A wrap width of 0 becomes the default and 300 becomes 255. A tab width of 4 is stored as 14
  // and 40 as 26, so both layout bytes stay above 0x08.
  uint16_t wrap = record.wrapWidth == 0 ? kDefaultWrapWidth : record.wrapWidth;
  wrap = std::clamp<uint16_t>(wrap, kMinStoredWrapWidth, 255);
  const uint16_t tab = std::clamp<uint16_t>(record.tabWidth, 1, 16);
  out.push_back(static_cast<char>(wrap));
  out.push_back(static_cast<char>(tab + 10));
  AppendField(kCodeRegistrant, record.registrant, &out);
  AppendField(kCodeCreated, record.created, &out);
  AppendField(kCodeUpdated, record.updated, &out);
  AppendField(kCodeAttachments, record.attachments, &out);
  out.push_back(static_cast<char>(kCodeEndOfHeader));
  return out;
}

// Flags and signature survive the reset. wrapWidth 0 marks that no layout byte has been read yet,
// which Feed relies on to take the first layout byte as the wrap width.
HeaderParser::HeaderParser(DataRecord* record) : record_(record) {
  const uint16_t flags = record->flags;
  const TextSignature signature = record->signature;
  *record = DataRecord{};
  record->flags = flags;
  record->signature = signature;
  record->wrapWidth = 0;
  record->tabWidth = 0;
}

// An empty keyword is written into the slot but does not advance the count, so the next keyword
// overwrites it.
void HeaderParser::StoreKeyword() {
  // Slots past the 28th do not exist; a damaged stream with more keywords loses the extras.
  if (record_->keywordCount < kKeywordSlots) {
    record_->keywords[record_->keywordCount] = keyword_;
    if (!keyword_.empty()) ++record_->keywordCount;
  }
  keyword_.clear();
}

size_t HeaderParser::Feed(const uint8_t* data, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = data[i];
    // Any byte from 0x00 to 0x08 is a code. A pending keyword is stored when a keyword, file name,
    // title or layout code follows it, but one followed directly by 0x05..0x08 is lost.
    if (b <= kCodeAttachments) {
      switch (b) {
        case kCodeKeyword:
          StoreKeyword();
          field_ = kCodeKeyword;
          break;
        case kCodeFileName:
        case kCodeTitle:
        case kCodeLayout:
          if (!keyword_.empty()) StoreKeyword();
          field_ = b;
          break;
        case kCodeEndOfHeader:
          // The returned count includes the end code itself, and the bytes after it, the body, are
          // left unread.
          Finish();
          return i + 1;
        default:  // 0x05..0x08: a pending keyword is dropped
          keyword_.clear();
          field_ = b;
          break;
      }
      continue;
    }
    const char c = static_cast<char>(b);
    switch (field_) {
      case kCodeKeyword: keyword_ += c; break;
      case kCodeFileName: record_->fileName += c; break;
      case kCodeTitle: record_->title += c; break;
      case kCodeLayout:
        // The first layout byte is the wrap width, nonzero because it is stored as 9..255. Every
        // later layout byte goes to tabHolder, and Finish uses only its first byte.
        if (record_->wrapWidth == 0) {
          record_->wrapWidth = b;
          record_->tabHolder.clear();
        } else {
          record_->tabHolder += c;
        }
        break;
      case kCodeRegistrant: record_->registrant += c; break;
      case kCodeCreated: record_->created += c; break;
      case kCodeUpdated: record_->updated += c; break;
      case kCodeAttachments: record_->attachments += c; break;
      default: break;  // bytes before the first code are ignored
    }
  }
  return n;
}

void HeaderParser::Finish() {
  done_ = true;
  if (record_->wrapWidth == 0) record_->wrapWidth = kDefaultWrapWidth;
  if (record_->tabHolder.empty()) {
    record_->tabWidth = kDefaultTabWidth;
  } else {
    // The stored byte is the tab width plus 10; the subtraction wraps like a byte.
    unsigned t = (static_cast<uint8_t>(record_->tabHolder[0]) - 10u) & 0xFFu;
    // A stored 14 gives 4. A stored 9 wraps to 255 and is clamped to 16, and a stored 10 gives 0
    // and becomes 1.
    if (t > 16) t = 16;
    if (t == 0) t = 1;
    record_->tabWidth = static_cast<uint16_t>(t);
  }
}

// When the stream ends before 0x04, *headerLength is the whole stream size and false is returned,
// while the fields read so far stay filled in.
bool ParseHeaderBytes(std::string_view stream, DataRecord* record, size_t* headerLength) {
  HeaderParser parser(record);
  const size_t used = parser.Feed(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
  if (headerLength) *headerLength = used;
  return parser.done();
}

// Only the last byte is taken as the line end: "ab\r" is stored as "ab\r\n", and a line with no
// final CR or LF gets no CR LF.
void AppendStoredLine(std::string_view line, std::string* out) {
  size_t end = line.size();
  bool lineEnd = false;
  if (end > 0 && (line[end - 1] == '\r' || line[end - 1] == '\n')) {
    lineEnd = true;
    --end;
  }
  for (size_t i = 0; i < end; ++i) {
    if (line[i] != '\x01') out->push_back(line[i]);
  }
  if (lineEnd) out->append("\r\n");
}

std::string StoredBodyFromLines(LineSource& lines) {
  std::string body;
  std::string_view line;
  while (lines.Next(&line)) AppendStoredLine(line, &body);
  return body;
}

// "a\r\nb\n" gives "a\r" and "b\r", and "a\nb" gives "a\r" and "b". Empty text gives no lines, and
// "\n\n" gives two lines that are each a lone CR.
std::vector<std::string> SplitTextIntoLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      current += '\r';
      lines.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

}  // namespace kibako::storage
