// The data search commands on the document: the search dialog loop, stored keys, the offer to
// search again, narrowing and adding in the found state, the title list, the result stack and the
// word count.
#include "app/search_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/search_messages.h"
#include "app/search_settings.h"
#include "app/settings.h"
#include "platform/cp932.h"
#include "scripted_app_prompt.h"
#include "search/data_search_messages.h"
#include "search/result_stack.h"
#include "search/text_signature_builder.h"
#include "storage/kib_file.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::Answer;
using platform::Cp932Literal;
using Action = TitleListChoice::Action;

struct Spec {
  const char* title;
  std::vector<const char*> keywords;
  const char* body;
};

// 1 and 2 share the keyword 果物; only 1's body holds "赤い"; 2 holds "みかん" three times
// (title once, body twice).
const Spec kRecords[] = {
    {"りんご", {"果物", "赤"}, "りんごは赤い\r\n"},
    {"みかん", {"果物", "橙"}, "みかんは甘い。みかん\r\n"},
    {"会議", {"仕事"}, "会議の記録\r\n"},
    {"メモ", {"メモ"}, "apple and Apple\r\n"},
};

class SearchCommandsTest : public ::testing::Test {
 protected:
  SearchCommandsTest() : profile_(dir_.File("config"), kSettingsKey) {
    WriteString(profile_, kOptUserName, "tester");
    WriteInt(profile_, kOptDontShowUserInput, 1);
    path_ = dir_.File("data.KPM");
    storage::CKibFile::CreateDataFile(path_, prompt_);
    {
      storage::CKibFile f(path_, platform::OpenMode::ReadWrite, false, prompt_);
      EXPECT_TRUE(f.Open());
      for (const Spec& s : kRecords) {
        f.GoTo(0);
        storage::DataRecord r;
        r.title = Cp932Literal(s.title);
        for (const char* k : s.keywords) r.AddKeyword(Cp932Literal(k));
        const std::string body = Cp932Literal(s.body);
        r.signature = search::BuildRecordSignature(body, r);
        EXPECT_TRUE(f.SaveCurrentTextBody(false, body, r));
      }
    }
    doc_ = std::make_unique<CUmeDoc>(DocumentServices{prompt_, profile_});
    EXPECT_TRUE(doc_->OpenPath(path_));
    ui_.searchDialog = [this](search::SearchDialogModel& m) {
      ++searchDialogs_;
      if (dialogSteps_.empty()) return false;
      auto step = std::move(dialogSteps_.front());
      dialogSteps_.erase(dialogSteps_.begin());
      return step(m);
    };
  }

  // Queues one showing of the search dialog that enters `key` (UTF-8) in field 0 with the given
  // method and target, and presses 検索(S).
  void QueueSearch(const char* key, int method = 0, int target = 0, bool listAfter = false) {
    dialogSteps_.push_back([=](search::SearchDialogModel& m) {
      EXPECT_FALSE(SetSearchKeyText(m, 0, key));
      m.SetMethod(method);
      m.SetTarget(target);
      m.SetListAfterSearch(listAfter);
      return true;
    });
  }

  bool Search() { return DataSearchCommand(*doc_, prompt_, profile_, ui_); }

  std::vector<uint16_t> Found() {
    const storage::FoundSet& set = doc_->file()->foundSet();
    return std::vector<uint16_t>(set.data(), set.data() + set.count());
  }

  testing::TempDir dir_;
  platform::ProfileStore profile_;
  testing::ScriptedAppPrompt prompt_;
  std::string path_;
  std::unique_ptr<CUmeDoc> doc_;
  SearchUi ui_;
  std::vector<std::function<bool(search::SearchDialogModel&)>> dialogSteps_;
  int searchDialogs_ = 0;
};

