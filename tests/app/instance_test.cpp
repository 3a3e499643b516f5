// Requests between main windows handled on the document, the window list, the next-window walk
// and the untitled numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/document_messages.h"
#include "app/instance_messages.h"
#include "app/instance_windows.h"
#include "app/settings.h"
#include "scripted_app_prompt.h"
#include "search/text_signature_builder.h"
#include "storage/kib_file.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::Answer;
using platform::InstanceEntry;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

constexpr char kNoAnswer[] = "";

// Counts how often a document asks its window to close the file. The fixture shares one counter
// among all its documents, so each case resets closes before it opens a document.
class CloseCounter : public DocumentObserver {
 public:
  void OnCloseRequested() override { ++closes; }
  int closes = 0;
};

class InstanceRequestTest : public ::testing::Test {
 protected:
  // Every document made by NewDoc reads this one profile. The user name, kOptDontShowUserInput = 1
  // and kOptBackup = 0 are written before any document exists.
  InstanceRequestTest() : profile_(dir_.File("config"), kSettingsKey) {
    WriteString(profile_, kOptUserName, "tester");
    WriteInt(profile_, kOptDontShowUserInput, 1);
    WriteInt(profile_, kOptBackup, 0);
  }

  // The document gets the fixture's prompt and profile and reports to the shared counter_. The
  // tests call RemoveObserver before a document goes away, because counter_ outlives it.
  std::unique_ptr<CUmeDoc> NewDoc() {
    auto doc = std::make_unique<CUmeDoc>(DocumentServices{prompt_, profile_});
    doc->AddObserver(&counter_);
    return doc;
  }

  // EXPECT rather than ASSERT: a failed open is reported, but the document is still returned and
  // the case goes on.
  std::unique_ptr<CUmeDoc> OpenText(const std::string& path) {
    auto doc = NewDoc();
    EXPECT_TRUE(doc->OpenPath(path));
    return doc;
  }

  testing::TempDir dir_;
  platform::ProfileStore profile_;
  testing::ScriptedAppPrompt prompt_;
  CloseCounter counter_;
};

// Each of the four requests survives encoding and decoding. Decoding matches the whole text
// exactly, so an empty text, a prefix, other letter case, a trailing space or a trailing newline
// all decode to nothing.
TEST(InstanceRequestText, EveryRequestTravelsAndForeignTextsAreNone) {
  for (InstanceRequest r : {InstanceRequest::EndAll, InstanceRequest::SaveAndCloseAll, InstanceRequest::CloseFile,
                            InstanceRequest::Activate}) {
    EXPECT_EQ(DecodeInstanceRequest(EncodeInstanceRequest(r)), r);
  }
  for (const char* text : {"", "end", "END-ALL", "end-all ", "activate\n"}) {
    EXPECT_FALSE(DecodeInstanceRequest(text)) << text;
  }
}

