// CP932 <-> UTF-8 conversion.
#include "platform/cp932.h"

#include <gtest/gtest.h>

namespace kibako::platform {
namespace {

TEST(Cp932Test, RoundTripsJapaneseText) {
  struct Case {
    const char* utf8;
    std::string cp932;
  };
  const Case cases[] = {
      {"編集しないでください", "\x95\xd2\x8f\x57\x82\xb5\x82\xc8\x82\xa2\x82\xc5\x82\xad\x82\xbe\x82\xb3\x82\xa2"},
      {"ｱｲｳ", "\xb1\xb2\xb3"},
      {"～", "\x81\x60"},           // the code page's wave dash
      {"①", "\x87\x40"},           // NEC special row
      {"ABC\r\n", "ABC\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp932(c.utf8).value_or("<none>"), c.cp932) << c.utf8;
    EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
  }
}

TEST(Cp932Test, DuplicateCodesEncodeToTheCodePagesChoice) {
  // "∵" exists at 0x81E6, 0x879A and 0xFA5B; all decode to it and it encodes to 0x81E6.
  EXPECT_EQ(Cp932ToUtf8("\x87\x9a"), "∵");
  EXPECT_EQ(Cp932ToUtf8("\xfa\x5b"), "∵");
  EXPECT_EQ(*Utf8ToCp932("∵"), "\x81\xe6");
}

TEST(Cp932Test, CharactersOutsideTheCodePageAreRefusedOrReplaced) {
  EXPECT_FALSE(Utf8ToCp932("한국어").has_value());
  EXPECT_FALSE(Utf8ToCp932("\xff\xfe").has_value());  // not UTF-8
  EXPECT_EQ(Utf8ToCp932Lossy("a한b"), "a?b");
}

TEST(Cp932Test, UndefinedBytesDecodeToReplacementCharacters) {
  EXPECT_EQ(Cp932ToUtf8("\x80"), "\xef\xbf\xbd");
  // A lead byte whose trail is not valid consumes only itself.
  EXPECT_EQ(Cp932ToUtf8("\x82" "A"), "\xef\xbf\xbd" "A");
  EXPECT_EQ(Cp932ToUtf8("\x82"), "\xef\xbf\xbd");
}

}  // namespace
}  // namespace kibako::platform
