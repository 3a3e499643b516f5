// Start-up rules: the recent-file list and its store, what the first window opens (Mudai,
// ResumeFile, the command line, the start dialog), the start dialog's model and the stored
// window position.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/mru_list.h"
#include "app/settings.h"
#include "app/startup_plan.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::ProfileStore;
using platform::ProfileValue;
using testing::TempDir;

class FrameStartupTest : public ::testing::Test {
 protected:
  // "?" is returned for a missing value, so an erased entry can be told apart from an empty stored
  // one.
  std::string File(int n) const { return store_.GetString(kRecentFileListSection, RecentFileValueName(n), "?"); }
  // Existence is answered from existing_ instead of the disk, so each test decides which paths
  // exist.
  bool Exists(const std::string& path) const { return existing_.count(path) != 0; }
  std::function<bool(const std::string&)> ExistsFn() {
    return [this](const std::string& p) { return Exists(p); };
  }

  TempDir dir_;
  ProfileStore store_{dir_.path(), kSettingsKey};
  std::set<std::string> existing_;
};

TEST_F(FrameStartupTest, RecentListPutsNewestFirstSkipsTheManualAndKeepsItsCapacity) {
  // Capacity 3, so adding "/c.KPM" as the fourth distinct path drops "/b.KPM", the oldest.
  RecentFileList list(3);
  EXPECT_TRUE(list.Add("/a.KPM"));
  EXPECT_TRUE(list.Add("/b.KPM"));
  EXPECT_TRUE(list.Add("/a.KPM"));  // moved up, not repeated
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"/a.KPM", "/b.KPM"}));
  // Paths that differ only in case are kept as separate entries.
  EXPECT_TRUE(list.Add("/A.KPM"));  // another file on this system
  EXPECT_TRUE(list.Add("/c.KPM"));
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"/c.KPM", "/A.KPM", "/a.KPM"}));
  // The manual, in either case, and the empty path are refused, and the list is left as it was.
  for (const char* skipped : {"/doc/DERERUDED.ARI.KPM", "/doc/dereruded.ari.kpm", ""}) {
    EXPECT_FALSE(list.Add(skipped)) << skipped;
  }
  EXPECT_EQ(list.entries().size(), 3u);
  // Only the file name is looked at.
  EXPECT_TRUE(list.Add("/DERERUDED.ARI/x.KPM"));
  // Capacity is clamped: 0 becomes 1, and 12 becomes kMaxRecentFiles.
  EXPECT_EQ(RecentFileList(0).capacity(), 1);
  EXPECT_EQ(RecentFileList(12).capacity(), kMaxRecentFiles);
}

TEST_F(FrameStartupTest, StoredListIsRewrittenWholeWithLeadingMarksRemoved) {
  ASSERT_TRUE(WriteInt(store_, kOptMru, 4));
  ASSERT_TRUE(store_.SetString(kRecentFileListSection, "File1", ">/x.KPM"));
  ASSERT_TRUE(store_.SetString(kRecentFileListSection, "File2", ""));
  ASSERT_TRUE(store_.SetString(kRecentFileListSection, "File3", "/x.KPM"));  // repeated
  ASSERT_TRUE(store_.SetString(kRecentFileListSection, "File4", "/y.KPM"));
  ASSERT_TRUE(store_.SetString(kRecentFileListSection, "File6", "/stale.KPM"));  // beyond MRU
  // The leading ">" is stripped, the empty entry and the repeated entry are dropped, and File6
  // lies beyond the MRU limit of 4.
  EXPECT_EQ(ReadRecentFiles(store_).entries(), (std::vector<std::string>{"/x.KPM", "/y.KPM"}));

  ASSERT_TRUE(AddRecentFile(store_, "/z.KPM"));
  EXPECT_EQ(File(1), "/z.KPM");
  EXPECT_EQ(File(2), "/x.KPM");
  EXPECT_EQ(File(3), "/y.KPM");
  // The whole list is rewritten, so slots 4 to 8 are emptied, including the stale File6.
  for (int n = 4; n <= 8; ++n) EXPECT_EQ(File(n), "") << n;

  // The manual leaves the stored list as it was.
  ASSERT_TRUE(AddRecentFile(store_, "/DERERUDED.ARI"));
  EXPECT_EQ(File(1), "/z.KPM");

  // Two stores (two processes) adding in turn keep both entries.
  ProfileStore other(dir_.path(), kSettingsKey);
  ASSERT_TRUE(AddRecentFile(other, "/w.KPM"));
  ASSERT_TRUE(AddRecentFile(store_, "/v.KPM"));
  // Each add reads the stored list again, so "/w.KPM" from the other store survives; the limit of
  // 4 drops "/y.KPM".
  EXPECT_EQ(ReadRecentFiles(store_).entries(),
            (std::vector<std::string>{"/v.KPM", "/w.KPM", "/z.KPM", "/x.KPM"}));

  ASSERT_TRUE(ClearRecentFiles(store_));  // 履歴削除
  EXPECT_TRUE(ReadRecentFiles(store_).empty());
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(File(n), "") << n;
}

