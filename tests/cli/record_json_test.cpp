// The JSON and readable forms of records.
#include "cli/record_json.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"

namespace kibako::cli {
namespace {

using platform::Cp932Literal;

TEST(ParseAttachmentsTest, SplitsAtSingleByteStarsOnly) {
  // A '*' right after a lead byte is that character's second byte, not a separator.
  const std::string withTrail = "junk*N" + Cp932Literal("メモ") + "\x81*.txt*L/home/a b/c.pdf*X*N";
  // The text before the first '*' is ignored. Each entry is a '*', then a kind letter, then the
  // name. Entries with an empty name still count, including the trailing "*N".
  const auto parsed = ParseAttachments(withTrail);
  ASSERT_EQ(parsed.size(), 4u);
  EXPECT_FALSE(parsed[0].isLink);
  EXPECT_EQ(parsed[0].name, Cp932Literal("メモ") + "\x81*.txt");
  EXPECT_TRUE(parsed[1].isLink);
  EXPECT_EQ(parsed[1].name, "/home/a b/c.pdf");
  EXPECT_FALSE(parsed[2].isLink);  // any letter but L is a folder file
  EXPECT_EQ(parsed[2].name, "");
  EXPECT_EQ(parsed[3].name, "");
  EXPECT_TRUE(ParseAttachments("").empty());
  EXPECT_TRUE(ParseAttachments("no entries").empty());
}

TEST(RecordJsonTest, FieldsAndDisplayForms) {
  storage::DataRecord r;
  r.flags = storage::kEncryptedRecordFlags;
  r.title = Cp932Literal("表題");
  r.AddKeyword("\x1B" "20240101");
  r.AddKeyword("@at");
  r.AddKeyword(Cp932Literal("索引"));
  r.attachments = "*Na.txt*Lb.txt";
  // The ESC-prefixed date keyword shows as "@20240101", and a stored keyword that starts with "@"
  // shows with it doubled. No body argument is given, so there is no "body" key.
  const Json j = RecordJson(7, true, r);
  EXPECT_EQ(j["number"], 7);
  EXPECT_EQ(j["deleted"], true);
  EXPECT_EQ(j["kind"], "encrypted");
  EXPECT_EQ(j["keywords"], Json::array({"@20240101", "@@at", "索引"}));
  EXPECT_EQ(j["attachments"], Json::parse(R"([{"kind":"file","name":"a.txt"},{"kind":"link","name":"b.txt"}])"));
  EXPECT_FALSE(j.contains("body"));

  r.flags = storage::kBinaryRecordFlags;
  EXPECT_EQ(RecordKind(r), "binary");
  r.flags = storage::kTextRecordFlags;
  const std::string body = Cp932Literal("一\r\n二\r三\r\n");
  // Only CRLF becomes LF in the body; a lone CR stays as it is.
  EXPECT_EQ(RecordJson(1, false, r, &body)["body"], "一\n二\r三\n");
  // The number is right-aligned in five columns, followed by the deleted marker, the title and the
  // keywords in their display form.
  EXPECT_EQ(ListLine(12, true, r), "   12 <削除> 表題 [@20240101, @@at, 索引]");
}

TEST(DecodeStoredBodyTest, OnlyCrLfChanges) {
  EXPECT_EQ(DecodeStoredBody(""), "");
  EXPECT_EQ(DecodeStoredBody("a\r\n\r\nb\r"), "a\n\nb\r");
  // A lead byte with no trail byte decodes to U+FFFD.
  EXPECT_EQ(DecodeStoredBody("\x81"), "\xEF\xBF\xBD");  // a lone lead byte
}

TEST(DumpJsonTest, InvalidUtf8DoesNotThrow) {
  Json j;
  j["path"] = std::string("bad\xFF");
  // Invalid UTF-8 is replaced with U+FFFD instead of making the dump throw.
  EXPECT_NE(DumpJson(j).find("bad\xEF\xBF\xBD"), std::string::npos);
}

}  // namespace
}  // namespace kibako::cli
