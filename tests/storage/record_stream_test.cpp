// The record stream: header bytes as written, the parse state machine, keyword hashes, and the
// stored form of editor lines.
#include "storage/record_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/index_entry_layout.h"

namespace kibako::storage {
namespace {

using namespace std::string_literals;

DataRecord SampleRecord() {
  DataRecord r;
  r.keywords[0] = "key1";
  r.keywords[2] = "k3";  // slot 2 empty: written without a gap
  r.keywordCount = 3;
  r.fileName = "a.txt";
  r.title = "T";
  r.wrapWidth = 72;
  r.tabWidth = 4;
  r.registrant = "me";
  r.created = "2026/01/02 03:04:05";
  r.updated = "2026/01/02 03:04:06";
  r.attachments = "*Nx.png";
  return r;
}

TEST(RecordStreamTest, HeaderIsWrittenInTheFormatsOrder) {
  const std::string expected = "\x00key1\x00k3\x01" "a.txt\x02T\x03\x48\x0e\x05me\x06"
                               "2026/01/02 03:04:05\x07" "2026/01/02 03:04:06\x08*Nx.png\x04"s;
  EXPECT_EQ(SerializeHeader(SampleRecord()), expected);
}

TEST(RecordStreamTest, HeaderRoundTrips) {
  DataRecord in = SampleRecord();
  DataRecord out;
  size_t used = 0;
  const std::string stream = SerializeHeader(in) + "body";
  ASSERT_TRUE(ParseHeaderBytes(stream, &out, &used));
  EXPECT_EQ(used, stream.size() - 4);
  EXPECT_EQ(out.keywordCount, 2);
  EXPECT_EQ(out.keywords[0], "key1");
  EXPECT_EQ(out.keywords[1], "k3");
  EXPECT_EQ(out.title, "T");
  EXPECT_EQ(out.fileName, "a.txt");
  EXPECT_EQ(out.wrapWidth, 72);
  EXPECT_EQ(out.tabWidth, 4);
  EXPECT_EQ(out.registrant, "me");
  EXPECT_EQ(out.attachments, "*Nx.png");
}

TEST(RecordStreamTest, LayoutBytesReadBackByTheFormatsRules) {
  struct Case {
    std::string layout;  // the bytes after code 0x03 ("" = no layout field)
    uint16_t wrap;
    uint16_t tab;
  };
  const std::vector<Case> cases = {
      {"", 76, 8},
      {"\x50", 80, 8},        // no tab byte
      {"\x50\x0a", 80, 1},    // 10 - 10 = 0 becomes 1
      {"\x50\x09", 80, 16},   // 9 - 10 wraps to 255, above 16
      {"\x50\x1b", 80, 16},   // 27 - 10 = 17
      {"\x50\x1a", 80, 16},
      {"\x50\x0b\x0c", 80, 1},  // only the first tab byte counts
  };
  for (const auto& c : cases) {
    std::string stream = "\x00k\x01\x02t"s;
    if (!c.layout.empty()) stream += "\x03" + c.layout;
    stream += "\x04";
    DataRecord r;
    ASSERT_TRUE(ParseHeaderBytes(stream, &r));
    EXPECT_EQ(r.wrapWidth, c.wrap) << c.layout.size();
    EXPECT_EQ(r.tabWidth, c.tab) << c.layout.size();
  }
}

TEST(RecordStreamTest, KeywordStateMachine) {
  struct Case {
    std::string stream;
    std::vector<std::string> keywords;
  };
  const std::vector<Case> cases = {
      {"\x00" "a\x00" "b\x01\x04"s, {"a", "b"}},
      {"\x00\x00" "a\x01\x04"s, {"a"}},              // an empty keyword takes no slot
      {"\x00" "a\x05" "me\x04"s, {}},                // a keyword pending at 0x05 is dropped
      {"xyz\x00" "a\x02t\x04"s, {"a"}},              // bytes before the first code are ignored
      {"\x00" "a\x03\x50\x0e\x00" "b\x02\x04"s, {"a", "b"}},
  };
  for (const auto& c : cases) {
    DataRecord r;
    ASSERT_TRUE(ParseHeaderBytes(c.stream, &r));
    ASSERT_EQ(r.keywordCount, static_cast<int>(c.keywords.size())) << c.stream;
    for (size_t i = 0; i < c.keywords.size(); ++i) EXPECT_EQ(r.keywords[i], c.keywords[i]);
  }
}

TEST(RecordStreamTest, DamagedHeadersNeverOverrunTheKeywordSlots) {
  std::string stream;
  for (int i = 0; i < 40; ++i) stream += "\x00k"s + std::to_string(i);
  stream += "\x01\x04"s;
  DataRecord r;
  ASSERT_TRUE(ParseHeaderBytes(stream, &r));
  EXPECT_EQ(r.keywordCount, kKeywordSlots);
  EXPECT_EQ(r.keywords[27], "k27");
  DataRecord unterminated;
  EXPECT_FALSE(ParseHeaderBytes("\x00" "abc\x01"s, &unterminated));
}

TEST(RecordStreamTest, WrittenHeadersNeverHoldBytesThatReadAsCodes) {
  // A wrap width of 5..8 would be a field code; control bytes inside fields likewise.
  for (uint16_t wrap : {0, 5, 8, 9, 300}) {
    DataRecord r;
    r.keywords[0] = "a\x02" "b";
    r.keywordCount = 1;
    r.title = "t\x04t";
    r.wrapWidth = wrap;
    r.tabWidth = 40;
    const std::string header = SerializeHeader(r);
    DataRecord back;
    size_t used = 0;
    ASSERT_TRUE(ParseHeaderBytes(header, &back, &used));
    EXPECT_EQ(used, header.size());
    EXPECT_EQ(back.keywords[0], "ab");
    EXPECT_EQ(back.title, "tt");
    EXPECT_GE(back.wrapWidth, 9);
    EXPECT_EQ(back.tabWidth, 16);
  }
}

TEST(KeywordHashTest, HashesTheFirstFourBytesWithoutSpaces) {
  struct Case {
    std::string keyword;
    uint16_t hash;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"abcd", 0xA836},
      {"a b c d e", 0xA836},   // spaces removed, then four bytes
      {"abcdefgh", 0xA836},
      {"1234", 0xD789},
      {"   ", 0xA442},         // nothing would remain: hashed as it is
      {"ABV{", 1},             // CRC 0 is stored as 1
  };
  for (const auto& c : cases) EXPECT_EQ(KeywordHash(c.keyword), c.hash) << c.keyword;
}

TEST(StoredBodyTest, LinesAreStoredWithCrLfAndWithoutFillers) {
  const std::vector<std::string> lines = {
      "a\t\x01\x01" "b\r",   // TAB with its fillers, hard line end
      "soft ",               // soft-wrapped: continues on the next line
      "wrap\n",              // a line end made by the soft-CR command
      "x\x01y",              // a stray 0x01 is dropped too
  };
  VectorLineSource source(lines);
  EXPECT_EQ(StoredBodyFromLines(source), "a\tb\r\nsoft wrap\r\nxy");
}

TEST(StoredBodyTest, SplitsPlainTextAtEveryKindOfLineEnd) {
  const auto lines = SplitTextIntoLines("a\r\nb\nc\rd");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "a\r");
  EXPECT_EQ(lines[2], "c\r");
  EXPECT_EQ(lines[3], "d");
}

}  // namespace
}  // namespace kibako::storage
