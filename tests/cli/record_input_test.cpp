// Checks and conversions of what the user types into record fields.
#include "cli/record_input.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/cp932.h"

namespace kibako::cli {
namespace {

using platform::Cp932Literal;

TEST(KeywordToStoredTest, DateAndPlainKeywords) {
  const std::string kanji32 = "漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字";
  struct Case {
    std::string argument;
    std::optional<std::string> stored;  // nullopt: refused
  };
  // "@" plus eight digits must be a real date from 0001 to 9999, with century leap rules; it is
  // stored as an ESC byte followed by the digits. "@@" stores a literal leading "@". Empty text, a
  // tab, an ESC byte, characters outside CP932, or more than 64 CP932 bytes are refused.
  const std::vector<Case> cases = {
      {"@20240229", "\x1B" "20240229"},
      {"@00010101", "\x1B" "00010101"},
      {"@99991231", "\x1B" "99991231"},
      {"@20000229", "\x1B" "20000229"},
      {"@20230229", std::nullopt},  // not a leap year
      {"@19000229", std::nullopt},  // a century that is not a leap year
      {"@20241301", std::nullopt},
      {"@20240431", std::nullopt},
      {"@20240100", std::nullopt},
      {"@00000101", std::nullopt},
      {"@2024011", std::nullopt},
      {"@202401011", std::nullopt},
      {"@2024O101", std::nullopt},
      {"@", std::nullopt},
      {"@@20240101", "@20240101"},
      {"@@", "@"},
      {"索引", Cp932Literal("索引")},
      {"a b", "a b"},
      {"", std::nullopt},
      {"tab\there", std::nullopt},
      {"esc\x1B" "20240101", std::nullopt},
      {"한", std::nullopt},
      {std::string(64, 'k'), std::string(64, 'k')},
      {std::string(65, 'k'), std::nullopt},
      {kanji32, Cp932Literal(kanji32)},  // 64 bytes
      {kanji32 + "a", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const Converted r = KeywordToStored(c.argument);
    if (c.stored) {
      EXPECT_TRUE(r.ok()) << r.error;
      EXPECT_EQ(r.value, *c.stored);
    } else {
      // Every refusal must carry a message.
      EXPECT_FALSE(r.ok());
      EXPECT_FALSE(r.error.empty());
    }
  }
}

TEST(FieldToCp932Test, NamesTheRefusedCharacter) {
  // The third argument limits length; with 0, a 200-byte value still passes. Errors name the
  // field, the refused character and its code point, a control character, or invalid UTF-8.
  EXPECT_EQ(FieldToCp932("aかb", "表題", 64).value, Cp932Literal("aかb"));
  EXPECT_EQ(FieldToCp932("x한y", "表題", 64).error, "表題に CP932 で表せない文字「한」(U+D55C) があります");
  EXPECT_EQ(FieldToCp932("x😀", "登録者", 0).error, "登録者に CP932 で表せない文字「😀」(U+1F600) があります");
  EXPECT_EQ(FieldToCp932("a\nb", "表題", 64).error, "表題に使えない制御文字 (U+000A) があります");
  EXPECT_EQ(FieldToCp932("\xFF", "表題", 64).error, "表題が UTF-8 のテキストではありません");
  EXPECT_EQ(FieldToCp932(std::string(200, 'u'), "登録者", 0).value.size(), 200u);
}

TEST(BodyToStoredTest, LineEndsBecomeCrLf) {
  struct Case {
    std::string utf8;
    std::string stored;
  };
  // CR, LF and CRLF each become CRLF. A leading BOM is dropped, while tabs and half-width kana are
  // kept.
  const std::vector<Case> cases = {
      {"", ""},
      {"a", "a"},
      {"a\n", "a\r\n"},
      {"a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd"},
      {"\n\n", "\r\n\r\n"},
      {"\xEF\xBB\xBF" "あ\n", Cp932Literal("あ") + "\r\n"},
      {"タブ\tと半角ｶﾅ", Cp932Literal("タブ\tと半角ｶﾅ")},
      {"表\n", Cp932Literal("表") + "\r\n"},  // 0x955C: its trail byte is a backslash
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const Converted r = BodyToStored(c.utf8);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value, c.stored);
  }
}

TEST(BodyToStoredTest, RefusesWhatCannotBeStored) {
  EXPECT_EQ(BodyToStored("一\r\n二\r三\n한").error, "本文の 4 行目に CP932 で表せない文字「한」(U+D55C) があります");
  EXPECT_EQ(BodyToStored(std::string("a\0b", 3)).error, "本文に使えない制御文字 (U+0000) があります");
  EXPECT_EQ(BodyToStored("a\x01" "b").error, "本文に使えない制御文字 (U+0001) があります");
  EXPECT_EQ(BodyToStored("ok\xC3(").error, "本文が UTF-8 のテキストではありません");
}

TEST(FileNameToStoredTest, LossyAndCutWithoutSplittingACharacter) {
  // Characters that cannot be stored, control characters included, become '_'. The name is cut at
  // 255 bytes without splitting a character: "x" plus 127 double-byte characters is 1 + 254 = 255
  // bytes, while without the "x" a 128th character would make 256, so the name stops at 254.
  EXPECT_EQ(FileNameToStored("データ.bin"), Cp932Literal("データ.bin"));
  EXPECT_EQ(FileNameToStored("한.pdf"), "_.pdf");
  EXPECT_EQ(FileNameToStored("a\x01" "b"), "a_b");
  std::string longName = "x";
  for (int i = 0; i < 200; ++i) longName += "あ";
  const std::string stored = FileNameToStored(longName);
  EXPECT_EQ(stored.size(), 255u);  // "x" + 127 double-byte characters
  EXPECT_EQ(stored, "x" + Cp932Literal(longName.substr(1, 127 * 3)));
  const std::string evenName = FileNameToStored(longName.substr(1));
  EXPECT_EQ(evenName.size(), 254u);
}

TEST(LocalTimeTextTest, NineteenCharacters) {
  // The digits depend on the local time zone, so only the length and the separator positions are
  // checked.
  const std::string t = LocalTimeText(0);
  ASSERT_EQ(t.size(), 19u);
  EXPECT_EQ(t[4], '/');
  EXPECT_EQ(t[10], ' ');
  EXPECT_EQ(t[13], ':');
}

}  // namespace
}  // namespace kibako::cli
