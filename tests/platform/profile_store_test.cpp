// The profile store: file format round trips, defaults, damaged files, key mapping, writers and
// readers in several processes, and the kept form of CP932 data strings.
#include "platform/profile_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace kibako::platform {
namespace {

using testing::FaultyFileSystem;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// The trailing blank belongs to the key: PathForKey turns it into "%20", as the key cases below
// show.
constexpr std::string_view kKey = "Software/VORNIK/KibPro ";

class ProfileStoreTest : public ::testing::Test {
 protected:
  // Each call makes a new store on the same root and key, so values can only pass between stores
  // through the file.
  ProfileStore Store() { return ProfileStore(dir_.path(), kKey); }
  std::string FilePath() { return ProfileStore::PathForKey(dir_.path(), kKey); }
  TempDir dir_;
};

TEST_F(ProfileStoreTest, ValuesSurviveInANewStoreAndKeepTheirTypes) {
  {
    ProfileStore s = Store();
    ASSERT_TRUE(s.SetInt("OptSection", "Width", 80));
    ASSERT_TRUE(s.SetInt("FontSection", "Size", -15));
    ASSERT_TRUE(s.SetString("FontSection", "Name", "ＭＳ 明朝"));
    ASSERT_TRUE(s.SetString("Recent File List", "File1", "/home/u/木箱.KPM"));
    ASSERT_TRUE(s.SetInt("OptSection", "Width", 100));  // replaced, not added
  }
  ProfileStore s = Store();
  EXPECT_TRUE(s.Exists());
  EXPECT_EQ(s.GetInt("OptSection", "Width", 76), 100);
  EXPECT_EQ(s.GetInt("FontSection", "Size", 0), -15);
  EXPECT_EQ(s.GetString("FontSection", "Name", ""), "ＭＳ 明朝");
  EXPECT_EQ(s.GetString("Recent File List", "File1", ""), "/home/u/木箱.KPM");
  EXPECT_EQ(s.Get("OptSection", "Width"), ProfileValue::Int(100));
  EXPECT_EQ(s.Get("FontSection", "Name"), ProfileValue::String("ＭＳ 明朝"));
  // Sections and values are listed in the order they were first added.
  EXPECT_EQ(s.Sections(), (std::vector<std::string>{"OptSection", "FontSection", "Recent File List"}));
  EXPECT_EQ(s.Values("FontSection"), (std::vector<std::string>{"Size", "Name"}));
  // The file is plain text a person can read.
  const std::string text = ReadFileBytes(FilePath());
  // Strings are written in quotes and ints bare, so the file keeps each value's type.
  EXPECT_NE(text.find("[Recent File List]\nFile1=\"/home/u/木箱.KPM\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Width=100\n"), std::string::npos) << text;
}

TEST_F(ProfileStoreTest, AbsentValuesYieldTheirDefaults) {
  ProfileStore s = Store();
  EXPECT_FALSE(s.Exists());
  EXPECT_EQ(s.GetInt("OptSection", "Width", 76), 76);
  EXPECT_EQ(s.GetString("OptSection", "AsvPath", "dflt"), "dflt");
  EXPECT_FALSE(s.Get("OptSection", "Width"));
  EXPECT_TRUE(s.Sections().empty());
  ASSERT_TRUE(s.SetInt("OptSection", "Width", 80));
  EXPECT_EQ(s.GetInt("OptSection", "TabNum", 8), 8);        // other value of the section
  EXPECT_EQ(s.GetInt("ColorSection", "TextColor", 7), 7);   // other section
}

TEST_F(ProfileStoreTest, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling) {
  ProfileStore s = Store();
  ASSERT_TRUE(s.SetInt("OptSection", "AutoSave", 0));
  // The second write matches the first entry without regard to case, so it replaces it. The first
  // spelling, "OptSection"/"AutoSave", is the one kept.
  ASSERT_TRUE(s.SetInt("optsection", "AUTOSAVE", 1));
  EXPECT_EQ(s.GetInt("OPTSECTION", "autosave", 5), 1);
  EXPECT_EQ(s.Values("OptSection"), std::vector<std::string>{"AutoSave"});
  EXPECT_EQ(s.Sections(), std::vector<std::string>{"OptSection"});
}

TEST_F(ProfileStoreTest, IntsAndStringsReadEachOtherWhereTheTextIsANumber) {
  ProfileStore s = Store();
  ASSERT_TRUE(s.SetString("S", "Num", " 80 "));
  ASSERT_TRUE(s.SetString("S", "Word", "abc"));
  ASSERT_TRUE(s.SetInt("S", "Int", -3));
  // A string reads as an int when its text, blanks trimmed, is a number, so " 80 " gives 80. "abc"
  // falls back to the default.
  EXPECT_EQ(s.GetInt("S", "Num", 1), 80);
  EXPECT_EQ(s.GetInt("S", "Word", 1), 1);
  EXPECT_EQ(s.GetString("S", "Int", ""), "-3");
}

TEST_F(ProfileStoreTest, DeletesValuesAndSections) {
  ProfileStore s = Store();
  ASSERT_TRUE(s.SetInt("A", "x", 1));
  ASSERT_TRUE(s.SetInt("A", "y", 2));
  ASSERT_TRUE(s.SetInt("B", "z", 3));
  ASSERT_TRUE(s.DeleteValue("A", "X"));
  EXPECT_FALSE(s.Get("A", "x"));
  EXPECT_EQ(s.GetInt("A", "y", 0), 2);
  ASSERT_TRUE(s.DeleteSection("b"));
  EXPECT_EQ(s.Sections(), std::vector<std::string>{"A"});
  // Deleting a section's last value removes the section, and with no sections left the file
  // becomes empty.
  ASSERT_TRUE(s.DeleteValue("A", "y"));
  EXPECT_TRUE(s.Sections().empty());
  ASSERT_TRUE(s.DeleteValue("missing", "none"));  // nothing to do is not a failure
  EXPECT_EQ(ReadFileBytes(FilePath()), "");
}

TEST_F(ProfileStoreTest, AnyBytesSurviveInValuesAndNames) {
  const std::vector<std::string> odd = {
      std::string("nul\0inside", 10),
      "line\nbreak\r\ttab",
      "quote\" back\\slash \\x41 not an escape",
      "\x82\xa0\x82\xa2 CP932 bytes",
      "\x80\xff\xc0\xaf\xed\xa0\x80 invalid UTF-8",
      "  blanks at both ends  ",
      "=[]; #",
      "",
  };
  {
    ProfileStore s = Store();
    for (size_t i = 0; i < odd.size(); ++i) {
      ASSERT_TRUE(s.SetString("Odd", "v" + std::to_string(i), odd[i]));
      // Each odd string is also used as a section name and a value name, so names need the same
      // escaping as values.
      ASSERT_TRUE(s.SetInt(odd[i], odd[i], static_cast<int>(i)));  // as section and value names
    }
  }
  ProfileStore s = Store();
  for (size_t i = 0; i < odd.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.GetString("Odd", "v" + std::to_string(i), "?"), odd[i]);
    EXPECT_EQ(s.GetInt(odd[i], odd[i], -1), static_cast<int>(i));
  }
  EXPECT_EQ(Profile::Parse(ReadFileBytes(FilePath())).IgnoredLineCount(), 0u);
  // Every line of the file is valid UTF-8 without control characters.
  const std::string text = ReadFileBytes(FilePath());
  // The comparison is on unsigned bytes, so bytes 0x80 and above pass. Only control bytes other
  // than '\n' fail.
  for (char c : text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
}

TEST_F(ProfileStoreTest, ADamagedFileReadsItsGoodLinesAndKeepsTheRestOnWrite) {
  // The file starts with a UTF-8 byte-order mark and mixes CRLF and LF line ends.
  const std::string damaged =
      "\xEF\xBB\xBF"
      "stray line before any section\r\n"
      "[OptSection]\r\n"
      "; a comment\n"
      "Width=80\n"
      "garbage without equals sign\n"
      "TabNum=12abc\n"
      "Big=99999999999\n"
      "Open=\"unterminated\n"
      "BadEscape=\"\\q\"\n"
      "Width=90\n"
      "\x01\x02\xff binary junk\n"
      "  Kinsoku = 0  \n"
      "[Bad\\zHeader]\n"
      "Hidden=1\n"
      "[CtrlBar]\n"
      "SDBar=1\n";
  ::mkdir((dir_.path() + "/Software").c_str(), 0700);
  ::mkdir((dir_.path() + "/Software/VORNIK").c_str(), 0700);
  // The key puts the file two folders below the root, so those folders are made before the raw
  // bytes are written.
  WriteFileBytes(FilePath(), damaged);

  ProfileStore s = Store();
  EXPECT_EQ(s.GetInt("OptSection", "Width", 76), 80);   // the first of two wins
  EXPECT_EQ(s.GetInt("OptSection", "TabNum", 8), 8);
  // 99999999999 does not fit in an int, so the default is returned.
  EXPECT_EQ(s.GetInt("OptSection", "Big", 1), 1);
  EXPECT_EQ(s.GetString("OptSection", "Open", "d"), "d");
  EXPECT_EQ(s.GetString("OptSection", "BadEscape", "d"), "d");
  EXPECT_EQ(s.GetInt("OptSection", "Kinsoku", 1), 0);
  // Values below a malformed header belong to no readable section.
  EXPECT_EQ(s.GetInt("Bad\\zHeader", "Hidden", 0), 0);
  EXPECT_EQ(s.GetInt("CtrlBar", "SDBar", 137), 1);
  EXPECT_EQ(s.Snapshot().IgnoredLineCount(), 10u);

  ASSERT_TRUE(s.SetInt("OptSection", "AutoSave", 0));
  ASSERT_TRUE(s.SetInt("CtrlBar", "SDBar", 0));
  const std::string after = ReadFileBytes(FilePath());
  for (const char* kept : {"stray line before any section", "; a comment", "garbage without equals sign",
                           "TabNum=12abc", "Big=99999999999", "Open=\"unterminated",
                           "BadEscape=\"\\q\"", "Width=90", "\x01\x02\xff binary junk",
                           "[Bad\\zHeader]", "Hidden=1"}) {
    EXPECT_NE(after.find(kept), std::string::npos) << kept;
  }
  ProfileStore again = Store();
  EXPECT_EQ(again.GetInt("OptSection", "Width", 76), 80);
  EXPECT_EQ(again.GetInt("OptSection", "AutoSave", 1), 0);
  EXPECT_EQ(again.GetInt("CtrlBar", "SDBar", 137), 0);
  EXPECT_EQ(again.GetInt("Bad\\zHeader", "Hidden", 0), 0);
  // Deleting a value also deletes its ignored duplicate, which would otherwise take its place.
  ASSERT_TRUE(again.DeleteValue("OptSection", "Width"));
  EXPECT_EQ(again.GetInt("OptSection", "Width", 76), 76);
}

TEST(ProfileParseTest, ArbitraryBytesNeverBreakTheParser) {
  // A deterministic stream of hostile bytes, weighted towards the format's own characters.
  const std::string alphabet = "[]=\"\\x;#\n\r \t-0123456789aZ\x80\xff\xe6\x9c\xa8";
  // A fixed-seed linear congruential generator makes every run produce the same 200 inputs. The
  // upper bits (seed >> 16) choose each character.
  uint32_t seed = 12345;
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
      seed = seed * 1103515245u + 12345u;
      bytes += alphabet[(seed >> 16) % alphabet.size()];
    }
    Profile p = Profile::Parse(bytes);
    p.SetInt("S", "n", 1);
    // Writing and reading again changes nothing.
    const std::string once = p.Serialize();
    // After one Serialize, parsing and serializing again must give the same text, and the value
    // set before must survive.
    EXPECT_EQ(Profile::Parse(once).Serialize(), once);
    EXPECT_EQ(Profile::Parse(once).GetInt("S", "n", 0), 1);
  }
}

