// Tests of the date insertion: the five formats, the era year, the first-year rule, the fields
// the era format shows, and 日付入力 storing its settings and inserting the text.
#include <gtest/gtest.h>

#include "editor/date_insert.h"
#include "editor/edit_command_ids.h"
#include "editor/view_messages.h"
#include "view_test_util.h"

namespace kibako::editor {
namespace {

using test_util::Cp;
using test_util::Lines;
using test_util::ViewTest;

struct DateCase {
  DateFormat format;
  CivilDate date;
  const char* eraName;
  int eraFirstYear;
  const char* text;  // UTF-8
};

class DateFormatTest : public ::testing::TestWithParam<DateCase> {};

// Builds the model from the row's date and settings. Validation must pass (nullopt) before Text()
// is compared with the expected UTF-8 converted by Cp.
TEST_P(DateFormatTest, FormatsTheDate) {
  const DateCase& c = GetParam();
  // The era year follows year − first year + 1: 2019 − 1989 + 1 = 31, 2024 − 2019 + 1 = 6, and
  // 1989 in its own first year gives 1. Unlike the month and day, the era year is not padded.
  DateInsertDialogModel model(c.date, DateSettings{c.format, c.eraName, c.eraFirstYear});
  ASSERT_EQ(model.Validate(), std::nullopt);
  EXPECT_EQ(model.Text(), Cp(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DateFormatTest,
    ::testing::Values(DateCase{DateFormat::WideKanji, {2024, 5, 3}, "平成", 1989, "２０２４年０５月０３日"},
                      DateCase{DateFormat::Kanji, {2024, 5, 3}, "平成", 1989, "2024年05月03日"},
                      DateCase{DateFormat::MonthDayYear, {2024, 12, 31}, "平成", 1989, "12/31/2024"},
                      DateCase{DateFormat::YearMonthDay, {2024, 1, 9}, "平成", 1989, "2024/01/09"},
                      DateCase{DateFormat::Era, {2019, 4, 30}, "平成", 1989, "平成31年04月30日"},
                      DateCase{DateFormat::Era, {2024, 5, 3}, "令和", 2019, "令和6年05月03日"},
                      DateCase{DateFormat::Era, {1989, 1, 8}, "平成", 1989, "平成1年01月08日"}));

// The era fields are enabled only for the era format, and only then is the first-year text
// checked.
TEST(DateInsertDialogModelTest, EraFirstYearMustBeANumber) {
  DateInsertDialogModel model({2024, 5, 3}, DateSettings{DateFormat::Era, "平成", 1989});
  EXPECT_TRUE(model.IsEnabled(DateField::EraName));
  EXPECT_TRUE(model.IsEnabled(DateField::EraFirstYear));
  // Each bad text gets the same message: empty, letters, a letter among digits, zero, five digits
  // and a negative number.
  for (const char* bad : {"", "abc", "19a9", "0", "12345", "-1"}) {
    model.eraFirstYearText = bad;
    EXPECT_EQ(model.Validate(), std::string(kMsgBadEraFirstYear)) << bad;
  }
  // Surrounding spaces are accepted, and the parsed 2019 replaces the constructor's 1989 in the
  // settings to store.
  model.eraFirstYearText = " 2019 ";
  EXPECT_EQ(model.Validate(), std::nullopt);
  EXPECT_EQ(model.SettingsToStore().eraFirstYear, 2019);

  // Another format neither shows nor checks the era fields.
  model.format = DateFormat::Kanji;
  model.eraFirstYearText = "abc";
  EXPECT_FALSE(model.IsEnabled(DateField::EraFirstYear));
  EXPECT_TRUE(model.IsEnabled(DateField::Year));
  EXPECT_EQ(model.Validate(), std::nullopt);
  // Even though 2019 was accepted above, the stored first year falls back to the constructor's
  // 1989 once the format is not the era format.
  EXPECT_EQ(model.SettingsToStore().eraFirstYear, 1989);
  // One name for each of the five formats.
  EXPECT_EQ(DateInsertDialogModel::FormatNames().size(), 5u);
}

TEST_F(ViewTest, InsertDateStoresTheChoicesAndInsertsTheText) {
  SetWidth(20);
  SetLines({"ab$"});
  AtExactly(0, 1);
  host.settings["KibOpt/DateFormat"] = "4";
  host.settings["KibOpt/DateGengo"] = "令和";
  host.settings["KibOpt/DateFirstY"] = "2019";
  // The fake dialog checks the seeded model, switches to YearMonthDay and confirms by returning
  // true. The inserted text shows the host's date as 2024-05-03.
  host.dateDialog = [](DateInsertDialogModel& m) {
    EXPECT_EQ(m.format, DateFormat::Era);
    EXPECT_EQ(m.eraName, "令和");
    EXPECT_EQ(m.year, 2024);
    m.format = DateFormat::YearMonthDay;
    return true;
  };
  Run(cmd::kInsertDate);
  // The date goes in at column 1, between a and b. Only the format is written back changed; the
  // era name and first year keep their stored values.
  EXPECT_EQ(Text(), (Lines{"a2024/05/03b$"}));
  EXPECT_EQ(host.settings["KibOpt/DateFormat"], "3");
  EXPECT_EQ(host.settings["KibOpt/DateGengo"], "令和");
  EXPECT_EQ(host.settings["KibOpt/DateFirstY"], "2019");
  // One undo removes the whole inserted date.
  Run(cmd::kUndo);
  EXPECT_EQ(Text(), (Lines{"ab$"}));

  // A cancelled dialog inserts nothing. The count of 2 shows that the dialog ran both times.
  host.dateDialog = [](DateInsertDialogModel&) { return false; };
  Run(cmd::kInsertDate);
  EXPECT_EQ(Text(), (Lines{"ab$"}));
  EXPECT_EQ(host.dateDialogs, 2);
}

}  // namespace
}  // namespace kibako::editor
