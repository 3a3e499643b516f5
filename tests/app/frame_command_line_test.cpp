// The program's command line: path, start line in parentheses, " -PO" and the search text, both
// from one line and from the arguments the system hands over one by one.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kibako::app {
namespace {

using Mode = StartupSearchMode;

struct LineCase {
  const char* line;
  const char* path;
  int startLine;
  bool previewOnly;
  Mode mode;
  const char* searchText;
};

TEST(FrameCommandLineTest, OneLineGivesPathStartLineFlagAndSearch) {
  const LineCase cases[] = {
      {"", "", 0, false, Mode::None, ""},
      {"  /d/a.kpm  ", "/d/a.kpm", 0, false, Mode::None, ""},
      {"/d/a.kpm(120)", "/d/a.kpm", 120, false, Mode::None, ""},
      {"/d/a.kpm -PO", "/d/a.kpm", 0, true, Mode::None, ""},
      {"/d/a.kpm -po", "/d/a.kpm", 0, true, Mode::None, ""},
      {"/d/a.kpm -PO -(木箱 の", "/d/a.kpm", 0, true, Mode::Exact, "木箱 の"},
      {"/d/a.kpm -[Word", "/d/a.kpm", 0, false, Mode::IgnoreCase, "Word"},
      {"/d/a.txt(7) -(x)", "/d/a.txt", 7, false, Mode::Exact, "x)"},
      // The search text runs to the end of the line, markers and all.
      {"/d/a.kpm -(a -[b -PO", "/d/a.kpm", 0, false, Mode::Exact, "a -[b -PO"},
      // A marker inside a word is part of the path.
      {"/d/x-(1).kpm", "/d/x-(1).kpm", 0, false, Mode::None, ""},
      {"/d/x-PO", "/d/x-PO", 0, false, Mode::None, ""},
      // Quotes keep blanks and markers in the path.
      {"\"/d/my -(notes)/a.kpm\" -PO", "/d/my -(notes)/a.kpm", 0, true, Mode::None, ""},
      {"\"/d/a b.kpm(3)\"", "/d/a b.kpm", 3, false, Mode::None, ""},
      {"-(only", "", 0, false, Mode::Exact, "only"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandLine cl = ParseCommandLine(c.line);
    EXPECT_EQ(cl.path, c.path);
    EXPECT_EQ(cl.startLine, c.startLine);
    EXPECT_EQ(cl.previewOnly, c.previewOnly);
    EXPECT_EQ(cl.searchMode, c.mode);
    EXPECT_EQ(cl.searchText, c.searchText);
    EXPECT_EQ(cl.NamesFile(), c.path[0] != '\0');
  }
}

TEST(FrameCommandLineTest, StartLineIsCutOnlyFromALongEnoughPathWithDigits) {
  struct Case {
    const char* path;
    const char* rest;
    int line;
  };
  const Case cases[] = {
      {"a(1)", "a", 1},             // exactly 4 characters
      {"(1)", "(1)", 0},            // fewer than 4: never split
      {"(12)", "(12)", 0},          // would leave no path
      {"abc()", "abc()", 0},        // no digits
      {"abc(1a)", "abc(1a)", 0},    // not a number
      {"abc(-3)", "abc(-3)", 0},
      {"a(b)(25)", "a(b)", 25},     // the last parenthesis counts
      {"abc(1234567890)", "abc(1234567890)", 0},  // too many digits for a line number
      {"report(2021).txt", "report(2021).txt", 0},
      {"abc(007)", "abc", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string p = c.path;
    EXPECT_EQ(SplitStartLine(&p), c.line);
    EXPECT_EQ(p, c.rest);
  }
}

TEST(FrameCommandLineTest, ArgumentsAreTakenOneByOne) {
  struct Case {
    std::vector<std::string> args;
    CommandLine expected;
  };
  const Case cases[] = {
      {{}, {}},
      {{"/d/a.kpm"}, {"/d/a.kpm", 0, false, Mode::None, ""}},
      // An argument keeps its blanks and markers: the system split the line already.
      {{"/d/my -(notes) a.kpm(9)"}, {"/d/my -(notes) a.kpm", 9, false, Mode::None, ""}},
      // A path passed without quotes comes back joined.
      {{"/d/my", "notes.kpm", "-PO"}, {"/d/my notes.kpm", 0, true, Mode::None, ""}},
      {{"/d/a.kpm", "-[", "two", "words"}, {"/d/a.kpm", 0, false, Mode::IgnoreCase, " two words"}},
      {{"/d/a.kpm", "-(x", "-PO"}, {"/d/a.kpm", 0, false, Mode::Exact, "x -PO"}},
      {{"-PO", "/d/a.kpm"}, {"", 0, true, Mode::None, ""}},  // a word after the options is no path
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseArguments(c.args), c.expected) << (c.args.empty() ? "" : c.args.front());
  }
  // What a new process is started with reads back the same.
  EXPECT_EQ(ParseArguments(OpenArguments("/d/a b.kpm", true)), (CommandLine{"/d/a b.kpm", 0, true, Mode::None, ""}));
  EXPECT_EQ(OpenArguments("/d/a.kpm", false), std::vector<std::string>{"/d/a.kpm"});
}

}  // namespace
}  // namespace kibako::app
