// Tests of CP932 folding, the feature hash, tag stripping and record/query signatures.
#include "search/text_signature_builder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_kind.h"

namespace kibako::search {
namespace {

using storage::DataRecord;
using storage::TextSignature;

// A signature with exactly the bits of the given features.
TextSignature SignatureOf(std::initializer_list<std::string_view> features) {
  TextSignature signature;
  for (std::string_view f : features) signature.Set(FeatureHash(f));
  return signature;
}

// Every double-byte character lead:first..lead:last, in code order.
std::string CodeRange(int lead, int first, int last) {
  std::string text;
  for (int trail = first; trail <= last; ++trail) {
    text += static_cast<char>(lead);
    text += static_cast<char>(trail);
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// FoldText

struct FoldCase {
  const char* name;
  std::string input;
  std::string expected;
};

class FoldTextTest : public testing::TestWithParam<FoldCase> {};

TEST_P(FoldTextTest, Folds) { EXPECT_EQ(FoldText(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, FoldTextTest,
    testing::Values(
        FoldCase{"AsciiUpperCase", "AZaz09 !~", "azaz09 !~"},
        // Ａ Ｚ ａ ｚ ０ ９
        FoldCase{"FullWidthLatin", "\x82\x60\x82\x79\x82\x81\x82\x9A\x82\x4F\x82\x58", "azaz09"},
        // ＠ and ［ sit just outside the full-width letter ranges
        FoldCase{"FullWidthNeighbours", "\x81\x97\x81\x6D", "\x81\x97\x81\x6D"},
        // あ ア -> ｱｱ
        FoldCase{"PlainKana", "\x82\xA0\x83\x41", "\xB1\xB1"},
        // が ガ -> ｶﾞｶﾞ
        FoldCase{"VoicedKana", "\x82\xAA\x83\x4B", "\xB6\xDE\xB6\xDE"},
        // ぱ パ -> ﾊﾟﾊﾟ
        FoldCase{"SemiVoicedKana", "\x82\xCF\x83\x70", "\xCA\xDF\xCA\xDF"},
        // づ ヅ ヴ -> ﾂﾞﾂﾞｳﾞ
        FoldCase{"VoicedTsuAndVu", "\x82\xC3\x83\x64\x83\x94", "\xC2\xDE\xC2\xDE\xB3\xDE"},
        // ぁ っ ゃ ァ ッ ャ -> ｧｯｬｧｯｬ
        FoldCase{"SmallKana", "\x82\x9F\x82\xC1\x82\xE1\x83\x40\x83\x62\x83\x83",
                 "\xA7\xAF\xAC\xA7\xAF\xAC"},
        // ミ (0x837E) and ム (0x8380) on either side of the empty code -> ﾐﾑ
        FoldCase{"KatakanaAroundEmptyCode", "\x83\x7E\x83\x80", "\xD0\xD1"},
        // 0x837F holds no kana and becomes a space
        FoldCase{"EmptyKatakanaCode", "x\x83\x7Fy", "x y"},
        // ゎ ゐ ゑ -> ヮ ヰ ヱ
        FoldCase{"HiraganaWithoutHalfWidth", "\x82\xEC\x82\xEE\x82\xEF", "\x83\x8E\x83\x90\x83\x91"},
        // ヮ ヰ ヱ ヵ ヶ stay
        FoldCase{"KatakanaWithoutHalfWidth", "\x83\x8E\x83\x90\x83\x91\x83\x95\x83\x96",
                 "\x83\x8E\x83\x90\x83\x91\x83\x95\x83\x96"},
        // ー 漢 ｶﾞ ｰ stay
        FoldCase{"OtherCharactersStay", "\x81\x5B\x8A\xBF\xB6\xDE\xB0", "\x81\x5B\x8A\xBF\xB6\xDE\xB0"},
        // 晦 鎧 end in trail bytes 'A' and 'Z', which are never lower-cased
        FoldCase{"TrailBytesAreNotLetters", "\x8A\x41\x8A\x5A" "A", "\x8A\x41\x8A\x5A" "a"},
        // ア is 0x83 'A': it becomes ｱ, never 0x83 'a'
        FoldCase{"KatakanaTrailIsNotLetter", "\x83\x41", "\xB1"},
        // A lead byte before a byte that is no trail still takes it: 0x82 'A' is one character
        FoldCase{"LeadBeforeAsciiTakesIt", "\x82" "AB", "\x82" "Ab"},
        FoldCase{"LoneLeadByteAtEnd", "A\x82", "a\x82"},
        FoldCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<FoldCase>& info) { return info.param.name; });

// The whole hiragana block; the expected bytes were checked against an independent conversion
// (half-width forms normalised back to full-width) rather than derived from the table under test.
TEST(FoldTextBlockTest, HiraganaBlock) {
  const std::string expected =
      "\xA7\xB1\xA8\xB2\xA9\xB3\xAA\xB4\xAB\xB5"                                  // ｧｱｨｲｩｳｪｴｫｵ
      "\xB6\xB6\xDE\xB7\xB7\xDE\xB8\xB8\xDE\xB9\xB9\xDE\xBA\xBA\xDE"              // ｶｶﾞｷｷﾞｸｸﾞｹｹﾞｺｺﾞ
      "\xBB\xBB\xDE\xBC\xBC\xDE\xBD\xBD\xDE\xBE\xBE\xDE\xBF\xBF\xDE"              // ｻｻﾞｼｼﾞｽｽﾞｾｾﾞｿｿﾞ
      "\xC0\xC0\xDE\xC1\xC1\xDE\xAF\xC2\xC2\xDE\xC3\xC3\xDE\xC4\xC4\xDE"          // ﾀﾀﾞﾁﾁﾞｯﾂﾂﾞﾃﾃﾞﾄﾄﾞ
      "\xC5\xC6\xC7\xC8\xC9"                                                      // ﾅﾆﾇﾈﾉ
      "\xCA\xCA\xDE\xCA\xDF\xCB\xCB\xDE\xCB\xDF\xCC\xCC\xDE\xCC\xDF"              // ﾊﾊﾞﾊﾟﾋﾋﾞﾋﾟﾌﾌﾞﾌﾟ
      "\xCD\xCD\xDE\xCD\xDF\xCE\xCE\xDE\xCE\xDF"                                  // ﾍﾍﾞﾍﾟﾎﾎﾞﾎﾟ
      "\xCF\xD0\xD1\xD2\xD3"                                                      // ﾏﾐﾑﾒﾓ
      "\xAC\xD4\xAD\xD5\xAE\xD6"                                                  // ｬﾔｭﾕｮﾖ
      "\xD7\xD8\xD9\xDA\xDB"                                                      // ﾗﾘﾙﾚﾛ
      "\x83\x8E\xDC\x83\x90\x83\x91\xA6\xDD";                                     // ヮﾜヰヱｦﾝ
  EXPECT_EQ(FoldText(CodeRange(0x82, 0x9F, 0xF1)), expected);
}

// The katakana block folds like the hiragana block, apart from the empty code between ミ and ム
// and the three katakana that have no hiragana.
TEST(FoldTextBlockTest, KatakanaBlockMatchesHiragana) {
  const std::string hiragana = FoldText(CodeRange(0x82, 0x9F, 0xF1));
  const size_t afterMi = hiragana.find('\xD0') + 1;  // ﾐ
  const std::string expected = hiragana.substr(0, afterMi) + " " + hiragana.substr(afterMi) +
                               "\xB3\xDE\x83\x95\x83\x96";  // ｳﾞヵヶ
  EXPECT_EQ(FoldText(CodeRange(0x83, 0x40, 0x96)), expected);
}

TEST(FoldTextBlockTest, AppendFoldedTextKeepsWhatIsThere) {
  std::string out = "ab";
  AppendFoldedText(out, "C\x82\xAA");  // C が
  EXPECT_EQ(out, "abc\xB6\xDE");
}

// ---------------------------------------------------------------------------------------------
// FeatureHash

struct HashCase {
  const char* name;
  std::string input;
  int expected;
};

class FeatureHashTest : public testing::TestWithParam<HashCase> {};

TEST_P(FeatureHashTest, MatchesHandComputedValue) {
  EXPECT_EQ(FeatureHash(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeatureHashTest,
    testing::Values(
        HashCase{"OneAsciiByte", "a", 97},
        // ｱ is 0xB1 = -79
        HashCase{"OneNegativeByte", "\xB1", 79},
        // 97 + ((98*3 + 1) * 97 + 98) = 28810; 28810 - 2*12288 = 4234
        HashCase{"TwoAsciiBytes", "ab", 4234},
        // 1 + ((-1*3 + 1) * 1 + -1) = -2
        HashCase{"NegativeSum", "\x01\xFF", 2},
        // あ = -126, -96: -126 + ((-96*3 + 1) * -126 + -96) = 35940; 35940 - 2*12288 = 11364
        HashCase{"DoubleByteCharacter", "\x82\xA0", 11364},
        // あい = -126, -96, -126, -94: 35940 + ((-126*3 + 1) * -96 + -126)
        //   + ((-94*3 + 1) * -126 + -94) = 35940 + 36066 + 35312 = 107318; minus 8*12288 = 9014
        HashCase{"TwoDoubleByteCharacters", "\x82\xA0\x82\xA2", 9014}),
    [](const testing::TestParamInfo<HashCase>& info) { return info.param.name; });

TEST(FeatureHashRangeTest, EveryOneAndTwoByteInputIsABit) {
  for (int a = 0; a < 256; ++a) {
    for (int b = -1; b < 256; ++b) {
      std::string s(1, static_cast<char>(a));
      if (b >= 0) s += static_cast<char>(b);
      const int bit = FeatureHash(s);
      ASSERT_GE(bit, 0) << a << " " << b;
      ASSERT_LT(bit, TextSignature::kBits) << a << " " << b;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// BuildSignature

TEST(BuildSignatureTest, SetsEachCharacterAndEachAdjacentPair) {
  // a 漢 b, then a lone lead byte at the end that counts as a character of its own
  EXPECT_EQ(BuildSignature("a\x8A\xBF" "b\x82"),
            SignatureOf({"a", "\x8A\xBF", "b", "\x82", "a\x8A\xBF", "\x8A\xBF" "b", "b\x82"}));
  // 漢字: the pair of two double-byte characters hashes all four bytes
  EXPECT_EQ(BuildSignature("\x8A\xBF\x8E\x9A"), SignatureOf({"\x8A\xBF", "\x8E\x9A", "\x8A\xBF\x8E\x9A"}));
}

TEST(BuildSignatureTest, HashesTheFoldedText) {
  // A ア folds to a ｱ
  EXPECT_EQ(BuildSignature("A\x83\x41"), SignatureOf({"a", "\xB1", "a\xB1"}));
  // ガ folds to two characters ｶ ﾞ, which form a pair
  EXPECT_EQ(BuildSignature("\x83\x4B"), SignatureOf({"\xB6", "\xDE", "\xB6\xDE"}));
}

TEST(BuildSignatureTest, EmptyTextHasNoBits) {
  const TextSignature empty = BuildSignature("");
  EXPECT_TRUE(empty.IsZero());
  EXPECT_EQ(BitCount(empty), 0);
  EXPECT_EQ(Similarity(empty, BuildSignature("abc")), 0);
}

TEST(BuildSignatureTest, SpellingsThatFoldAlikeGiveOneSignature) {
  const std::vector<std::vector<std::string>> groups = {
      {"\x82\x60\x82\x61\x82\x62", "abc", "ABC", "\x82\x81\x82\x82\x82\x83", "aBc"},  // ＡＢＣ ａｂｃ
      {"\x83\x4A\x83\x69", "\x82\xA9\x82\xC8", "\xB6\xC5", "\x83\x4A\x82\xC8"},        // カナ かな ｶﾅ カな
      {"\x83\x4B\x83\x70", "\x82\xAA\x82\xCF", "\xB6\xDE\xCA\xDF"},                    // ガパ がぱ ｶﾞﾊﾟ
      {"\x82\x50\x82\x51", "12"},                                                      // １２
  };
  for (const auto& group : groups) {
    const TextSignature first = BuildSignature(group[0]);
    EXPECT_FALSE(first.IsZero());
    for (size_t i = 1; i < group.size(); ++i) EXPECT_EQ(BuildSignature(group[i]), first) << group[i];
  }
}

// ---------------------------------------------------------------------------------------------
// StripMarkupTags and IsHtmlFileName

struct StripCase {
  const char* name;
  std::string input;
  std::string expected;
};

class StripMarkupTagsTest : public testing::TestWithParam<StripCase> {};

TEST_P(StripMarkupTagsTest, Strips) {
  std::string text = GetParam().input;
  StripMarkupTags(text);
  EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StripMarkupTagsTest,
    testing::Values(StripCase{"OneTag", "a<b>c", "ac"},
                    StripCase{"SeveralTags", "<p>x</p><br>y", "xy"},
                    StripCase{"UnterminatedTagRunsToEnd", "ab<c d", "ab"},
                    StripCase{"LoneClosingBracketStays", "a>b", "a>b"},
                    StripCase{"OpeningBracketInsideTagIsTagText", "<<a>b", "b"},
                    // 0x82 '<' is one double-byte character, so no tag starts there
                    StripCase{"TrailOpeningBracketIsText", "\x82<b>", "\x82<b>"},
                    // inside the tag 0x82 '>' is one character; the tag ends at the next '>'
                    StripCase{"TrailClosingBracketInsideTag", "<\x82>x>y", "y"},
                    // ア<i>イ: kana around a tag survive whole
                    StripCase{"KanaAroundTag", "\x83\x41<i>\x83\x43", "\x83\x41\x83\x43"},
                    StripCase{"LeadByteAtEndInsideTag", "a<\x82", "a"},
                    StripCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<StripCase>& info) { return info.param.name; });

TEST(IsHtmlFileNameTest, RecognisesHtmExtensionsInAnyCase) {
  struct Case {
    std::string name;
    bool html;
  };
  const std::vector<Case> cases = {
      {"page.htm", true},        {"page.html", true},     {"PAGE.HTML", true},  {"a.HtM", true},
      {".htm", true},            {"page.html.bak", false}, {"page.xhtml", false}, {"page.txt", false},
      {"htm", false},            {"page.htmx", false},     {"", false},
      // 0x82 '.' is one double-byte character, so there is no extension
      {"a\x82.htm", false},      {"\x82\xA0.htm", true},  // あ.htm
  };
  for (const Case& c : cases) EXPECT_EQ(IsHtmlFileName(c.name), c.html) << c.name;
}

// ---------------------------------------------------------------------------------------------
// BuildRecordSignature

class RecordSignatureTest : public testing::Test {
 protected:
  // The spaces that the 28 keyword slots add when all of them are empty.
  static std::string EmptySlots(int count) { return std::string(count, ' '); }

  DataRecord record_;
};

TEST_F(RecordSignatureTest, JoinsBodyTitleAndEveryKeywordSlot) {
  record_.title = "T";
  record_.AddKeyword("K1");
  record_.AddKeyword("");
  record_.AddKeyword("K3");
  EXPECT_EQ(BuildRecordSignature("body", record_), BuildSignature("body T K1  K3" + EmptySlots(25)));
}

TEST_F(RecordSignatureTest, EmptySlotBetweenKeywordsAddsItsSpace) {
  record_.title = "T";
  std::string text = "body T";
  for (int slot = 0; slot < storage::kKeywordSlots; ++slot) {
    const std::string keyword = slot == 1 ? "" : "k";
    record_.AddKeyword(keyword);
    text += " " + keyword;
  }
  ASSERT_NE(text.find("k  k"), std::string::npos);
  const TextSignature signature = BuildRecordSignature("body", record_);
  EXPECT_EQ(signature, BuildSignature(text));
  // Only the empty slot puts two spaces side by side.
  EXPECT_TRUE(signature.Test(FeatureHash("  ")));
}

TEST_F(RecordSignatureTest, EmptyRecordStillHasTheSeparatorSpaces) {
  EXPECT_EQ(BuildRecordSignature("", record_), SignatureOf({" ", "  "}));
}

TEST_F(RecordSignatureTest, LeadByteAtEndOfAPiecePairsWithTheSeparator) {
  record_.title = "\x82\x60";  // Ａ
  // body ends in a lone lead byte, which takes the separating space as its second byte
  EXPECT_EQ(BuildRecordSignature("x\x82", record_), BuildSignature("x\x82 \x82\x60" + EmptySlots(28)));
  EXPECT_TRUE(BuildRecordSignature("x\x82", record_).Test(FeatureHash("\x82 ")));
}

TEST_F(RecordSignatureTest, HtmlRecordDropsTagsButQueryKeepsThem) {
  record_.title = "T";
  record_.fileName = "NOTE.HTML";
  const TextSignature stored = BuildRecordSignature("x<b>y", record_);
  EXPECT_EQ(stored, BuildSignature("xy T" + EmptySlots(28)));
  EXPECT_FALSE(stored.Test(FeatureHash("<")));
  EXPECT_TRUE(stored.Test(FeatureHash("xy")));

  const TextSignature query = BuildSignature("x<b>y");
  EXPECT_TRUE(query.Test(FeatureHash("<")));
  EXPECT_TRUE(query.Test(FeatureHash("<b")));
}

TEST_F(RecordSignatureTest, TagsStayInRecordsThatAreNotHtml) {
  record_.fileName = "note.txt";
  EXPECT_TRUE(BuildRecordSignature("x<b>y", record_).Test(FeatureHash("<b")));
}

TEST_F(RecordSignatureTest, TagIsStrippedAcrossPiecesAfterFolding) {
  record_.fileName = "a.htm";
  record_.title = "C>D";
  // The tag opened in the body closes in the title; the full-width ＜ (0x81 0x83) is no bracket.
  EXPECT_EQ(BuildRecordSignature("\x81\x83" "A<b", record_), BuildSignature("\x81\x83" "ad" + EmptySlots(28)));
}

// The stored signature skips tags during its walk; it must match stripping the folded text first.
TEST_F(RecordSignatureTest, HtmlRecordMatchesStripThenWalk) {
  struct Case {
    std::string body;
    std::string lastKeyword;  // in slot 28, so that the text can end in it
  };
  const std::vector<Case> cases = {
      {"a<b>c", ""},
      {"<p>x</p><br>y", ""},
      {"a<>b<<c>>d", ""},
      {"\x82<b>", ""},      // 0x82 '<' is one character, so no tag opens
      {"<\x82>x>y", ""},    // 0x82 '>' inside the tag does not close it
      {"\x83\x4B<i>\x83\x70", ""},  // ガ<i>パ: the kana fold into two characters each
      {"open<", "still inside"},
      {"x", "<\x82"},       // ends inside a tag on a lone lead byte
      {"x", "y\x82"},       // ends on a lone lead byte outside any tag
      {">", ">"},
  };
  record_.fileName = "page.htm";
  for (const Case& c : cases) {
    record_.keywords[storage::kKeywordSlots - 1] = c.lastKeyword;
    // a space before the empty title, then one before each of the 28 slots
    std::string stripped = FoldText(c.body + " " + EmptySlots(28) + c.lastKeyword);
    StripMarkupTags(stripped);
    EXPECT_EQ(BuildRecordSignature(c.body, record_), BuildSignature(stripped)) << c.body << c.lastKeyword;
  }
}

// ---------------------------------------------------------------------------------------------
// The fast paths against plain definitions, on random byte strings full of lead bytes, brackets
// and foldable characters.

// The walk as defined: characters by the lead-byte rule, each character and each adjacent pair
// hashed from its bytes.
TextSignature WalkByDefinition(std::string_view text) {
  TextSignature signature;
  std::string previous;
  for (size_t i = 0; i < text.size();) {
    const size_t length = platform::IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
    const std::string character(text.substr(i, length));
    signature.Set(FeatureHash(character));
    if (!previous.empty()) signature.Set(FeatureHash(previous + character));
    previous = character;
    i += length;
  }
  return signature;
}

TEST(RandomTextTest, FastPathsAgreeWithDefinitions) {
  const std::string alphabet = "<> Aa\x82\x83\x88\x9F\xE0\xFF\x40\x41\x60\x7F\x8E\x94\xA0\xAA\xB1\xDE\xEC\xF1";
  std::mt19937 random(12345);
  auto randomText = [&] {
    std::string text(random() % 24, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    return text;
  };
  DataRecord html;
  html.fileName = "r.html";
  for (int round = 0; round < 3000; ++round) {
    const std::string body = randomText();
    html.title = randomText();
    html.keywords[5] = randomText();
    html.keywords[storage::kKeywordSlots - 1] = randomText();
    std::string joined = body + " " + html.title;
    for (const std::string& keyword : html.keywords) joined += " " + keyword;
    SCOPED_TRACE(testing::PrintToString(joined));

    const std::string folded = FoldText(joined);
    ASSERT_EQ(FoldText(folded), folded);
    ASSERT_EQ(BuildSignature(joined), WalkByDefinition(folded));

    std::string stripped = folded;
    StripMarkupTags(stripped);
    ASSERT_EQ(BuildRecordSignature(body, html), WalkByDefinition(stripped));
  }
}

// ---------------------------------------------------------------------------------------------
// BitCount and Similarity

TEST(SimilarityTest, CountsBitsInEveryWord) {
  const TextSignature s = [] {
    TextSignature t;
    for (int bit : {0, 31, 32, 5000, TextSignature::kBits - 1}) t.Set(bit);
    return t;
  }();
  EXPECT_EQ(BitCount(s), 5);
  EXPECT_EQ(BitCount(TextSignature{}), 0);
}

TEST(SimilarityTest, IsTheTruncatedShareOfTheFirstSignature) {
  auto bits = [](std::initializer_list<int> list) {
    TextSignature t;
    for (int bit : list) t.Set(bit);
    return t;
  };
  const TextSignature small = bits({1, 2, 3});
  const TextSignature large = bits({1, 2, 3, 40, 500, 6000, 12000});
  struct Case {
    const char* name;
    TextSignature a;
    TextSignature b;
    int expected;
  };
  const std::vector<Case> cases = {
      {"ContainedInSecond", small, large, 100},
      {"ContainsFirst", large, small, 42},  // 3 * 100 / 7 = 42.86, truncated
      {"Disjoint", small, bits({4, 5}), 0},
      {"Itself", large, large, 100},
      {"EmptyFirst", TextSignature{}, large, 0},
      {"EmptySecond", small, TextSignature{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Similarity(c.a, c.b), c.expected) << c.name;
}

}  // namespace
}  // namespace kibako::search
