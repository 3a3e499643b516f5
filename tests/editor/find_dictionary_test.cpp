// Tests of the batch-replace dictionary (parsing a small .ADC fixture, applying it to text) and
// of the find settings in the profile store.
#include <gtest/gtest.h>

#include <string>

#include "editor/dictionary_replace.h"
#include "editor/find_settings.h"
#include "editor_test_util.h"
#include "platform/file.h"
#include "platform/profile_store.h"
#include "support/temp_dir.h"

namespace kibako::editor {
namespace {

using test_util::Cp;

// A dictionary as a file holds it: CP932 lines with CR LF, a LF-only line, a line without a
// comma, an empty line, a line with an empty search string, a replacement holding commas, and
// text after the end-of-file mark.
std::string FixtureBytes() {
  // Five of the lines become pairs. The line without a comma, the empty line and ",orphan" give
  // none, and everything after the 0x1A end mark is dropped, so "after,eof" never appears. The
  // LF-only line parses like the CR LF ones.
  return Cp("木箱,書庫\r\n") + "colour,color\n" + Cp("ソ表,ソ") + "\r\n" + "no comma here\r\n" +
         "\r\n" + ",orphan\r\n" + "a,b,c\r\n" + "last,final" + "\x1A" + "after,eof\r\n";
}

TEST(DictionaryTest, ParsesPairsAtTheFirstComma) {
  const Dictionary d = ParseDictionary(FixtureBytes());
  ASSERT_EQ(d.pairs.size(), 5u);
  EXPECT_EQ(d.pairs[0].search, Cp("木箱"));
  EXPECT_EQ(d.pairs[0].replacement, Cp("書庫"));
  EXPECT_EQ(d.pairs[1].search, "colour");
  EXPECT_EQ(d.pairs[2].search, Cp("ソ表"));  // trail bytes 0x5C stay as they are
  EXPECT_EQ(d.pairs[3].search, "a");
  // Only the first comma splits a line; the rest, commas included, is the replacement.
  EXPECT_EQ(d.pairs[3].replacement, "b,c");
  EXPECT_EQ(d.pairs[4].search, "last");
  // The last pair ends at the end mark rather than at a line end and is still read.
  EXPECT_EQ(d.pairs[4].replacement, "final");
}

TEST(DictionaryTest, ReadsFixtureFileAndRefusesMissingOne) {
  kibako::testing::TempDir dir;
  const std::string path = dir.File("words.ADC");
  kibako::testing::WriteFileBytes(path, FixtureBytes());
  // Reading the file gives the same five pairs as parsing its bytes, while a missing file gives no
  // dictionary at all.
  const std::optional<Dictionary> d = ReadDictionaryFile(platform::FileSystem::Default(), path);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->pairs.size(), 5u);
  EXPECT_FALSE(ReadDictionaryFile(platform::FileSystem::Default(), dir.File("missing.ADC")));
}

// count is what ApplyDictionaryToText returns: the number of replacements over all pairs.
struct ApplyCase {
  const char* name;
  std::string dictionary;  // UTF-8 lines
  std::string text;        // UTF-8
  std::string expected;    // UTF-8
  size_t count;
};

class DictionaryApplyTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(DictionaryApplyTest, ReplacesEveryOccurrence) {
  const ApplyCase& c = GetParam();
  // The text is edited in place through the pointer, then compared with the expected text.
  std::string text = Cp(c.text);
  EXPECT_EQ(ApplyDictionaryToText(ParseDictionary(Cp(c.dictionary)), &text), c.count) << c.name;
  EXPECT_EQ(text, Cp(c.expected)) << c.name;
}

// Pairs apply in order to the text the earlier ones left. In PairsInOrder, "a,b" turns "ab" into
// "bb" (1 replacement), then "b,c" turns that into "cc" (2 more), 3 in all. A deletion pair has an
// empty replacement, and a pair never matches across a line end.
INSTANTIATE_TEST_SUITE_P(
    Cases, DictionaryApplyTest,
    ::testing::Values(
        ApplyCase{"Simple", "木箱,書庫\r\n", "木箱と木箱\r\n木箱", "書庫と書庫\r\n書庫", 3},
        // "ア" is 0x83 0x41: its trail byte is no "A".
        ApplyCase{"NeverFromTrailByte", "A,Z\r\n", "アA", "アZ", 1},
        ApplyCase{"ReplacementNotSearchedAgain", "a,aa\r\n", "aXa", "aaXaa", 2},
        ApplyCase{"PairsInOrder", "a,b\r\nb,c\r\n", "ab", "cc", 3},
        ApplyCase{"NotAcrossLineEnd", "ab,X\r\n", "a\r\nb", "a\r\nb", 0},
        ApplyCase{"Deletion", "x,\r\n", "axbx", "ab", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DictionaryTest, FoundSetChoiceNeedsAFoundSet) {
  // The constructor's flag says whether a found set exists. The edited record stays the default
  // target even when the found set is offered.
  DictionaryOptionsModel without(false);
  EXPECT_TRUE(without.IsEnabled(DictionaryTarget::EditedRecord));
  EXPECT_FALSE(without.IsEnabled(DictionaryTarget::FoundSet));
  DictionaryOptionsModel with(true);
  EXPECT_TRUE(with.IsEnabled(DictionaryTarget::FoundSet));
  EXPECT_EQ(with.target, DictionaryTarget::EditedRecord);
}

// ---------------------------------------------------------------------------------------------
// Settings

TEST(FindSettingsTest, DefaultsRoundTripAndBadValues) {
  kibako::testing::TempDir dir;
  platform::ProfileStore store(dir.path(), "Kibako");
  // An empty store gives the defaults.
  FindSettings s = ReadFindSettings(store);
  EXPECT_EQ(s.direction, SearchDirection::Down);
  EXPECT_FALSE(s.ignoreCase);
  EXPECT_FALSE(s.markIgnoreCase);
  EXPECT_TRUE(s.history.Entries().empty());
  EXPECT_EQ(s.outlineMarkers[0], Cp("●"));
  EXPECT_EQ(s.outlineMarkers[4], Cp("◇"));
  EXPECT_EQ(s.outlineRank, 1);

  s.direction = SearchDirection::Up;
  s.ignoreCase = true;
  s.history.Add(Cp("検索"));
  s.history.Add("abc");
  // Adding an existing entry moves it to the front instead of listing it twice, so the history
  // holds two entries.
  s.history.Add(Cp("検索"));  // moves to the front
  s.outlineMarkers[2] = Cp("■");
  s.outlineRank = 4;
  // Each writer stores its own part, and ReadFindSettings gathers them all back.
  ASSERT_TRUE(WriteSearchOptions(store, s).ok());
  ASSERT_TRUE(WriteOutlineSettings(store, s).ok());
  ASSERT_TRUE(WriteMarkCase(store, true).ok());
  const FindSettings back = ReadFindSettings(store);
  EXPECT_EQ(back.direction, SearchDirection::Up);
  EXPECT_TRUE(back.ignoreCase);
  EXPECT_TRUE(back.markIgnoreCase);
  EXPECT_EQ(back.history.Entries(), (std::vector<std::string>{Cp("検索"), "abc"}));
  EXPECT_EQ(back.outlineMarkers[2], Cp("■"));
  EXPECT_EQ(back.outlineRank, 4);
  // Up is stored as 0 and ignoring case as 1.
  EXPECT_EQ(store.GetInt("FindOpt", "Dir", -1), 0);
  EXPECT_EQ(store.GetInt("FindOpt", "SetUpper", -1), 1);
  EXPECT_EQ(store.GetInt("IchiJump", "Rank", -1), 4);

  // An out-of-range rank of 9 reads back as the default 1.
  ASSERT_TRUE(store.SetInt("IchiJump", "Rank", 9).ok());
  EXPECT_EQ(ReadFindSettings(store).outlineRank, 1);
}

TEST(FindSettingsTest, HistoryKeepsSixteenStorableEntries) {
  StringHistory h;
  // Empty strings and strings holding a CR are not added.
  h.Add("");
  h.Add("a\rb");
  EXPECT_TRUE(h.Entries().empty());
  // Twenty adds keep the newest sixteen, "19" down to "4".
  for (int i = 0; i < 20; ++i) h.Add(std::to_string(i));
  ASSERT_EQ(h.Entries().size(), StringHistory::kMaxEntries);
  EXPECT_EQ(h.Entries().front(), "19");
  EXPECT_EQ(h.Entries().back(), "4");

  kibako::testing::TempDir dir;
  platform::ProfileStore store(dir.path(), "Kibako");
  // The history round-trips through the store unchanged.
  ASSERT_TRUE(WriteHistory(store, "OptSection", "StrHist", h).ok());
  EXPECT_EQ(ReadHistory(store, "OptSection", "StrHist").Entries(), h.Entries());
  // A hand-edited value with duplicates, empty entries and too many entries.
  ASSERT_TRUE(store
                  .SetString("OptSection", "StrHist",
                             "x\n\nx\ny\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15")
                  .ok());
  // Reading drops the empty entry and the repeated "x", which keeps its first place, and cuts the
  // list to the limit.
  const StringHistory read = ReadHistory(store, "OptSection", "StrHist");
  EXPECT_EQ(read.Entries().front(), "x");
  EXPECT_EQ(read.Entries()[1], "y");
  EXPECT_LE(read.Entries().size(), StringHistory::kMaxEntries);
}

}  // namespace
}  // namespace kibako::editor
