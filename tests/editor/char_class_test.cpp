// Tests of the character classes and of the deleted-character ring.
#include "editor/char_class.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/deleted_char_ring.h"
#include "editor_test_util.h"

namespace kibako::editor {
namespace {

using test_util::Cp;

// Besides letters, the ASCII symbols _ - ! / : @ count as alpha while [ and ~ do not; お and ご get
// a class apart from hiragana, ー is katakana and 「 falls with kanji.
TEST(CharClassTest, ClassesOfCharacters) {
  struct Case {
    std::string character;
    int expected;
  };
  // Each case is a CP932 string and its class; a string that is not exactly one character, empty
  // or longer, is kClassNotAChar, and among control bytes \x01 is blank while \x02 is another
  // single-byte character.
  const Case cases[] = {
      {"", kClassNotAChar},
      {"abc", kClassNotAChar},
      {"\r", kClassLineEnd},
      {"\n", kClassLineEnd},
      {" ", kClassBlank},
      {"\t", kClassBlank},
      {"\x01", kClassBlank},
      {Cp("　"), kClassBlank},
      {"0", kClassDigit},
      {"9", kClassDigit},
      {"A", kClassAlpha},
      {"z", kClassAlpha},
      {"_", kClassAlpha},
      {"-", kClassAlpha},
      {"!", kClassAlpha},
      {"/", kClassAlpha},
      {":", kClassAlpha},
      {"@", kClassAlpha},
      {"[", kClassOtherSingle},
      {"~", kClassOtherSingle},
      {"\x02", kClassOtherSingle},
      {"\xA1", kClassHalfKana},
      {Cp("ｱ"), kClassHalfKana},
      {"\xDF", kClassHalfKana},
      {"\xA0", kClassOtherSingle},
      {Cp("０"), kClassWideDigit},
      {Cp("９"), kClassWideDigit},
      {Cp("Ａ"), kClassWideAlpha},
      {Cp("ｚ"), kClassWideAlpha},
      {Cp("ぁ"), kClassHiragana},
      {Cp("ん"), kClassHiragana},
      {Cp("お"), kClassHonorific},
      {Cp("ご"), kClassHonorific},
      {Cp("ァ"), kClassKatakana},
      {Cp("ヶ"), kClassKatakana},
      {Cp("ー"), kClassKatakana},
      {Cp("漢"), kClassKanji},
      {Cp("「"), kClassKanji},
      {Cp("、"), kClassPunctuation},
      {Cp("。"), kClassPunctuation},
      {Cp("，"), kClassPunctuation},
      {Cp("．"), kClassPunctuation},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharClass(c.character), c.expected) << test_util::Notation(c.character);
  }
}

// Offsets are bytes: お starts at 1 and 客 at 3 since each takes two, \r sits at 5, and offset 6,
// past the end, is not a character.
TEST(CharClassTest, ClassAtAPositionReadsTheWholeCharacter) {
  const std::string line = Cp("aお客") + "\r";
  EXPECT_EQ(CharClassAt(line, 0), kClassAlpha);
  EXPECT_EQ(CharClassAt(line, 1), kClassHonorific);
  EXPECT_EQ(CharClassAt(line, 3), kClassKanji);
  EXPECT_EQ(CharClassAt(line, 5), kClassLineEnd);
  EXPECT_EQ(CharClassAt(line, 6), kClassNotAChar);
}

// The ring pops the newest character first and counts bytes, 2 + 1 + 2 = 5 here; popping an empty
// ring gives an empty string.
TEST(DeletedCharRingTest, PopsNewestFirstAndKeepsDoubleByteCharactersWhole) {
  DeletedCharRing ring;
  EXPECT_EQ(ring.Pop(), "");
  ring.Push(Cp("あ"));
  ring.Push("b");
  ring.Push(Cp("い"));
  EXPECT_EQ(ring.ByteCount(), 5u);
  EXPECT_EQ(ring.Pop(), Cp("い"));
  EXPECT_EQ(ring.Pop(), "b");
  EXPECT_EQ(ring.Pop(), Cp("あ"));
  EXPECT_TRUE(ring.IsEmpty());
}

TEST(DeletedCharRingTest, WhenFullTheOldestCharacterGoesWhole) {
  DeletedCharRing ring;
  ring.Push(Cp("あ"));  // the oldest: must leave whole, never as a lone byte
  for (int i = 0; i < 1021; ++i) ring.Push("x");
  // Two bytes of あ plus 1021 x's fill the ring at 1023 bytes.
  EXPECT_EQ(ring.ByteCount(), 1023u);
  ring.Push("y");  // needs room: "あ" goes
  // The one byte for y evicts both bytes of あ, leaving 1021 + 1 = 1022.
  EXPECT_EQ(ring.ByteCount(), 1022u);
  std::string popped;
  std::string last;
  while (!ring.IsEmpty()) last = ring.Pop(), popped += last;
  // Popping newest first, the last character out is the oldest survivor, an x.
  EXPECT_EQ(last, "x");
  EXPECT_EQ(popped.size(), 1022u);
  // The byte search finds nothing, so no part of あ was left behind.
  EXPECT_EQ(popped.find('\x82'), std::string::npos);
}

}  // namespace
}  // namespace kibako::editor
