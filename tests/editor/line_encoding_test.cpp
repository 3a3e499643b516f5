// Tests of the line encoding: tab fillers at every column and interval, the external form.
#include "editor/line_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "editor_test_util.h"

namespace kibako::editor {
namespace {

using test_util::FromNotation;
using test_util::Notation;

// The count reaches the next multiple of the interval: tab - 1 - column % tab, so column 17 with
// tab 16 gives 16 - 1 - 1 = 14, and an interval of 1 never needs a filler.
TEST(LineEncodingTest, TabReachesTheNextStop) {
  struct Case {
    size_t column;
    int tab;
    int fillers;
  };
  const Case cases[] = {
      {0, 8, 7}, {7, 8, 0}, {8, 8, 7},   {3, 8, 4},   {0, 4, 3},    {2, 4, 1},
      {3, 4, 0}, {5, 1, 0}, {0, 16, 15}, {15, 16, 0}, {17, 16, 14},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FillersAfterTab(c.column, c.tab), c.fillers) << c.column << " tab " << c.tab;
  }
}

// Existing fillers are dropped and each TAB gets the count for its own column; in ">>a>" with tab
// 4 the TABs sit at columns 0, 4 and 9, so they get 3, 3 and 2 fillers, and あ takes two columns,
// which puts its TAB at 2.
TEST(LineEncodingTest, NormalizingPutsFillersUpToEachStop) {
  struct Case {
    const char* in;
    int tab;
    const char* out;
  };
  const Case cases[] = {
      {">X", 8, ">~~~~~~~X"},
      {"1234567>X", 8, "1234567>X"},
      {"ab>c", 4, "ab>~c"},
      {"ab>c", 1, "ab>c"},
      {">", 16, ">~~~~~~~~~~~~~~~"},
      {"ab>~~~~~c", 4, "ab>~c"},  // stale fillers of another interval go
      {"a~b", 4, "ab"},           // a filler without its TAB goes
      {"あ>X", 4, "あ>~X"},
      {">>a>", 4, ">~~~>~~~a>~~"},
      {"abc", 4, "abc"},
      {"ab>c$", 4, "ab>~c$"},
  };
  for (const Case& c : cases) {
    std::string line = FromNotation(c.in);
    NormalizeTabs(line, c.tab);
    EXPECT_EQ(Notation(line), c.out) << c.in << " tab " << c.tab;
  }
}

// A cursor on a dropped filler lands after the new fillers, and one past the end keeps its
// distance: "ab>c" at 6 is two past the end, and the new five-byte line puts it at 7.
TEST(LineEncodingTest, NormalizingMovesTheCursorWithItsText) {
  struct Case {
    const char* in;
    int32_t cursor;
    const char* out;
    int32_t expected;
  };
  const Case cases[] = {
      {"ab>c", 3, "ab>~c", 4},       // before "c"
      {"ab>c", 2, "ab>~c", 2},       // on the TAB
      {"ab>~~~~~c", 4, "ab>~c", 4},  // on a stale filler: after the fillers
      {"ab>c", 6, "ab>~c", 7},       // past the end keeps its distance
      {">~~~X", 4, ">~~~X", 4},
  };
  for (const Case& c : cases) {
    std::string line = FromNotation(c.in);
    int32_t cursor = c.cursor;
    NormalizeTabs(line, 4, &cursor);
    EXPECT_EQ(Notation(line), c.out) << c.in;
    EXPECT_EQ(cursor, c.expected) << c.in;
  }
}

// Fillers vanish from the external form; a TAB becomes "\t", or with tabsAsSpaces one space for
// itself plus one per filler, and both "$" and "%" come out as "\r\n", whose size LineTextSize
// must match.
TEST(LineEncodingTest, ExternalFormOfALine) {
  struct Case {
    const char* line;
    const char* text;
    const char* spaced;  // tabsAsSpaces
  };
  const Case cases[] = {
      {"ab>~~c$", "ab\tc\r\n", "ab   c\r\n"},
      {"x%", "x\r\n", "x\r\n"},
      {"abc", "abc", "abc"},
      {"", "", ""},
      {"$", "\r\n", "\r\n"},
      {">~~~", "\t", "    "},
  };
  for (const Case& c : cases) {
    const std::string line = FromNotation(c.line);
    EXPECT_EQ(LineToText(line), c.text) << c.line;
    EXPECT_EQ(LineToText(line, true), c.spaced) << c.line;
    EXPECT_EQ(LineTextSize(line), std::string(c.text).size()) << c.line;
  }
}

}  // namespace
}  // namespace kibako::editor