TEST_F(FrameStartupTest, MenuTextNumbersEntriesAndShortensLongPaths) {
  EXPECT_EQ(RecentFileMenuText(1, "/d/a.KPM"), "&1 /d/a.KPM");
  // "&" is doubled so the menu shows it instead of treating it as an access key.
  EXPECT_EQ(RecentFileMenuText(2, "/d/R&D.KPM"), "&2 /d/R&&D.KPM");
  const std::string longPath = "/ホーム/" + std::string(80, 'x') + "/最後のファイル.KPM";
  // Shortened to a limit of 30: "..." replaces part of the middle, and the file name is kept whole
  // at the end.
  const std::string text = RecentFileMenuText(3, longPath, 30);
  EXPECT_EQ(text.substr(0, 3), "&3 ");
  EXPECT_NE(text.find("..."), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - std::string("最後のファイル.KPM").size()), "最後のファイル.KPM");
}

TEST_F(FrameStartupTest, MudaiStartsUntitledOnceEvenWithAResumeFile) {
  existing_ = {"/last.KPM", "/named.KPM"};
  ASSERT_TRUE(WriteString(store_, kOptResumeFile, "/last.KPM"));
  ASSERT_TRUE(WriteInt(store_, kOptResumeFileRecord, 4));
  ASSERT_TRUE(WriteInt(store_, kOptMudai, 1));
  // Mudai wins over both the command line and the resume file, and it is reset to 0 so it applies
  // only once.
  const StartupPlan plan = PlanStartup(store_, ParseCommandLine("/named.KPM"), ExistsFn());
  EXPECT_EQ(plan.kind, StartupPlan::Kind::Untitled);
  EXPECT_EQ(ReadInt(store_, kOptMudai), 0);
  EXPECT_EQ(ReadInt(store_, kOptResumeFileRecord), 4);  // untouched

  // The next start resumes.
  const StartupPlan next = PlanStartup(store_, CommandLine{}, ExistsFn());
  EXPECT_EQ(next.kind, StartupPlan::Kind::Open);
  EXPECT_EQ(next.path, "/last.KPM");
  EXPECT_EQ(next.resumeRecord, 4);
  // The resume record is used once and stored as -1 until the window stores it again.
  EXPECT_EQ(ReadInt(store_, kOptResumeFileRecord), -1);  // until the window stores it again
}

TEST_F(FrameStartupTest, CommandLineWinsOverResumeAndMissingResumeFallsThrough) {
  existing_ = {"/last.KPM"};
  ASSERT_TRUE(WriteString(store_, kOptResumeFile, "/last.KPM"));
  ASSERT_TRUE(WriteInt(store_, kOptResumeFileRecord, 2));
  StartupPlan plan = PlanStartup(store_, ParseCommandLine("/named.txt(12) -(abc"), ExistsFn());
  EXPECT_EQ(plan.kind, StartupPlan::Kind::Open);
  EXPECT_EQ(plan.path, "/named.txt");
  EXPECT_EQ(plan.commandLine.startLine, 12);
  EXPECT_EQ(plan.commandLine.searchText, "abc");
  // A command line never resumes a record, and the stored record is left at 2.
  EXPECT_LE(plan.resumeRecord, 0);
  EXPECT_EQ(ReadInt(store_, kOptResumeFileRecord), 2);

  // Resume off: the start dialog (起動時のファイル指定 on by default), or an untitled window.
  ASSERT_TRUE(WriteInt(store_, kOptResume, 0));
  EXPECT_EQ(PlanStartup(store_, CommandLine{}, ExistsFn()).kind, StartupPlan::Kind::AskFile);
  ASSERT_TRUE(WriteInt(store_, kOptInitDialog, 0));
  EXPECT_EQ(PlanStartup(store_, CommandLine{}, ExistsFn()).kind, StartupPlan::Kind::Untitled);

  // Resume on, but the stored file is gone: the same as no stored file; nothing is reset.
  ASSERT_TRUE(WriteInt(store_, kOptResume, 1));
  existing_.clear();
  EXPECT_EQ(PlanStartup(store_, CommandLine{}, ExistsFn()).kind, StartupPlan::Kind::Untitled);
  EXPECT_EQ(ReadInt(store_, kOptResumeFileRecord), 2);
}