TEST_F(SearchCommandsTest, SearchEntersTheFoundStateAndStoresTheKeys) {
  dialogSteps_.push_back([](search::SearchDialogModel& m) {
    // A new dialog: everything empty, target all, the method fast.
    EXPECT_EQ(m.Key(0), "");
    EXPECT_EQ(m.target(), 0);
    EXPECT_FALSE(m.IsTargetEnabled(1));
    EXPECT_FALSE(SetSearchKeyText(m, 0, "果物"));
    m.CycleType(0);  // 優
    m.SetMethod(1);
    return true;
  });
  ASSERT_TRUE(Search());
  EXPECT_EQ(Found(), (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(doc_->Position(), 1);
  EXPECT_EQ(doc_->CurrentRecordNumber(), 1);
  EXPECT_NE(doc_->Title().find("(1/4) 該当1/2"), std::string::npos) << doc_->Title();
  EXPECT_EQ(prompt_.beeps, 1);
  EXPECT_TRUE(prompt_.messages().empty());

  EXPECT_EQ(ReadCp932(profile_, SearchKeySetting(0)), Cp932Literal("果物,1"));
  EXPECT_EQ(ReadCp932(profile_, SearchKeySetting(1)), "");
  EXPECT_EQ(ReadInt(profile_, kSearchSType), 1);
  EXPECT_EQ(ReadInt(profile_, kSearchDType), 0);

  // 前回(Z) in the next dialog brings the key and its type back.
  dialogSteps_.push_back([](search::SearchDialogModel& m) {
    m.LoadPrevious();
    EXPECT_EQ(m.Key(0), Cp932Literal("果物"));
    EXPECT_EQ(m.TypeState(0), 1);
    EXPECT_EQ(m.method(), 1);
    EXPECT_TRUE(m.IsTargetEnabled(1));  // a found set exists now
    return false;
  });
  EXPECT_FALSE(Search());
  EXPECT_EQ(searchDialogs_, 2);
}

TEST_F(SearchCommandsTest, DialogRefusalsKeepItOpen) {
  std::vector<std::string> seen;
  dialogSteps_.push_back([](search::SearchDialogModel&) { return true; });  // no key at all
  dialogSteps_.push_back([&](search::SearchDialogModel& m) {
    // A character code page 932 lacks: refused, the field keeps what it had.
    const std::optional<std::string> refusal = SetSearchKeyText(m, 2, "仕事😀");
    EXPECT_TRUE(refusal.has_value());
    if (refusal) seen.push_back(*refusal);
    EXPECT_EQ(m.Key(2), "");
    EXPECT_FALSE(SetSearchKeyText(m, 2, "仕事"));
    // A date field keeps its date whatever is typed.
    m.ToggleDate(5, 2026, 12, 12);
    EXPECT_FALSE(SetSearchKeyText(m, 5, "x"));
    EXPECT_EQ(m.Key(5), Cp932Literal("日付2026年12月12日"));
    m.ToggleDate(5, 2026, 12, 12);
    return true;
  });
  ASSERT_TRUE(Search());
  EXPECT_EQ(prompt_.messages(), (std::vector<std::string>{searchmsg::kNoKeys}));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "検索語3の「😀」(U+1F600) はシフトJIS (CP932) で表せないため検索できません");
  EXPECT_EQ(Found(), (std::vector<uint16_t>{3}));
}

TEST_F(SearchCommandsTest, ChangedRecordIsAskedAboutFirst) {
  doc_->SetModified();
  prompt_.script.ExpectAsk("保存しますか", Answer::Cancel);
  QueueSearch("果物");
  EXPECT_FALSE(Search());
  EXPECT_EQ(searchDialogs_, 0);
  EXPECT_FALSE(doc_->HasFoundSet());
}

TEST_F(SearchCommandsTest, NoHitOffersAnotherMethod) {
  struct Case {
    const char* name;
    int method;
    std::vector<Answer> answers;  // to the offers, in order
    std::vector<uint16_t> found;
  };
  const Case cases[] = {
      // "赤い" is no keyword: the fast search finds nothing, the full text finds record 1.
      {"fast then full text", 0, {Answer::Yes}, {1}},
      {"fast then normal then full text", 0, {Answer::No, Answer::Ok}, {1}},
      {"fast then cancel", 0, {Answer::Cancel}, {}},
      {"normal then cancel", 1, {Answer::Cancel}, {}},
      {"full text: no offer", 2, {}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc_->file()->SetFoundCount(0);
    prompt_.beeps = 0;
    for (Answer a : c.answers) prompt_.script.ExpectAsk("", a);
    QueueSearch("赤い", c.method);
    EXPECT_EQ(Search(), !c.found.empty());
    EXPECT_EQ(Found(), c.found);
    // One beep per run: the first, and one for each offer taken.
    const auto taken = std::count_if(c.answers.begin(), c.answers.end(), [](Answer a) { return a != Answer::Cancel; });
    EXPECT_EQ(prompt_.beeps, 1 + static_cast<int>(taken));
    EXPECT_TRUE(prompt_.script.Done());
  }
  // The offer's texts: after the normal method only the full text is offered.
  const auto& qs = prompt_.script.questions();
  ASSERT_GE(qs.size(), 2u);
  EXPECT_EQ(qs[0].caption, search::msg::kSearchAgainCaption);
  EXPECT_EQ(qs[0].labels.size(), 3u);
  EXPECT_EQ(qs[2].labels.size(), 2u);
}

TEST_F(SearchCommandsTest, NarrowAndAddInTheFoundState) {
  QueueSearch("果物");
  ASSERT_TRUE(Search());
  ASSERT_TRUE(doc_->MoveNext());
  ASSERT_EQ(doc_->CurrentRecordNumber(), 2);

  // Narrowing without a hit, and adding nothing new: the set and the shown record stay.
  prompt_.script.ExpectAsk("", Answer::Cancel);
  QueueSearch("仕事", 0, 1);
  EXPECT_FALSE(Search());
  prompt_.script.ExpectAsk("", Answer::Cancel);
  QueueSearch("橙", 0, 2);
  EXPECT_FALSE(Search());
  EXPECT_EQ(Found(), (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(doc_->Position(), 2);
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);

  QueueSearch("橙", 0, 1);
  ASSERT_TRUE(Search());
  EXPECT_EQ(Found(), (std::vector<uint16_t>{2}));
  QueueSearch("メモ", 0, 2);
  ASSERT_TRUE(Search());
  EXPECT_EQ(Found(), (std::vector<uint16_t>{2, 4}));
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);
  EXPECT_TRUE(prompt_.script.Done());
}

TEST_F(SearchCommandsTest, ListAfterSearchOpensTheTitleListWhichCanSearchAgain) {
  std::vector<std::string> lines;
  int lists = 0;
  ui_.titleList = [&](search::TitleListModel& m, bool& listAfter) {
    ++lists;
    EXPECT_TRUE(listAfter);
    for (size_t i = 0; i < m.Count(); ++i) lines.push_back(m.LineAt(i));
    if (lists == 1) return TitleListChoice{Action::Search, 0, {}};
    listAfter = false;
    return TitleListChoice{Action::Ok, 1, {}};
  };
  QueueSearch("果物", 0, 0, true);
  QueueSearch("仕事", 0, 2, true);
  ASSERT_TRUE(Search());
  EXPECT_EQ(lists, 2);
  EXPECT_EQ(lines, (std::vector<std::string>{Cp932Literal("00001 文書　　  [りんご"), Cp932Literal("00002 文書　　  [みかん"),
                                             Cp932Literal("00001 文書　　  [りんご"), Cp932Literal("00002 文書　　  [みかん"),
                                             Cp932Literal("00003 文書　　  [会議")}));
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);  // line 1 of the last list
  EXPECT_FALSE(ReadFlag(profile_, kOptListAfterSearch));
}

TEST_F(SearchCommandsTest, TitleListShowsNarrowsAndKeepsTheSetWhenEverythingWasRemoved) {
  const auto list = [&](std::function<TitleListChoice(search::TitleListModel&)> f) {
    ui_.titleList = [f](search::TitleListModel& m, bool&) { return f(m); };
    return TitleListCommand(*doc_, prompt_, profile_, ui_);
  };
  // Without a found set: every record; OK shows the line under the cursor.
  EXPECT_TRUE(list([](search::TitleListModel& m) {
    EXPECT_EQ(m.Count(), 4u);
    return TitleListChoice{Action::Ok, 2, {}};
  }));
  EXPECT_FALSE(doc_->HasFoundSet());
  EXPECT_EQ(doc_->CurrentRecordNumber(), 3);

  // Removed lines: the rest become the found set.
  EXPECT_TRUE(list([this](search::TitleListModel& m) {
    EXPECT_TRUE(m.Remove({0, 2}, prompt_));
    return TitleListChoice{Action::Ok, 1, {}};
  }));
  EXPECT_EQ(Found(), (std::vector<uint16_t>{2, 4}));
  EXPECT_EQ(doc_->Position(), 2);
  EXPECT_EQ(doc_->CurrentRecordNumber(), 4);

  // 絞り込み(G): the selected lines, the cursor's record shown when it is among them.
  EXPECT_TRUE(list([this](search::TitleListModel& m) {
    return TitleListChoice{Action::Narrow, 0, *m.Narrow({0}, prompt_)};
  }));
  EXPECT_EQ(Found(), (std::vector<uint16_t>{2}));
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);

  // Every line removed, or cancel: nothing changes.
  EXPECT_FALSE(list([this](search::TitleListModel& m) {
    EXPECT_TRUE(m.Remove({0}, prompt_));
    return TitleListChoice{Action::Ok, 0, {}};
  }));
  EXPECT_FALSE(list([](search::TitleListModel&) { return TitleListChoice{}; }));
  EXPECT_EQ(Found(), (std::vector<uint16_t>{2}));
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);

  // A changed record is asked about before another is shown; キャンセル keeps everything.
  ASSERT_TRUE(doc_->ClearFoundSet());
  doc_->SetModified();
  prompt_.script.ExpectAsk("保存しますか", Answer::Cancel);
  EXPECT_FALSE(list([](search::TitleListModel&) { return TitleListChoice{Action::Ok, 3, {}}; }));
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);
  EXPECT_TRUE(prompt_.script.Done());
}