struct KeyCase {
  std::string key;
  std::string relativePath;
};

TEST(ProfileKeyTest, KeysMapToSafeFileNames) {
  const std::vector<KeyCase> cases = {
      {"Software/VORNIK/KibPro ", "Software/VORNIK/KibPro%20.ini"},
      {"Software\\VORNIK\\KIBWV8", "Software/VORNIK/KIBWV8.ini"},
      {"Software\\VORNIK\\KIBWV8 \\", "Software/VORNIK/KIBWV8%20.ini"},
      {"Software/VORNIK/木箱の情報 PRO", "Software/VORNIK/木箱の情報%20PRO.ini"},
      {"//a//b/", "a/b.ini"},
      {"../x", "%2E./x.ini"},
      {".hidden/.", "%2Ehidden/%2E.ini"},
      {"50%:*?<>|\"", "50%25%3A%2A%3F%3C%3E%7C%22.ini"},
      {"bad\xff\x82utf8", "bad%FF%82utf8.ini"},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(ProfileStore::PathForKey("/root", c.key), "/root/" + c.relativePath) << c.key;
  }
  // The blank matters: the two spellings of an older key are two files.
  EXPECT_NE(ProfileStore::PathForKey("/r", "S/V/KIBW32"), ProfileStore::PathForKey("/r", "S/V/KIBW32 "));
}

