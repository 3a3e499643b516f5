// Fuzz target: the record header parser. Any byte stream parses without harm; fed in two pieces
// (as a chain's blocks feed it) it gives the same record; and a parsed header, serialised and
// parsed again, keeps every field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "storage/data_record.h"
#include "storage/record_stream.h"

namespace {

using kibako::storage::DataRecord;

bool SameFields(const DataRecord& a, const DataRecord& b) {
  // The tab holder is the raw layout byte as read; only the tab width taken from it is kept.
  return a.title == b.title && a.keywords == b.keywords && a.keywordCount == b.keywordCount &&
         a.fileName == b.fileName && a.wrapWidth == b.wrapWidth && a.tabWidth == b.tabWidth &&
         a.registrant == b.registrant && a.created == b.created && a.updated == b.updated &&
         a.attachments == b.attachments;
}

bool FieldsAreStorable(const DataRecord& r) {
  auto clean = [](const std::string& s) {
    for (char c : s) {
      if (static_cast<uint8_t>(c) <= kibako::storage::kCodeAttachments) return false;
    }
    return true;
  };
  for (const std::string& k : r.keywords) {
    if (!clean(k)) return false;
  }
  return clean(r.title) && clean(r.fileName) && clean(r.registrant) && clean(r.created) &&
         clean(r.updated) && clean(r.attachments);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kibako::storage;
  const std::string_view stream(reinterpret_cast<const char*>(data), size);

  DataRecord whole;
  size_t headerLength = 0;
  const bool complete = ParseHeaderBytes(stream, &whole, &headerLength);
  FUZZ_CHECK(headerLength <= size, "the parser consumed more than it was given");
  FUZZ_CHECK(whole.keywordCount >= 0 && whole.keywordCount <= kKeywordSlots, "keyword count out of range");
  for (int i = whole.keywordCount; i < kKeywordSlots; ++i) {
    FUZZ_CHECK(whole.keywords[i].empty(), "a keyword past the keyword count");
  }

  // The same bytes in two pieces, split where the first byte says.
  const size_t split = size == 0 ? 0 : data[0] % (size + 1);
  DataRecord pieces;
  HeaderParser parser(&pieces);
  size_t consumed = parser.Feed(data, split);
  if (!parser.done()) consumed += parser.Feed(data + split, size - split);
  FUZZ_CHECK(parser.done() == complete, "a split stream ends differently");
  FUZZ_CHECK(consumed == headerLength, "a split stream consumes a different length");
  FUZZ_CHECK(SameFields(whole, pieces), "a split stream gives another record");

  if (!complete) return 0;
  FUZZ_CHECK(whole.wrapWidth >= kMinStoredWrapWidth && whole.wrapWidth <= 255, "wrap width out of range");
  FUZZ_CHECK(whole.tabWidth >= 1 && whole.tabWidth <= 16, "tab width out of range");
  FUZZ_CHECK(FieldsAreStorable(whole), "a parsed field holds a field code");

  const std::string serialised = SerializeHeader(whole);
  DataRecord again;
  size_t againLength = 0;
  FUZZ_CHECK(ParseHeaderBytes(serialised, &again, &againLength), "a serialised header does not parse");
  FUZZ_CHECK(againLength == serialised.size(), "a serialised header ends before its end code");
  FUZZ_CHECK(SameFields(whole, again), "serialising and parsing changed a field");
  FUZZ_CHECK(SerializeHeader(again) == serialised, "serialising is not stable");
  return 0;
}