TEST_F(SearchCommandsTest, ResultStackSavesAndRestoresTheSetWithItsPosition) {
  EXPECT_FALSE(SaveSearchResultCommand(*doc_, prompt_));
  EXPECT_EQ(prompt_.messages(), (std::vector<std::string>{search::msg::kNotNarrowed}));
  prompt_.script.ClearMessages();

  QueueSearch("果物");
  ASSERT_TRUE(Search());
  ASSERT_TRUE(doc_->MoveNext());
  prompt_.script.ExpectAsk("検索結果を保存してよろしいですか？", Answer::Ok);
  ASSERT_TRUE(SaveSearchResultCommand(*doc_, prompt_));
  ASSERT_TRUE(doc_->ClearFoundSet());
  ASSERT_TRUE(doc_->MoveLast());

  prompt_.script.ExpectAsk("保存結果を呼び出しますか？", Answer::Ok);
  ASSERT_TRUE(LoadSearchResultCommand(*doc_, prompt_));
  EXPECT_EQ(Found(), (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(doc_->Position(), 2);
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);

  EXPECT_FALSE(LoadSearchResultCommand(*doc_, prompt_));
  EXPECT_EQ(prompt_.messages(), (std::vector<std::string>{search::msg::kStackEmpty}));
  EXPECT_TRUE(prompt_.script.Done());
}

TEST_F(SearchCommandsTest, RestoredNumbersBeyondTheFileAreDropped) {
  // A level saved when the file had more records: 9 and 7 no longer exist.
  search::ResultStackHeader h;
  h.top = 0;
  h.offset[0] = search::ResultStackHeader::kBytes;
  h.size[0] = 8;
  h.current[0] = 3;  // record 2
  uint8_t bytes[search::ResultStackHeader::kBytes + 8] = {};
  h.EncodeTo(bytes);
  const uint16_t list[] = {9, 4, 2, 7};
  for (int i = 0; i < 4; ++i) {
    bytes[search::ResultStackHeader::kBytes + 2 * i] = static_cast<uint8_t>(list[i]);
    bytes[search::ResultStackHeader::kBytes + 2 * i + 1] = 0;
  }
  {
    platform::FileStatus status;
    auto f = platform::FileSystem::Default().Open(search::ResultStackPathOf(doc_->file()->paths().main),
                                                  platform::OpenMode::CreateNew, &status);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->WriteAt(0, bytes, sizeof bytes));
  }
  prompt_.script.ExpectAsk("保存結果を呼び出しますか？", Answer::Ok);
  ASSERT_TRUE(LoadSearchResultCommand(*doc_, prompt_));
  EXPECT_EQ(Found(), (std::vector<uint16_t>{4, 2}));
  EXPECT_EQ(doc_->Position(), 2);
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);
}

