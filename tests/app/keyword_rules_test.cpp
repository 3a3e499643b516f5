// The date keyword's forms, the automatic date keyword and title, and how every save of the
// document applies them as the options stand at that moment.
#include "app/keyword_rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/document_messages.h"
#include "keyword_test_fixture.h"
#include "platform/cp932.h"

namespace kibako::app {
namespace {

using platform::Cp932Literal;

// The stored form is a marker byte followed by the eight digits of year, month and day. The shown
// form is code page 932 text of 18 bytes: five kanji at two bytes each make 10, plus eight
// single-byte digits.
TEST(KeywordRulesTest, DateKeywordForms) {
  const editor::CivilDate date{1998, 1, 5};
  EXPECT_EQ(DateKeywordOf(date), "\x1B" "19980105");
  const std::string shown = DateDisplayOf(date);
  EXPECT_EQ(shown, Cp932Literal("日付1998年01月05日"));
  EXPECT_EQ(shown.size(), 18u);

  struct Case {
    std::string stored;
    bool isDate;
    std::string shown;
  };
  // Only a marker followed by exactly eight digits reads as a date. A short or non-digit tail,
  // plain text and the empty string all come back unchanged as editable text.
  const Case cases[] = {
      {"\x1B" "19980105", true, shown},
      {"plain", false, "plain"},
      {"\x1B" "1998", false, "\x1B" "1998"},          // damaged: shown as it is, editable
      {"\x1B" "1998010x", false, "\x1B" "1998010x"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    // The flag starts at the opposite of the expected answer, which proves KeywordFieldText writes
    // it in every case.
    bool isDate = !c.isDate;
    EXPECT_EQ(KeywordFieldText(c.stored, &isDate), c.shown) << c.stored;
    EXPECT_EQ(isDate, c.isDate) << c.stored;
    // Storing the shown text with the same flag must give the stored form back, so the two
    // functions form a round trip.
    EXPECT_EQ(StoredKeyword(c.shown, c.isDate), c.stored) << c.stored;
  }
  // The shown form typed by hand stays text unless the date button set the field.
  EXPECT_EQ(StoredKeyword(shown, false), shown);
}

TEST(KeywordRulesTest, DateOfStamp) {
  ASSERT_TRUE(DateOfStamp("2026/12/12 09:30:00").has_value());
  const editor::CivilDate d = *DateOfStamp("2026/02/03 09:30:00");
  EXPECT_EQ(d.year, 2026);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 3);
  // Only slash-separated stamps with digit month and day give a date. Empty, hyphenated, non-digit
  // and truncated stamps give none.
  for (const char* bad : {"", "2026-02-03", "2026/0x/03", "2026/02/"}) {
    EXPECT_FALSE(DateOfStamp(bad).has_value()) << bad;
  }
}

TEST(KeywordRulesTest, AutomaticDateKeyword) {
  const editor::CivilDate today{2026, 12, 12};
  const std::string date = DateKeywordOf(today);
  struct Case {
    const char* what;
    std::vector<std::string> slots;  // as they stand, gaps included
    AutoDateMode mode;
    bool added;
    int slotOfDate;
  };
  // Always adds unless some date keyword is already there, whatever its date, and it fills the
  // first empty slot, so the gap at slot 1 is used. WhenEmpty adds only to a record with no
  // keyword at all, and Off never adds.
  const Case cases[] = {
      {"always, none yet: first empty slot", {"a", "", "b"}, AutoDateMode::Always, true, 1},
      {"always, one already", {"a", "\x1B" "19990101"}, AutoDateMode::Always, false, -1},
      {"when empty, has a keyword", {"a"}, AutoDateMode::WhenEmpty, false, -1},
      {"when empty, none", {}, AutoDateMode::WhenEmpty, true, 0},
      {"always, no keyword at all", {}, AutoDateMode::Always, true, 0},
      {"off", {}, AutoDateMode::Off, false, -1},
  };
  for (const Case& c : cases) {
    storage::DataRecord r;
    // Slots are written directly rather than through AddKeyword, so the gaps stay where each case
    // puts them.
    for (size_t i = 0; i < c.slots.size(); ++i) r.keywords[i] = c.slots[i];
    EXPECT_EQ(AddAutomaticDateKeyword(r, c.mode, today), c.added) << c.what;
    if (c.slotOfDate >= 0) EXPECT_EQ(r.keywords[c.slotOfDate], date) << c.what;
  }

  // With every slot taken there is no room. Nothing is added, the count stays at kKeywordSlots and
  // the last slot keeps its own keyword.
  storage::DataRecord full;
  for (int i = 0; i < storage::kKeywordSlots; ++i) full.AddKeyword("k" + std::to_string(i));
  EXPECT_FALSE(AddAutomaticDateKeyword(full, AutoDateMode::Always, today));
  EXPECT_EQ(full.keywordCount, storage::kKeywordSlots);
  EXPECT_EQ(full.keywords[27], "k27");
}

TEST(KeywordRulesTest, TitleFromBody) {
  const std::string dots = Cp932Literal("･･･");
  const std::string kanji = Cp932Literal("漢");
  struct Case {
    const char* what;
    std::string body;
    std::string title;
  };
  // A line break becomes two spaces, while a lone newline, tab or control byte becomes one space.
  // The text is cut at 60 bytes and the dots are added even when nothing was cut. A double-byte
  // character that would end at byte 61 is replaced by a space, but one ending at byte 60 is kept.
  const Case cases[] = {
      {"empty body", "", Cp932Literal("無題") + dots},
      {"first line empty", "\r\nabc\r\ndef", "  abc  def" + dots},
      {"control bytes", "a\tb\x01" "c\n", "a b c " + dots},
      {"cut at 60", std::string(70, 'x'), std::string(60, 'x') + dots},
      {"exactly 60", std::string(60, 'y'), std::string(60, 'y') + dots},
      {"cut inside a double-byte character", std::string(59, 'x') + kanji + "tail",
       std::string(59, 'x') + " " + dots},
      {"double-byte character ends at 60", std::string(58, 'x') + kanji + "tail",
       std::string(58, 'x') + kanji + dots},
  };
  for (const Case& c : cases) {
    const std::string title = TitleFromBody(c.body);
    EXPECT_EQ(title, c.title) << c.what;
    EXPECT_LE(title.size(), kTitleMaxBytes) << c.what;
  }
}

// ---------------------------------------------------------------------------------------------
// Every save of the document

class AutomaticEntriesOnSaveTest : public test::KeywordFileTest {
 protected:
  // Record 1 has the title t1 and one keyword. Record 2 has no title and already holds a date
  // keyword from 1999.
  void SetUp() override {
    MakeFile({{"t1", {"k"}, "body 1\r\n"}, {"", {"k", "\x1B" "19990101"}, "body 2\r\n"}});
    OpenDoc();
  }
};

TEST_F(AutomaticEntriesOnSaveTest, ANewRecordGetsTheDateKeywordAndTheTitleFromItsBody) {
  prompt_.script.ExpectDialog("NewRecord", std::optional<NewRecordChoice>(NewRecordChoice::NewScreen));
  ASSERT_TRUE(doc_->NewRecord());
  doc_->lines().LoadLines(Cp932Literal("新しい本文\r\n二行目"));
  doc_->SetModified();
  // No keyword typed: the date keyword alone lets the record be saved.
  ASSERT_TRUE(doc_->SaveCurrentRecord());
  std::string body;
  // The new record follows the fixture's two, so it is record 3. Its date keyword comes from the
  // fixed clock's 2026/12/12, and the body's line break becomes two spaces in the title.
  const storage::DataRecord r = Stored(3, &body);
  EXPECT_EQ(Keywords(r), std::vector<std::string>{"\x1B" "20261212"});
  EXPECT_EQ(r.title, Cp932Literal("新しい本文  二行目･･･"));
  EXPECT_EQ(r.signature, search::BuildRecordSignature(body, r));
  // The document holds what was stored.
  EXPECT_EQ(doc_->record().title, r.title);
}

TEST_F(AutomaticEntriesOnSaveTest, OptionsAreReadAtEachSave) {
  struct Case {
    const char* what;
    int autoDate, autoDateType, textTitle;
    uint16_t record;
    std::vector<std::string> keywords;
    std::string title;
  };
  const std::string date = "\x1B" "20261212";
  // Record 1 keeps its title t1 whatever the title option says. Record 2's empty title is filled
  // from its body only when the option is on. In always mode, a date keyword already present, even
  // an older one, blocks another.
  const Case cases[] = {
      {"always: added", 1, 0, 1, 1, {"k", date}, "t1"},
      {"always: one there already", 1, 0, 1, 2, {"k", "\x1B" "19990101"}, Cp932Literal("body 2  ･･･")},
      {"only when empty: has a keyword", 1, 1, 0, 1, {"k"}, "t1"},
      {"off, no title from the body", 0, 0, 0, 2, {"k", "\x1B" "19990101"}, ""},
  };
  for (const Case& c : cases) {
    // The document is released before its files are removed. The file is then rebuilt and reopened
    // for each case, so no earlier save carries over.
    doc_.reset();
    for (const char* name : {"data.KPM", "data.KPS", "data.SHP"}) std::remove(dir_.File(name).c_str());
    MakeFile({{"t1", {"k"}, "body 1\r\n"}, {"", {"k", "\x1B" "19990101"}, "body 2\r\n"}});
    OpenDoc();
    // The options are written only after the document is open, so the save itself must read them.
    WriteInt(profile_, kKibOptAutoDate, c.autoDate);
    WriteInt(profile_, kKibOptAutoDateType, c.autoDateType);
    WriteInt(profile_, kKibOptTextTitle, c.textTitle);
    if (c.record == 2) ASSERT_TRUE(doc_->MoveNext());
    doc_->SetModified();
    ASSERT_TRUE(doc_->SaveCurrentRecord()) << c.what;
    const storage::DataRecord r = Stored(c.record);
    EXPECT_EQ(Keywords(r), c.keywords) << c.what;
    EXPECT_EQ(r.title, c.title) << c.what;
  }
}

TEST_F(AutomaticEntriesOnSaveTest, WithoutTheDateKeywordARecordWithoutKeywordsIsRefused) {
  WriteInt(profile_, kKibOptAutoDate, 0);
  // With the automatic date off, clearing the only keyword leaves the record with none. The save
  // is refused with kNoKeyword, and the stored record keeps its keyword.
  doc_->record().keywords[0].clear();
  doc_->SetModified();
  EXPECT_FALSE(doc_->SaveCurrentRecord());
  EXPECT_EQ(prompt_.messages(), std::vector<std::string>{docmsg::kNoKeyword});
  EXPECT_EQ(Keywords(Stored(1)), std::vector<std::string>{"k"});
}

TEST_F(AutomaticEntriesOnSaveTest, ARecordWith28KeywordsGetsNoDateKeyword) {
  // Filling all kKeywordSlots leaves no room for the date keyword, yet the save still succeeds and
  // the last slot keeps k27.
  for (int i = 0; i < storage::kKeywordSlots; ++i) doc_->record().keywords[i] = "k" + std::to_string(i);
  doc_->SetModified();
  ASSERT_TRUE(doc_->SaveCurrentRecord());
  const storage::DataRecord r = Stored(1);
  EXPECT_EQ(r.keywordCount, storage::kKeywordSlots);
  EXPECT_EQ(r.keywords[27], "k27");
}

}  // namespace
}  // namespace kibako::app
