// The key translator: key sequences to commands in both default layouts, the pending first
// stroke, and the state check on the way.
#include "app/key_translator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kibako::app {
namespace {

// A key sequence and what each key of it yields.
struct Sequence {
  // Shown through SCOPED_TRACE, so a failing expectation names the sequence it came from.
  std::string_view what;
  // Paired by index with results: results[i] is what Translate must return for keys[i], and
  // RunSequences asserts both vectors have the same length.
  std::vector<KeyCode> keys;
  std::vector<int> results;
};

// One table in the given default layout and one translator serve every sequence in turn, so a
// stroke left pending by one sequence would change the next one's results; the pending check after
// each sequence guards that.
void RunSequences(KeyLayout layout, const std::vector<Sequence>& sequences) {
  CUmeCmd table;
  table.RestoreDefaults(layout);
  KeyTranslator translator(table);
  // Every sequence runs with a data file open and not reference-only, so commands that need an
  // open file are not refused here.
  const DocumentState state{.dataFileOpen = true};
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.what);
    // ASSERT rather than EXPECT stops this sequence before results[i] could be read past its end.
    ASSERT_EQ(s.keys.size(), s.results.size());
    for (size_t i = 0; i < s.keys.size(); ++i) {
      // "key i" points at the failing stroke, e.g. in "Ctrl+Q Ctrl+R" key 0 must give
      // kStrokePending and key 1 must give 7.
      EXPECT_EQ(translator.Translate(s.keys[i], state), s.results[i]) << "key " << i;
    }
    EXPECT_EQ(translator.pending(), 0u) << "a sequence leaves nothing pending";
  }
}

// Ctrl+Q, Ctrl+K and Ctrl+O start two-stroke commands here; a second stroke that completes no
// binding gives kNoCommand and ends the pending stroke, even when it is bound as a one-stroke key,
// while bare modifier keys give kNoCommand and keep it pending (Ctrl+Q, Ctrl, Shift, Ctrl+C still
// gives 8).
TEST(KeyTranslatorTest, FirstLayout) {
  RunSequences(KeyLayout::First, {
      {"one stroke", {kVkLeft}, {1}},
      {"second binding", {Ctrl('S')}, {1}},
      {"Ctrl+Q Ctrl+R", {Ctrl('Q'), Ctrl('R')}, {kStrokePending, 7}},
      {"Ctrl+R alone", {Ctrl('R')}, {6}},
      {"unbound second stroke is swallowed, then Ctrl+R is one stroke again",
       {Ctrl('Q'), 'Z', Ctrl('R')}, {kStrokePending, kNoCommand, 6}},
      {"a bound one-stroke key as second stroke does not run", {Ctrl('K'), kVkLeft}, {kStrokePending, kNoCommand}},
      {"arrow as second stroke", {Ctrl('Q'), kVkUp}, {kStrokePending, 504}},
      {"Ctrl+K Ctrl+K copies", {Ctrl('K'), Ctrl('K')}, {kStrokePending, 601}},
      {"Ctrl+O Ctrl+W", {Ctrl('O'), Ctrl('W')}, {kStrokePending, 505}},
      {"Shift+Ctrl+P", {Shift(Ctrl('P'))}, {2004}},
      {"Ctrl+JIS backslash", {Ctrl(kVkOem102)}, {1203}},
      {"Shift+Home is the new record", {Shift(kVkHome)}, {707}},
      {"Esc", {kVkEscape}, {3000}},
      {"unbound key", {Ctrl('1')}, {kNoCommand}},
      {"layout 2 only", {Ctrl(kVkHome)}, {kNoCommand}},
      {"modifier keys between the strokes", {Ctrl('Q'), kVkControl, Ctrl(kVkShift), Ctrl('C')},
       {kStrokePending, kNoCommand, kNoCommand, 8}},
  });
}