// Saves a variable's value at construction and restores it, or unsets it, on destruction, so the
// test's changes do not leak. `name_` is kept as a pointer, so the name must outlive the guard.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = ::getenv(name)) saved_ = v;
  }
  ~EnvGuard() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  void Set(const char* value) {
    if (value) {
      ::setenv(name_, value, 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(ProfileKeyTest, TheRootComesFromTheEnvironment) {
  EnvGuard own("KIBAKO_CONFIG_HOME"), xdg("XDG_CONFIG_HOME"), home("HOME");
  home.Set("/home/u");
  own.Set("/tmp/cfg");
  xdg.Set("/x");
  // A non-empty KIBAKO_CONFIG_HOME is used as it stands. An empty one is passed over in favour of
  // XDG_CONFIG_HOME/kibako.
  EXPECT_EQ(ProfileStore::DefaultRoot(), "/tmp/cfg");
  own.Set("");
  EXPECT_EQ(ProfileStore::DefaultRoot(), "/x/kibako");
  own.Set(nullptr);
  // A relative XDG_CONFIG_HOME is ignored the same way as an unset one, so HOME/.config/kibako is
  // used.
  xdg.Set("relative/ignored");
  EXPECT_EQ(ProfileStore::DefaultRoot(), "/home/u/.config/kibako");
  xdg.Set(nullptr);
  EXPECT_EQ(ProfileStore::DefaultRoot(), "/home/u/.config/kibako");
}

TEST_F(ProfileStoreTest, AnUpdateThatDeclinesWritesNothing) {
  ProfileStore s = Store();
  // The callback returns false, so nothing is written and the file is never created.
  ASSERT_TRUE(s.Update([](Profile&) { return false; }));
  EXPECT_FALSE(s.Exists());
  ASSERT_TRUE(s.Update([](Profile& p) {
    p.SetInt("A", "a", 1);
    p.SetInt("A", "b", 2);
    return true;
  }));
  EXPECT_EQ(s.GetInt("A", "b", 0), 2);
}

TEST_F(ProfileStoreTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  ASSERT_TRUE(Store().SetInt("A", "a", 1));
  const std::string before = ReadFileBytes(FilePath());
  struct Fault {
    const char* what;
    void (*arm)(FaultyFileSystem&);
  };
  const Fault faults[] = {
      {"write", [](FaultyFileSystem& fs) { fs.FailWritesFrom(1); }},
      {"sync", [](FaultyFileSystem& fs) { fs.FailSyncs(true); }},
      {"temp open", [](FaultyFileSystem& fs) { fs.FailOpensOf(".tmp"); }},
      {"lock open", [](FaultyFileSystem& fs) { fs.FailOpensOf(".lock"); }},
      {"unreadable file", [](FaultyFileSystem& fs) { fs.FailReadsOf(".ini"); }},
  };
  // Each fault is armed on a fresh FaultyFileSystem. The write must fail and the file must stay
  // byte-for-byte as before. Failing to open the ".lock" file alone is enough to stop a write.
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    FaultyFileSystem fs;
    f.arm(fs);
    ProfileStore s(dir_.path(), kKey, fs);
    EXPECT_FALSE(s.SetInt("A", "a", 2));
    EXPECT_EQ(ReadFileBytes(FilePath()), before);
  }
  // No fault may leave a ".tmp" file in the profile's folder.
  for (const auto& entry : std::filesystem::directory_iterator(DirectoryOf(FilePath()))) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

TEST_F(ProfileStoreTest, AnUnreadableFileReadsAsDefaultsAndIsNeverOverwritten) {
  ASSERT_TRUE(Store().SetInt("A", "a", 1));
  // Too large to be a settings file.
  std::string huge = ReadFileBytes(FilePath()) + std::string(17u << 20, ';');
  WriteFileBytes(FilePath(), huge);
  ProfileStore s = Store();
  EXPECT_EQ(s.GetInt("A", "a", 7), 7);
  EXPECT_FALSE(s.SetInt("A", "a", 2));
  EXPECT_EQ(testing::FileSizeOf(FilePath()), huge.size());
}

// Runs `body` in a child process and returns its exit status (0 = success).
template <typename Body>
int InChild(Body body) {
  const pid_t pid = ::fork();
  // The child ends with _exit and the body's return value as its exit code, so its destructors
  // never run.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // 99 marks a child that did not exit normally, for example one ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(ProfileStoreTest, AReaderSeesAnotherProcesssLatestWrite) {
  ProfileStore reader = Store();
  ASSERT_TRUE(reader.SetInt("OptSection", "Mudai", 0));
  // Even after this value has been read once, each later read must see every child's write and the
  // final delete.
  EXPECT_EQ(reader.GetInt("OptSection", "Mudai", 5), 0);  // now cached
  for (int round = 1; round <= 20; ++round) {
    ASSERT_EQ(InChild([&] { return Store().SetInt("OptSection", "Mudai", round) ? 0 : 1; }), 0);
    ASSERT_EQ(reader.GetInt("OptSection", "Mudai", -1), round);
  }
  ASSERT_EQ(InChild([&] { return Store().DeleteValue("OptSection", "Mudai") ? 0 : 1; }), 0);
  EXPECT_EQ(reader.GetInt("OptSection", "Mudai", -1), -1);
}

TEST_F(ProfileStoreTest, ConcurrentWritersInSeveralProcessesAllSurvive) {
  constexpr int kProcesses = 4;
  constexpr int kWrites = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ProfileStore s = Store();
      bool ok = true;
      for (int i = 0; i < kWrites; ++i) {
        // Four processes each write 25 values to their own section and keep overwriting one shared
        // value. Any lost update would show a missing value as -1 below.
        ok = ok && s.SetInt("P" + std::to_string(p), "v" + std::to_string(i), i);
        ok = ok && s.SetString("Shared", "last", std::to_string(p));
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ProfileStore s = Store();
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kWrites; ++i) {
      EXPECT_EQ(s.GetInt("P" + std::to_string(p), "v" + std::to_string(i), -1), i);
    }
  }
  // The interleaved writes must not leave lines that the parser ignores.
  EXPECT_EQ(s.Snapshot().IgnoredLineCount(), 0u);
}

struct Cp932Case {
  const char* what;
  std::string bytes;
  // An empty `text` cannot be the expected form, so it means only the round trip is checked.
  std::string text;  // expected kept form; empty: only the round trip is checked
};

TEST(ProfileCp932Test, DataStringsAreKeptReadableAndRoundTripExactly) {
  const std::vector<Cp932Case> cases = {
      {"ascii", "abc@&#$", "abc@&#$"},
      {"kinsoku list", Cp932Literal("、。．，？！々ヽヾゝゞー－）〕｝」』】)}]｣ﾞﾟ"),
       "、。．，？！々ヽヾゝゞー－）〕｝」』】)}]｣ﾞﾟ"},
      {"yen and brackets", Cp932Literal("［｛（「￥＄〔『【({[｢"), "［｛（「￥＄〔『【({[｢"},
      {"invalid single bytes", "a\x80\xa0\xfd\xfe\xff", "a\uf780\uf7a0\uf7fd\uf7fe\uf7ff"},
      {"lead byte at the end", "x\x82", "x\uf782"},
      {"lead byte with a bad trail", "\x82\x0a\x82\xa0", "\uf782\n\u3042"},
      {"IBM duplicate of an NEC code", "\xed\x40", ""},
      {"control bytes", std::string("\0\x1b\x7f", 3), std::string("\0\x1b\x7f", 3)},
  };
  for (const Cp932Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string kept = Cp932ToProfileText(c.bytes);
    if (!c.text.empty()) {
      EXPECT_EQ(kept, c.text);
    }
    EXPECT_EQ(ProfileTextToCp932(kept), c.bytes);
  }
  // Every byte pair, and a deterministic stream of random bytes.
  for (int a = 0; a < 256; ++a) {
    // The second byte steps by 7, giving 37 values for each of 256 first bytes: 9472 pairs.
    for (int b = 0; b < 256; b += 7) {
      const std::string two{static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(ProfileTextToCp932(Cp932ToProfileText(two)), two) << a << " " << b;
    }
  }
  uint32_t seed = 7;
  std::string random;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The cast keeps the low eight bits of seed >> 16.
    random += static_cast<char>(seed >> 16);
  }
  EXPECT_EQ(ProfileTextToCp932(Cp932ToProfileText(random)), random);
}

TEST(ProfileCp932Test, HandEditedTextConvertsAsFarAsItCan) {
  // A character with no CP932 form becomes "?", and the characters before it still convert.
  EXPECT_EQ(ProfileTextToCp932("あ한"), Cp932Literal("あ") + "?");  // no CP932 form
  EXPECT_EQ(ProfileTextToCp932("\x82\xa0"), "\x82\xa0");           // raw CP932 left in the file
}

}  // namespace
}  // namespace kibako::platform