// A changed or unchanged text file under each request, with the user's answer to the close
// question where one is asked.
TEST_F(InstanceRequestTest, RequestsOnATextFile) {
  // One row per request and state. question is a part of the close question's text, which the
  // script matches against what the document asks.
  struct Case {
    const char* why;
    InstanceRequest request;
    bool changed;
    const char* question;  // expected question text part, or kNoAnswer for none
    Answer answer;
    WindowAction action;
    bool saved;
    int closes;  // times the document asked the window to close the file
  };
  // How to read a row: "end all, discarded" has changed text and answers No, so the window closes,
  // nothing is written and the file is asked to close once. "close file, unchanged" keeps the
  // window (Stay) but still asks once. "activate" asks nothing even with changes.
  const Case cases[] = {
      {"end all, unchanged", InstanceRequest::EndAll, false, kNoAnswer, Answer::Cancel, WindowAction::CloseWindow, false, 0},
      {"end all, kept", InstanceRequest::EndAll, true, "文章に変更があります", Answer::Cancel, WindowAction::Stay, false, 0},
      {"end all, discarded", InstanceRequest::EndAll, true, "文章に変更があります", Answer::No, WindowAction::CloseWindow, false, 1},
      {"end all, saved", InstanceRequest::EndAll, true, "文章に変更があります", Answer::Yes, WindowAction::CloseWindow, true, 1},
      {"save and close all", InstanceRequest::SaveAndCloseAll, true, kNoAnswer, Answer::Cancel, WindowAction::CloseWindow, true, 0},
      {"save and close all, unchanged", InstanceRequest::SaveAndCloseAll, false, kNoAnswer, Answer::Cancel, WindowAction::CloseWindow, false, 0},
      {"close file, kept", InstanceRequest::CloseFile, true, "文章に変更があります", Answer::Cancel, WindowAction::Stay, false, 0},
      {"close file, unchanged", InstanceRequest::CloseFile, false, kNoAnswer, Answer::Cancel, WindowAction::Stay, false, 1},
      {"activate", InstanceRequest::Activate, true, kNoAnswer, Answer::Cancel, WindowAction::Activate, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // memo.txt is rewritten on every pass, so a save made by an earlier case cannot change what a
    // later case reads back.
    const std::string path = dir_.File("memo.txt");
    WriteFileBytes(path, "one\r\n");
    counter_.closes = 0;
    auto doc = OpenText(path);
    if (c.changed) {
      doc->lines().LoadLines("two\r\n");
      doc->SetModified();
    }
    // A row whose question is kNoAnswer scripts no ask. Done() then checks that each scripted
    // question was used.
    if (*c.question != '\0') prompt_.script.ExpectAsk(c.question, c.answer);
    EXPECT_EQ(HandleInstanceRequest(*doc, c.request), c.action);
    EXPECT_TRUE(prompt_.script.Done());
    EXPECT_EQ(ReadFileBytes(path), c.saved ? "one\r\ntwo\r\n" : "one\r\n");
    EXPECT_EQ(counter_.closes, c.closes);
    // The observer is removed before doc is destroyed at the end of this pass; counter_ lives on
    // into the next case.
    doc->RemoveObserver(&counter_);
  }
}

// The file opens fine, but its folder is removed before the request, so the save cannot write. The
// failure message is shown, the window stays and the document remains modified.
TEST_F(InstanceRequestTest, SaveAndCloseAllKeepsWindowsItCannotSave) {
  // The text file's folder has gone: the save fails with its message and the window stays.
  std::filesystem::create_directory(dir_.File("sub"));
  const std::string path = dir_.File("sub/memo.txt");
  WriteFileBytes(path, "one\r\n");
  auto doc = OpenText(path);
  doc->lines().LoadLines("two\r\n");
  doc->SetModified();
  // The folder is removed only after OpenPath succeeded; this is what makes the later save, not
  // the open, fail.
  std::filesystem::remove_all(dir_.File("sub"));
  EXPECT_EQ(HandleInstanceRequest(*doc, InstanceRequest::SaveAndCloseAll), WindowAction::Stay);
  EXPECT_FALSE(prompt_.script.messages().empty());
  EXPECT_TRUE(doc->IsModified());

  // An untitled changed text has nowhere to go: the close question decides.
  auto untitled = NewDoc();
  untitled->lines().LoadLines("draft\r\n");
  untitled->SetModified();
  // A changed text with no path cannot be saved by SaveAndCloseAll, so the close question naming
  // the untitled document decides. Cancel keeps the window; No closes it without writing.
  prompt_.script.ExpectAsk("(無題)", Answer::Cancel);
  EXPECT_EQ(HandleInstanceRequest(*untitled, InstanceRequest::SaveAndCloseAll), WindowAction::Stay);
  prompt_.script.ExpectAsk("(無題)", Answer::No);
  EXPECT_EQ(HandleInstanceRequest(*untitled, InstanceRequest::SaveAndCloseAll), WindowAction::CloseWindow);
  EXPECT_TRUE(prompt_.script.Done());
}

// A data file is saved as a record without any question, and the window closes. The record written
// at GoTo(0) inside the block is read back at GoTo(1).
TEST_F(InstanceRequestTest, SaveAndCloseAllOnADataFileSavesTheRecord) {
  const std::string path = dir_.File("data.KPM");
  ASSERT_TRUE(storage::CKibFile::CreateDataFile(path, prompt_));
  {
    // The block closes f before the document opens the same file.
    storage::CKibFile f(path, platform::OpenMode::ReadWrite, false, prompt_);
    ASSERT_TRUE(f.Open());
    f.GoTo(0);
    storage::DataRecord r;
    r.title = "t1";
    r.AddKeyword("k");
    // The stored signature is built from the body and the record, as the file keeps it beside
    // them.
    r.signature = search::BuildRecordSignature("body\r\n", r);
    ASSERT_TRUE(f.SaveCurrentTextBody(false, "body\r\n", r));
  }
  auto doc = NewDoc();
  ASSERT_TRUE(doc->OpenPath(path));
  // RemoveAll comes first, so the body becomes only "changed\r\n". Contrast the text-file cases,
  // where LoadLines added to the opened line.
  doc->lines().RemoveAll();
  doc->lines().LoadLines("changed\r\n");
  doc->SetModified();
  EXPECT_EQ(HandleInstanceRequest(*doc, InstanceRequest::SaveAndCloseAll), WindowAction::CloseWindow);
  EXPECT_FALSE(doc->IsModified());
  {
    // A fresh read handle after the document saved confirms the new body reached the file.
    storage::CKibFile f(path, platform::OpenMode::Read, true, prompt_);
    ASSERT_TRUE(f.Open());
    f.GoTo(1);
    std::string body;
    ASSERT_TRUE(f.ReadCurrentBodyText(&body));
    EXPECT_EQ(body, "changed\r\n");
  }
  doc->RemoveObserver(&counter_);
}

// --- Windows -------------------------------------------------------------------------------

InstanceEntry Window(std::string id, int64_t order, std::string path = "", bool minimized = false,
                     int untitled = 0) {
  // Builds an entry whose title has the main-window form: the program name, " - ", then either the
  // path or "無題 0" plus the number. Untitled 3 gives "木箱の情報 PRO - 無題 03".
  InstanceEntry e;
  e.id = std::move(id);
  e.order = order;
  e.path = std::move(path);
  e.minimized = minimized;
  e.untitledNumber = untitled;
  e.title = "木箱の情報 PRO - " + (e.path.empty() ? "無題 0" + std::to_string(untitled) : e.path);
  return e;
}

// Only exactly two digits after "無題 ", in the program's title form, give a number. "01" gives 1
// and "42 <参照>" gives 42. One digit, three digits, the word inside a path, a bare program name and
// an empty title all give 0.
TEST(InstanceWindows, UntitledNumbersOfTitlesAndInUse) {
  struct Case {
    const char* title;
    int number;
  };
  const Case cases[] = {
      {"木箱の情報 PRO - 無題 01", 1},
      {"木箱の情報 PRO - 無題 42 <参照>", 42},
      {"木箱の情報 PRO - 無題 7", 0},
      {"木箱の情報 PRO - 無題 123", 0},
      {"木箱の情報 PRO - /home/無題 01.txt", 0},
      {"木箱の情報 PRO", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(UntitledNumberOfTitle(c.title), c.number) << c.title;

  // Windows 1-1 and 2-1 hold untitled numbers 1 and 2; 3-1 has a file and holds none.
  const std::vector<InstanceEntry> entries = {Window("1-1", 0, "", false, 1), Window("2-1", 0, "", false, 2),
                                              Window("3-1", 0, "/a.txt")};
  // The question is whether a window other than the given id holds the number. "9-9" is not
  // listed, so 1, held by 1-1, counts as taken.
  EXPECT_TRUE(UntitledNumberTaken(entries, "9-9", 1));
  EXPECT_FALSE(UntitledNumberTaken(entries, "1-1", 1)) << "its own number is no other window's";
  EXPECT_TRUE(UntitledNumberTaken(entries, "1-1", 2));
  EXPECT_FALSE(UntitledNumberTaken(entries, "1-1", 3));
  // Number 0 is never taken, even though 3-1's untitledNumber is 0.
  EXPECT_FALSE(UntitledNumberTaken(entries, "1-1", 0)) << "a window with a file holds no number";
}

// The expected walk keeps only windows with the program's title, skips minimised ones, and goes
// down by order after self, then wraps from the top. Self is never included. For A in D, A, B the
// walk is B, then D.
TEST(InstanceWindows, NextWindowWalksDownThenFromTheTop) {
  // Stacking from the top: D(40) C(30, minimised) A(20) B(10) E(5, another program)
  std::vector<InstanceEntry> entries = {Window("A", 20, "/a"), Window("B", 10, "/b"), Window("C", 30, "/c", true),
                                        Window("D", 40, "/d"), Window("E", 5, "/e")};
  // E's title is replaced with a foreign one, so E drops out although its order, 5, is the lowest.
  entries.back().title = "Terminal";
  struct Case {
    const char* self;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {"D", {"A", "B"}},
      {"A", {"B", "D"}},
      {"B", {"D", "A"}},
      {"C", {"A", "B", "D"}},
      {"X", {"D", "A", "B"}},  // not listed itself: from the top
  };
  for (const Case& c : cases) EXPECT_EQ(NextWindowCandidates(entries, c.self), c.candidates) << c.self;
  EXPECT_TRUE(NextWindowCandidates({Window("A", 1, "/a")}, "A").empty()) << "alone: stays active";
  EXPECT_TRUE(NextWindowCandidates({}, "A").empty());
}

// Simulates the window manager over six switches. The window left goes below every other; the
// chosen one goes one above the highest. Start A3 B2 C1: A goes to the bottom, B becomes 4, and
// the walk from B picks C. The visits repeat ABC.
TEST(InstanceWindows, RepeatingNextWindowVisitsEveryWindowInTurn) {
  std::vector<InstanceEntry> entries = {Window("A", 3, "/a"), Window("B", 2, "/b"), Window("C", 1, "/c")};
  std::string active = "A";
  std::string visited = active;
  for (int i = 0; i < 6; ++i) {
    const std::vector<std::string> next = NextWindowCandidates(entries, active);
    ASSERT_FALSE(next.empty());
    // top starts at 0, which works because every order here is positive; the first round finds 3.
    int64_t top = 0;
    for (const InstanceEntry& e : entries) top = std::max(top, e.order);
    // The below-all stamp is taken before this round changes any order, so the leaving window ends
    // beneath all of them.
    const int64_t bottom = StampBelowAll(entries);
    for (InstanceEntry& e : entries) {
      if (e.id == active) e.order = bottom;    // the one left goes to the bottom
      if (e.id == next[0]) e.order = top + 1;  // the activated one comes to the top
    }
    active = next[0];
    visited += active;
  }
  EXPECT_EQ(visited, "ABCABCA");
}

// Rows are only the program's windows, top down: B30, D25, A20, C10. Foreign E is dropped despite
// its highest order, 50. Row text is the path or the title part after the program name, and the
// list starts at this window, A, in row 2.
TEST(InstanceWindows, WindowListNamesFilesFromTheTopAndStartsAtThisWindow) {
  std::vector<InstanceEntry> entries = {Window("A", 20, "/data/a.KPM"), Window("B", 30, "", false, 3),
                                        Window("C", 10, "/memo.txt")};
  InstanceEntry odd = Window("D", 25, "");
  odd.title = "木箱の情報 PRO - something";
  entries.push_back(odd);
  InstanceEntry foreign = Window("E", 50, "/x");
  foreign.title = "Editor";
  entries.push_back(foreign);

  const WindowListModel model(entries, "A");
  ASSERT_EQ(model.rows().size(), 4u);
  std::vector<std::string> texts;
  for (const WindowListModel::Row& r : model.rows()) texts.push_back(r.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"無題 03", "something", "/data/a.KPM", "/memo.txt"}));
  EXPECT_EQ(model.initialRow(), 2);
  EXPECT_TRUE(model.rows()[2].self);
  // Choose gives another window's id. Choosing this window's own row, or an index outside 0..3,
  // gives nothing.
  EXPECT_EQ(model.Choose(0), "B");
  EXPECT_EQ(model.Choose(3), "C");
  EXPECT_FALSE(model.Choose(2)) << "choosing this window changes nothing";
  EXPECT_FALSE(model.Choose(-1));
  EXPECT_FALSE(model.Choose(4));
}

}  // namespace
}  // namespace kibako::app
