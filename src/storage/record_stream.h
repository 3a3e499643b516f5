// The record byte stream: field codes, header serialisation, the header parser, and the body
// bytes of a text record as they are stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/data_record.h"

namespace kibako::storage {

// Field codes of the stream; every byte from 0x09 up is data of the field last opened.
enum FieldCode : uint8_t {
  kCodeKeyword = 0x00,
  kCodeFileName = 0x01,
  kCodeTitle = 0x02,
  kCodeLayout = 0x03,
  kCodeEndOfHeader = 0x04,
  kCodeRegistrant = 0x05,
  kCodeCreated = 0x06,
  kCodeUpdated = 0x07,
  kCodeAttachments = 0x08,
};

// The smallest layout byte that cannot be read back as a field code.
inline constexpr uint16_t kMinStoredWrapWidth = 9;

// The header part of a record's stream, ending with code 0x04. Bytes 0x00..0x08 inside a field
// would be read back as codes and are left out; a wrap width is written as 9..255 (0 as 76) and a
// tab width as 1..16, so the layout bytes can never be taken for codes either.
std::string SerializeHeader(const DataRecord& record);

// The header parse state machine. Feed it the used bytes of a chain's blocks in order until
// done(); it fills every header field of the record it was given. Flags and signature are left
// to the caller.
class HeaderParser {
 public:
  explicit HeaderParser(DataRecord* record);

  // Consumes bytes up to and including the end-of-header code; returns how many it consumed.
  size_t Feed(const uint8_t* data, size_t n);
  bool done() const { return done_; }

 private:
  void StoreKeyword();
  void Finish();

  DataRecord* record_;
  std::string keyword_;
  int field_ = -1;  // none until the first code
  bool done_ = false;
};

// Parses a header from one contiguous stream (the used bytes of a chain concatenated). Returns
// false when the stream ends before the end-of-header code. *headerLength, when given, receives
// the number of bytes up to and including that code.
bool ParseHeaderBytes(std::string_view stream, DataRecord* record, size_t* headerLength = nullptr);

// A sequence of editor lines, read once from front to back.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // Sets *line to the next line and returns true, or returns false at the end.
  virtual bool Next(std::string_view* line) = 0;
};

class VectorLineSource final : public LineSource {
 public:
  explicit VectorLineSource(const std::vector<std::string>& lines) : lines_(lines) {}
  bool Next(std::string_view* line) override {
    if (i_ >= lines_.size()) return false;
    *line = lines_[i_++];
    return true;
  }

 private:
  const std::vector<std::string>& lines_;
  size_t i_ = 0;
};

// Appends a line's stored form: tab fillers (0x01) dropped, a line end (CR or LF as the last
// byte) written as CR LF, every other byte as it is.
void AppendStoredLine(std::string_view line, std::string* out);

// The stored body of a text record: every line's stored form in order.
std::string StoredBodyFromLines(LineSource& lines);

// Splits plain text into editor-style lines: each line ends in CR (a hard line end) except a
// last line without a line end. CR LF, a lone LF and a lone CR all end a line.
std::vector<std::string> SplitTextIntoLines(std::string_view text);

}  // namespace kibako::storage
