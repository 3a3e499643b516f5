// Tests of building a search condition from the dialog, the stored last keys, and key preparation.
#include <gtest/gtest.h>

#include "search/data_search.h"
#include "search/search_condition.h"
#include "search/search_keys.h"
#include "search/text_signature_builder.h"
#include "storage/index_entry_layout.h"
#include "data_search_fixture.h"

namespace kibako::search {
namespace {

using testing::Sj;

// Checks how dialog input becomes a SearchCondition and how PrepareSearchKeys then shapes it. Each
// BuildCase row sets dialog fields, button states, method, target and the required-count item,
// then gives the compacted keys, key types, flags and required count that BuildSearchCondition
// must produce. StoreSearchKeys and LoadSearchKeys are tested as a round trip and against stored
// values that do not fit. Conditions made by Condition skip the dialog, so PrepareSearchKeys is
// tested alone on date cutting, dot patterns, case folding, reordering by type, hashes and
// features. ContainsKey is checked to match only at character starts.
struct BuildCase {
  const char* name;
  std::vector<std::pair<int, std::string>> keys;  // field index, text
  std::vector<std::pair<int, int>> states;         // field index, button state
  int method;
  int target;
  int required;
  bool hasFoundSet;
  uint32_t flags;
  std::vector<std::string> expectedKeys;
  std::vector<int> expectedTypes;
  uint16_t requiredMatches;
};

TEST(SearchConditionTest, BuildsFromDialogInput) {
  // Button state 0 gives type 4, state 1 gives type 1 and state 2 gives type 2. Methods 0, 1 and 2
  // map to fast, normal and full text, and targets 0, 1 and 2 map to all, narrow and add. In the
  // first row, fields 0, 3 and 13 are compacted in order to keys 0..2 with types {4,1,4}. In the
  // capped row, required item 14 meets only two ordinary keys, because c is type 2, so
  // requiredMatches is 2. With no ordinary key it is 0.
  const BuildCase cases[] = {
      {"empty keys are removed in order", {{0, "a"}, {3, "b"}, {13, "c"}}, {{3, 1}}, 0, 0, 1, true,
       kMethodFast | kTargetAll, {"a", "b", "c"}, {4, 1, 4}, 1},
      {"methods and targets", {{0, "a"}}, {}, 2, 1, 1, true, kMethodFullText | kTargetNarrow, {"a"}, {4}, 1},
      {"add target", {{0, "a"}}, {}, 1, 2, 1, true, kMethodNormal | kTargetAdd, {"a"}, {4}, 1},
      {"no found set forces all", {{0, "a"}}, {}, 1, 2, 1, false, kMethodNormal | kTargetAll, {"a"}, {4}, 1},
      {"item 0 means at least one", {{0, "a"}, {1, "b"}}, {}, 0, 0, 0, true, kMethodFast | kTargetAll,
       {"a", "b"}, {4, 4}, 1},
      {"required capped by ordinary keys", {{0, "a"}, {1, "b"}, {2, "c"}}, {{2, 2}}, 0, 0, 14, true,
       kMethodFast | kTargetAll, {"a", "b", "c"}, {4, 4, 2}, 2},
      {"no ordinary key requires none", {{0, "a"}, {1, "b"}}, {{0, 1}, {1, 2}}, 0, 0, 5, true,
       kMethodFast | kTargetAll, {"a", "b"}, {1, 2}, 0},
      {"all keys empty", {}, {}, 0, 0, 1, true, kMethodFast | kTargetAll, {}, {}, 0},
      {"date display form converted", {{0, "日付2024年03月00日"}}, {}, 0, 0, 1, true,
       kMethodFast | kTargetAll, {"\x1B" "20240300"}, {4}, 1},
  };
  for (const BuildCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    SearchDialogInput in;
    // Fields not listed stay empty, so every row also checks that empty fields are dropped.
    for (const auto& [i, text] : tc.keys) in.keys[i] = Sj(text);
    for (const auto& [i, state] : tc.states) in.buttonStates[i] = state;
    in.method = tc.method;
    in.target = tc.target;
    in.requiredIndex = tc.required;
    // Without a found set the add target falls back to all, as the fourth row shows.
    const SearchCondition c = BuildSearchCondition(in, tc.hasFoundSet);
    EXPECT_EQ(c.flags, tc.flags);
    ASSERT_EQ(c.keyCount, tc.expectedKeys.size());
    for (size_t i = 0; i < tc.expectedKeys.size(); ++i) {
      EXPECT_EQ(c.keys[i], Sj(tc.expectedKeys[i]));
      EXPECT_EQ(c.keyTypes[i], tc.expectedTypes[i]);
    }
    // Slots after keyCount must be empty, not left holding dropped fields.
    for (size_t i = tc.expectedKeys.size(); i < kMaxKeys; ++i) EXPECT_TRUE(c.keys[i].empty());
    EXPECT_EQ(c.requiredMatches, tc.requiredMatches);
    // The hit limit is the same for every row, whatever the input.
    EXPECT_EQ(c.maxHits, 32766);
  }
}

TEST(SearchConditionTest, StoredKeysRoundTripAndToleratesOddValues) {
  SearchDialogInput in;
  in.keys[0] = "abc";
  in.keys[2] = Sj("表");
  in.buttonStates[2] = 2;
  in.method = 2;
  in.target = 1;
  in.requiredIndex = 3;
  in.caseSensitive = false;
  in.strict = false;
  // Each stored key is its text, a comma and its button state, and an empty field stays empty with
  // no suffix. nKeys takes requiredIndex, sType takes the method and dType the target. exact and
  // dstCase are 0 here because strict and caseSensitive are false.
  const SearchKeysValues v = StoreSearchKeys(in);
  EXPECT_EQ(v.keys[0], "abc,0");
  EXPECT_EQ(v.keys[1], "");
  EXPECT_EQ(v.keys[2], Sj("表") + ",2");
  EXPECT_EQ(v.nKeys, 3);
  EXPECT_EQ(v.exact, 0);
  EXPECT_EQ(v.dstCase, 0);
  EXPECT_EQ(v.sType, 2);
  EXPECT_EQ(v.dType, 1);
  // Loading must restore every field, so for this input storing and loading lose nothing.
  const SearchDialogInput back = LoadSearchKeys(v);
  EXPECT_EQ(back.keys, in.keys);
  EXPECT_EQ(back.buttonStates, in.buttonStates);
  EXPECT_EQ(back.method, 2);
  EXPECT_EQ(back.target, 1);
  EXPECT_EQ(back.requiredIndex, 3);
  EXPECT_FALSE(back.caseSensitive);
  EXPECT_FALSE(back.strict);

  // A key with no comma is kept whole, and so is one whose suffix 7 is not a button state; that
  // key gets state 0. nKeys 99 falls back to item 1, and sType -1 and dType 5 fall back to 0.
  SearchKeysValues odd;
  odd.keys[0] = "no suffix";
  odd.keys[1] = "x,7";
  odd.nKeys = 99;
  odd.sType = -1;
  odd.dType = 5;
  const SearchDialogInput o = LoadSearchKeys(odd);
  EXPECT_EQ(o.keys[0], "no suffix");
  EXPECT_EQ(o.keys[1], "x,7");
  EXPECT_EQ(o.buttonStates[1], 0);
  EXPECT_EQ(o.requiredIndex, 1);
  EXPECT_EQ(o.method, 0);
  EXPECT_EQ(o.target, 0);
}

TEST(SearchConditionTest, DateDisplayFormsConvertBothWays) {
  // Only a two-digit month and day convert, so the one-digit month form comes back unchanged. A
  // key too short for a full date displays as itself.
  EXPECT_EQ(DateKeyFromDisplay(Sj("日付2024年01月15日")), "\x1B" "20240115");
  EXPECT_EQ(DisplayOfDateKey("\x1B" "20240115"), Sj("日付2024年01月15日"));
  EXPECT_EQ(DateKeyFromDisplay(Sj("日付2024年1月15日")), Sj("日付2024年1月15日"));
  EXPECT_EQ(DisplayOfDateKey("\x1B" "2024"), "\x1B" "2024");
}

// Builds a condition directly with each key's type given and requiredMatches 1, so
// PrepareSearchKeys sees exactly these keys.
SearchCondition Condition(uint32_t flags, std::vector<std::pair<std::string, int>> keys,
                          bool caseSensitive = true) {
  SearchCondition c;
  c.flags = flags;
  c.caseSensitive = caseSensitive ? 1 : 0;
  for (const auto& [k, t] : keys) {
    c.keys[c.keyCount] = k;
    c.keyTypes[c.keyCount] = t;
    ++c.keyCount;
  }
  c.requiredMatches = 1;
  return c;
}

TEST(SearchKeysTest, DateKeysAreCutToMonthOrYear) {
  SearchCondition c = Condition(kMethodFast | kTargetAll,
                                {{"\x1B" "20240315", 4}, {"\x1B" "20240300", 4}, {"\x1B" "20240000", 4},
                                 {"\x1B" "20240015", 4}});
  // A day of 00 drops the day and leaves year and month. Month and day both 00 leave only the
  // year.
  PrepareSearchKeys(c);
  EXPECT_EQ(c.keys[0], "\x1B" "20240315");
  EXPECT_EQ(c.keys[1], "\x1B" "202403");
  EXPECT_EQ(c.keys[2], "\x1B" "2024");
  EXPECT_EQ(c.keys[3], "\x1B" "20240015");  // only a day of 00 starts the cut
}

TEST(SearchKeysTest, PatternModeAndDots) {
  SearchCondition on = Condition(kMethodNormal | kTargetAll, {{".a.c", 4}, {"..b", 4}, {"x", 4}});
  // A key with a single leading dot turns pattern mode on. Each key that starts with a dot then
  // loses one dot, so "..b" becomes ".b".
  PrepareSearchKeys(on);
  EXPECT_TRUE(on.patternMode);
  EXPECT_EQ(on.keys[0], "a.c");
  EXPECT_EQ(on.keys[1], ".b");
  EXPECT_EQ(on.keys[2], "x");

  SearchCondition off = Condition(kMethodNormal | kTargetAll, {{"..b", 4}, {"x.", 4}});
  // No key here starts with a single dot, so pattern mode stays off and the keys keep their dots.
  PrepareSearchKeys(off);
  EXPECT_FALSE(off.patternMode);
  EXPECT_EQ(off.keys[0], "..b");
}

TEST(SearchKeysTest, CaseFolding) {
  // Double-byte characters, including one whose trail byte is 'a' (0x61), stay as they are.
  const std::string kanji = Sj("ア");  // 0x83 0x41
  const std::string trailA = "\x83\x61";
  SearchCondition c = Condition(kMethodNormal | kTargetAll, {{"ab" + kanji + trailA, 4}}, false);
  // Folding upper-cases ASCII letters but skips the trail byte of each double-byte character,
  // which is why 0x83 0x61 stays as it is.
  PrepareSearchKeys(c);
  EXPECT_EQ(c.keys[0], "AB" + kanji + trailA);
  EXPECT_TRUE(c.foldCase);

  SearchCondition noLetter = Condition(kMethodNormal | kTargetAll, {{Sj("表題") + "12", 4}}, false);
  // With no ASCII letter in the key, foldCase stays false even though the search ignores case.
  PrepareSearchKeys(noLetter);
  EXPECT_FALSE(noLetter.foldCase);

  SearchCondition fast = Condition(kMethodFast | kTargetAll, {{"ab", 4}}, false);
  // Neither the fast method nor a case-sensitive condition folds the key.
  PrepareSearchKeys(fast);
  EXPECT_EQ(fast.keys[0], "ab");
  EXPECT_FALSE(fast.foldCase);

  SearchCondition sensitive = Condition(kMethodFullText | kTargetAll, {{"ab", 4}}, true);
  PrepareSearchKeys(sensitive);
  EXPECT_EQ(sensitive.keys[0], "ab");
  EXPECT_FALSE(sensitive.foldCase);
}

TEST(SearchKeysTest, StableReorderByTypeWithCountsAndHashes) {
  SearchCondition c = Condition(kMethodFullText | kTargetAll,
                                {{"o1", 4}, {"n1", 2}, {"p1", 1}, {"o2", 4}, {"p2", 1}, {"n2", 2}});
  c.requiredMatches = 2;
  // Keys are reordered stably, type 1 first, then 2, then 4, and each group keeps its input order.
  // keyHash is recomputed for the new positions. Each type has two keys, and requiredMatches 2
  // fits within the two ordinary keys, so it is kept.
  PrepareSearchKeys(c);
  const std::vector<std::string> order = {"p1", "p2", "n1", "n2", "o1", "o2"};
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(c.keys[i], order[i]) << i;
    EXPECT_EQ(c.keyHash[i], storage::KeywordHash(order[i]));
  }
  EXPECT_EQ(c.keyTypes[0], 1);
  EXPECT_EQ(c.keyTypes[2], 2);
  EXPECT_EQ(c.keyTypes[4], 4);
  EXPECT_EQ(c.countPriority, 2);
  EXPECT_EQ(c.countNegative, 2);
  EXPECT_EQ(c.countOrdinary, 2);
  EXPECT_EQ(c.requiredMatches, 2);
  // The slot just past keyCount gets no hash.
  EXPECT_EQ(c.keyHash[6], 0);
}

TEST(SearchKeysTest, KeyFeaturesAreTheCharactersAndPairsOfTheFoldedKey) {
  SearchCondition c = Condition(kMethodFullText | kTargetAll, {{Sj("Aが"), 4}});
  // A full-text condition gets features for each key.
  PrepareSearchKeys(c);
  // Folded: "a", "ｶ", "ﾞ": three characters and two pairs.
  const std::string folded = FoldText(Sj("Aが"));
  ASSERT_EQ(folded, "a" + Sj("ｶﾞ"));
  std::vector<int> expected = {FeatureHash("a"), FeatureHash(folded.substr(0, 2)), FeatureHash(folded.substr(1, 1)),
                               FeatureHash(folded.substr(1, 2)), FeatureHash(folded.substr(2, 1))};
  std::sort(expected.begin(), expected.end());
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  // Features are compared as sets: duplicates are removed on the expected side, and the order in
  // keyFeatures is not checked.
  std::vector<int> got(c.keyFeatures[0].begin(), c.keyFeatures[0].begin() + c.keyFeatureCount[0]);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
  // Every feature of a key is set in the signature of a text that holds it.
  const storage::TextSignature sig = BuildSignature(Sj("xxAがyy"));
  for (int bit : got) EXPECT_TRUE(sig.Test(bit));

  SearchCondition normal = Condition(kMethodNormal | kTargetAll, {{"abc", 4}});
  PrepareSearchKeys(normal);
  // The normal method computes no features.
  EXPECT_EQ(normal.keyFeatureCount[0], 0);

  std::array<uint16_t, kMaxKeyFeatures> many{};
  uint16_t count = 0;
  std::string longKey;
  for (int i = 0; i < 64; ++i) longKey += Sj("あいうえおかきくけこ").substr((i % 10) * 2, 2);
  // The key repeats ten characters over 64 bytes. However many distinct characters and pairs that
  // gives, the count must stay within kMaxKeyFeatures.
  ComputeKeyFeatures(longKey.substr(0, 64), &many, &count);
  EXPECT_LE(count, kMaxKeyFeatures);
}

TEST(ContainsKeyTest, NeverMatchesFromATrailByte) {
  // "ア" is 0x83 0x41: the key "A" (0x41) occurs only as its trail byte.
  EXPECT_FALSE(ContainsKey(Sj("アイ"), "A"));
  EXPECT_TRUE(ContainsKey(Sj("アイ") + "A", "A"));
  // A key starting with a byte that is a trail byte before, a lead byte later.
  const std::string text = "\x88\x9F\x9F\x41";  // 亜 (0x889F) then 0x9F41
  // 0x9F 0x9F starts at byte 1, the trail byte of the first character, so it is skipped. 0x9F 0x41
  // starts at byte 2, where a character starts.
  EXPECT_FALSE(ContainsKey(text, "\x9F\x9F"));
  EXPECT_TRUE(ContainsKey(text, "\x9F\x41"));
  EXPECT_TRUE(ContainsKey("abc", "bc"));
  // A key longer than the text never matches.
  EXPECT_FALSE(ContainsKey("ab", "abc"));
}

}  // namespace
}  // namespace kibako::search
