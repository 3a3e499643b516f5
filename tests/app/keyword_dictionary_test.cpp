// The keyword dictionary: its lines, where it is looked for, the file dialog when it is missing
// and the messages of an empty or unreadable file.
#include "app/keyword_dictionary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/keyword_messages.h"
#include "platform/cp932.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using Entries = std::vector<std::string>;
using platform::Cp932Literal;

// Lines end at CRLF, LF or CR. Blank lines are dropped, and only the text before a line's first
// comma is kept, so a line starting with a comma gives nothing.
TEST(KeywordDictionaryTest, Lines) {
  struct Case {
    std::string bytes;
    Entries entries;
  };
  const std::string kana = Cp932Literal("索引");
  const Case cases[] = {
      {"", {}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"no line end", {"no line end"}},
      {"lf\ncr\rlast", {"lf", "cr", "last"}},
      {"\r\n\r\nafter blanks\r\n", {"after blanks"}},
      {kana + ",reading,more\r\n,empty before\r\n", {kana}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseKeywordDictionary(c.bytes), c.entries) << c.bytes;
}

class KeywordDictionaryFileTest : public ::testing::Test {
 protected:
  // The program folder is created so the default dictionary has a place to be looked for.
  KeywordDictionaryFileTest() : profile_(dir_.File("config"), kSettingsKey) {
    ::mkdir(program_.c_str(), 0755);
  }
  KeywordDictionaryModel Model() { return KeywordDictionaryModel(profile_, prompt_, program_); }

  testing::TempDir dir_;
  platform::ProfileStore profile_;
  testing::ScriptedPrompt prompt_;
  std::string program_ = dir_.File("program");
};

// With no path remembered, KIBJISHO.KSF in the program folder is read; "beta,b" gives "beta".
TEST_F(KeywordDictionaryFileTest, TheDefaultFileInTheProgramsFolder) {
  testing::WriteFileBytes(program_ + "/KIBJISHO.KSF", "alpha\r\nbeta,b\r\n");
  KeywordDictionaryModel m = Model();
  EXPECT_EQ(m.DictionaryPath(), program_ + "/KIBJISHO.KSF");
  ASSERT_TRUE(m.Load());
  EXPECT_EQ(m.entries(), (Entries{"alpha", "beta"}));
  EXPECT_TRUE(prompt_.messages().empty());
}

// A missing dictionary shows kDictionaryMissing and opens the file dialog. A cancel (nullopt)
// fails. A chosen file is loaded and its path stored under kFilePathJishoString, so a new model
// reads it without any message.
TEST_F(KeywordDictionaryFileTest, AMissingFileIsAskedForAndRemembered) {
  KeywordDictionaryModel m = Model();
  prompt_.ExpectFilePath(std::nullopt);
  EXPECT_FALSE(m.Load());
  EXPECT_EQ(prompt_.message_texts(), Entries{kwmsg::kDictionaryMissing});
  ASSERT_EQ(prompt_.file_requests().size(), 1u);
  EXPECT_EQ(prompt_.file_requests()[0].title, "索引辞書ファイル入力");
  EXPECT_EQ(prompt_.file_requests()[0].filter, "ﾃﾞｨﾌｫﾙﾄ|KIBJISHO.KSF|全ﾌｧｲﾙ(*.*)|*.*||");

  const std::string chosen = dir_.File("mine.ksf");
  testing::WriteFileBytes(chosen, "mine\r\n");
  prompt_.ExpectFilePath(chosen);
  ASSERT_TRUE(m.Load());
  EXPECT_EQ(m.entries(), Entries{"mine"});
  EXPECT_EQ(ReadString(profile_, kFilePathJishoString), chosen);
  // Next time the remembered file is read without asking.
  prompt_.ClearMessages();
  ASSERT_TRUE(Model().Load());
  EXPECT_TRUE(prompt_.messages().empty());
}

// A file of only blank and comma lines yields no entries and the kDictionaryEmpty message. A
// folder in place of the file gives one different message and an empty list.
TEST_F(KeywordDictionaryFileTest, EmptyAndUnreadableFiles) {
  testing::WriteFileBytes(program_ + "/KIBJISHO.KSF", "\r\n,only a comment\r\n");
  KeywordDictionaryModel m = Model();
  EXPECT_FALSE(m.Load());
  EXPECT_EQ(prompt_.message_texts(), Entries{kwmsg::kDictionaryEmpty});

  // A folder where the file should be: the file error, and the list stays empty.
  prompt_.ClearMessages();
  const std::string folder = dir_.File("folder.ksf");
  ::mkdir(folder.c_str(), 0755);
  WriteString(profile_, kFilePathJishoString, folder);
  EXPECT_FALSE(m.Load());
  EXPECT_TRUE(m.entries().empty());
  ASSERT_EQ(prompt_.messages().size(), 1u);
  EXPECT_NE(prompt_.messages()[0].text, kwmsg::kDictionaryEmpty);
}

}  // namespace
}  // namespace kibako::app