TEST_F(SearchCommandsTest, WordCountOverTheCurrentSet) {
  QueueSearch("果物");
  ASSERT_TRUE(Search());
  std::vector<std::string> choices;
  std::string word = "みかん";
  ui_.charFrequencyDialog = [&](search::CharFrequencyDialogModel& m) {
    choices = m.Choices();
    m.SetWord(Cp932Literal(word));
    return true;
  };
  ASSERT_TRUE(CharFrequencyCommand(*doc_, prompt_, profile_, ui_));
  EXPECT_EQ(choices, (std::vector<std::string>{Cp932Literal("果物")}));
  word = "果";   // in both records of the set, once each (keywords)
  ASSERT_TRUE(CharFrequencyCommand(*doc_, prompt_, profile_, ui_));
  word = "会議";  // only in record 3, outside the set
  ASSERT_TRUE(CharFrequencyCommand(*doc_, prompt_, profile_, ui_));
  EXPECT_EQ(prompt_.messages(),
            (std::vector<std::string>{"「みかん」を含むデータ：1件　出現回数：合計3回\n00002  3回  みかん",
                                      "「果」を含むデータ：2件　出現回数：合計2回\n00001  1回  りんご\n00002  1回  みかん",
                                      "「会議」を含むデータはありません"}));
  // A long list is cut, saying how many more there are.
  std::vector<search::WordCount> counts{{1, 1}, {2, 5}, {3, 2}};
  EXPECT_EQ(CharFrequencyReport(*doc_->file(), Cp932Literal("x"), counts, 2),
            "「x」を含むデータ：3件　出現回数：合計8回\n00002  5回  みかん\n00003  2回  会議\nほか1件");
}

}  // namespace
}  // namespace kibako::app