// In this layout Ctrl+Q is no first stroke, so Ctrl+Q then Ctrl+R gives kNoCommand twice, and one
// command can sit on two keys (303 on both Shift+F3 and Ctrl+L).
TEST(KeyTranslatorTest, WindowsLayout) {
  RunSequences(KeyLayout::Windows, {
      {"Ctrl+Home", {Ctrl(kVkHome)}, {7}},
      {"Ctrl+C copies", {Ctrl('C')}, {601}},
      {"Ctrl+V pastes", {Ctrl('V')}, {603}},
      {"Ctrl+Q is unbound", {Ctrl('Q'), Ctrl('R')}, {kNoCommand, kNoCommand}},
      {"Ctrl+R is unbound", {Ctrl('R')}, {kNoCommand}},
      {"Shift+F3", {Shift(kVkF3)}, {303}},
      {"Ctrl+L", {Ctrl('L')}, {303}},
      {"Ctrl+Enter", {Ctrl(kVkReturn)}, {707}},
      {"Shift+Home selects", {Shift(kVkHome)}, {610}},
      {"Ctrl+M", {Ctrl('M')}, {201}},
  });
}

TEST(KeyTranslatorTest, PendingStrokeShowsItsName) {
  CUmeCmd table;
  KeyTranslator translator(table);
  // No data file is open, yet Ctrl+Q and Ctrl+R are translated, so these keys do not need one.
  const DocumentState state{};
  EXPECT_EQ(translator.PendingName(), "");
  EXPECT_EQ(translator.Translate(Ctrl('Q'), state), kStrokePending);
  EXPECT_EQ(translator.pending(), Ctrl('Q'));
  EXPECT_EQ(translator.PendingName(), "Ctrl+Q");
  // Reset drops the pending Ctrl+Q, so the following Ctrl+R is read as a single stroke and gives 6
  // rather than a two-stroke result.
  translator.Reset();
  EXPECT_EQ(translator.PendingName(), "");
  EXPECT_EQ(translator.Translate(Ctrl('R'), state), 6);
}

TEST(KeyTranslatorTest, StateCheckRefusesWithoutSideEffects) {
  CUmeCmd table;
  KeyTranslator translator(table);
  // Reference-only with a file open: commands whose row lacks the read-only flag are refused,
  // those carrying it pass.
  const DocumentState readOnly{.dataFileOpen = true, .referenceOnly = true};
  EXPECT_EQ(translator.Translate(kVkDelete, readOnly), kNoCommand);   // 一文字削除 lacks R
  // The cursor move is allowed in the reference-only state and gives 1.
  EXPECT_EQ(translator.Translate(kVkLeft, readOnly), 1);
  EXPECT_EQ(translator.Translate(Ctrl(kVkUp), readOnly), 701);        // 前のデータへ has R
  // A two-stroke command refused at its second stroke still ends the pending stroke.
  EXPECT_EQ(translator.Translate(Ctrl('K'), readOnly), kStrokePending);
  EXPECT_EQ(translator.Translate(Ctrl('S'), readOnly), kNoCommand);   // データを保存 lacks R
  // The refused second stroke still leaves nothing pending.
  EXPECT_EQ(translator.pending(), 0u);
  const DocumentState noFile{};
  EXPECT_EQ(translator.Translate(Ctrl(kVkDown), noFile), kNoCommand);  // needs a data file
}

TEST(KeyTranslatorTest, CustomBindingsAreUsed) {
  CUmeCmd table;
  // 文字検索 (list number 36) gets Ctrl+F5 as its second binding instead of 左マージン's key.
  table.SetBinding(RowOf(128, 0), {});
  // RowOf takes a list number and a binding slot; slot 1 is the second binding.
  table.SetBinding(RowOf(36, 1), {Ctrl(kVkF5)});
  KeyTranslator translator(table);
  // The translator reads the changed table, so Ctrl+F5 now gives 302 even with no data file open.
  EXPECT_EQ(translator.Translate(Ctrl(kVkF5), DocumentState{}), 302);
}

}  // namespace
}  // namespace kibako::app