TEST_F(FrameStartupTest, StartDialogOffersWhatExistsAndCanBeSwitchedOff) {
  StartFileDialogModel m;
  m.Load(store_, ExistsFn());
  EXPECT_FALSE(m.IsEnabled(StartFileChoice::LastDataFile));
  EXPECT_FALSE(m.IsEnabled(StartFileChoice::RecentList));
  EXPECT_TRUE(m.IsEnabled(StartFileChoice::DataFile));
  EXPECT_TRUE(m.IsEnabled(StartFileChoice::TextFile));
  EXPECT_EQ(m.choice, StartFileChoice::DataFile);
  EXPECT_EQ(StartFileDialogModel::Caption(), "ファイルの選択");
  EXPECT_EQ(StartFileDialogModel::Label(StartFileChoice::RecentList), "最近使ったファイル一覧(&4)");

  existing_ = {"/last.KPM"};
  ASSERT_TRUE(WriteString(store_, kOptResumeFile, "/last.KPM"));
  ASSERT_TRUE(AddRecentFile(store_, "/last.KPM"));
  m.Load(store_, ExistsFn());
  EXPECT_TRUE(m.IsEnabled(StartFileChoice::LastDataFile));
  EXPECT_TRUE(m.IsEnabled(StartFileChoice::RecentList));
  EXPECT_EQ(m.choice, StartFileChoice::LastDataFile);

  ASSERT_TRUE(m.Store(store_));
  EXPECT_EQ(ReadInt(store_, kOptInitDialog), 1);
  m.dontShowAgain = true;
  ASSERT_TRUE(m.Store(store_));
  EXPECT_EQ(ReadInt(store_, kOptInitDialog), 0);
}

TEST_F(FrameStartupTest, ProgramPathIsStoredForOtherPrograms) {
  ASSERT_TRUE(StoreProgramPath(store_, "/usr/bin/kibako"));
  EXPECT_EQ(store_.Get("Myself", "Exe"), ProfileValue::String("/usr/bin/kibako"));
}

TEST_F(FrameStartupTest, WindowPositionValue) {
  EXPECT_EQ(FormatWindowPos({10, 20, 810, 620}), "0014 026c 000a 032a");
  // Fields are top, bottom, left and right as four-digit hex: 0x14=20, 0x26c=620, 0xa=10,
  // 0x32a=810.
  EXPECT_EQ(ParseWindowPos("0014 026c 000a 032a"), (WindowRect{10, 20, 810, 620}));
  // Negative coordinates (a window partly above or left of the screen) are stored as 0.
  EXPECT_EQ(FormatWindowPos({-8, -30, 700, 500}), "0000 01f4 0000 02bc");
  EXPECT_EQ(ParseWindowPos("0014 026C 000A 032A"), (WindowRect{10, 20, 810, 620}));
  // Rejected: an empty value, three or five fields, non-hex text, top equal to bottom (0x10 and
  // 0x10), left past right (0x400 and 0x10), and an oversized field.
  for (const char* bad : {"", "0014 026c 000a", "0014 026c 000a 032a 1", "zz 1 2 3", "0010 0010 0000 0100",
                          "0014 026c 0400 0010", "ffffffff 0 0 0"}) {
    EXPECT_FALSE(ParseWindowPos(bad).has_value()) << bad;
  }
  // The value name is the file name of the path, or the window title when there is no path.
  EXPECT_EQ(WindowPosValueName("/d/sample.KPM", "無題 01"), "sample.KPM");
  EXPECT_EQ(WindowPosValueName("", "無題 01"), "無題 01");
}

}  // namespace
}  // namespace kibako::app
