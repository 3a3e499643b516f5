// Tests of the similarity dialog models: the digits-only index field and the duplicate levels.
#include "search/similarity_dialog_models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/similarity_messages.h"

namespace kibako::search {
namespace {

// One row of the parameter table; `index` is checked only when `accepted` is true, so rejected
// rows carry 0.
struct IndexCase {
  const char* name;
  std::string text;
  bool accepted;
  int index;  // when accepted
};

class IndexFieldTest : public testing::TestWithParam<IndexCase> {};

TEST_P(IndexFieldTest, AcceptsOnlyUpToTwoHalfWidthDigits) {
  SimilarityIndexField field;
  field.indexText = GetParam().text;
  // Validate returns nullopt on acceptance and the refusal text otherwise; Index() is read only
  // after acceptance.
  const std::optional<std::string> refusal = field.Validate();
  if (GetParam().accepted) {
    EXPECT_EQ(refusal, std::nullopt);
    EXPECT_EQ(field.Index(), GetParam().index);
  } else {
    // Every rejection gives this one message, whatever the cause: too many digits, a letter, a
    // sign, a blank, full-width digits or a point.
    EXPECT_EQ(refusal, std::string("半角数字で指定してください"));
  }
}

// The empty text is accepted and reads as index 0. "07" reads as 7. "100" is refused for having
// three digits. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexFieldTest,
    testing::Values(IndexCase{"Default", "70", true, 70}, IndexCase{"Zero", "0", true, 0},
                    IndexCase{"LeadingZero", "07", true, 7}, IndexCase{"Largest", "99", true, 99},
                    IndexCase{"Empty", "", true, 0}, IndexCase{"ThreeDigits", "100", false, 0},
                    IndexCase{"Letter", "7a", false, 0}, IndexCase{"Minus", "-1", false, 0},
                    IndexCase{"Blank", " 7", false, 0},
                    IndexCase{"FullWidthDigits", "\xEF\xBC\x97\xEF\xBC\x90", false, 0},  // ７０
                    IndexCase{"Decimal", "7.", false, 0}),
    [](const auto& info) { return info.param.name; });

TEST(SimilarityDialogModelsTest, StartValuesAndLists) {
  SimilarTextDialogModel text;
  EXPECT_EQ(text.index.indexText, "70");
  EXPECT_FALSE(text.HasText());
  // Any non-empty text given to the constructor makes HasText true.
  EXPECT_TRUE(SimilarTextDialogModel("\x82\xA0").HasText());
  EXPECT_EQ(SimilarDataDialogModel().index.indexText, "70");
  // The listed choices are the tens from 10 to 90 and include neither 0 nor 100.
  EXPECT_EQ(SimilarityIndexField::Choices(),
            (std::vector<std::string>{"10", "20", "30", "40", "50", "60", "70", "80", "90"}));

  DuplicateCheckDialogModel dupes;
  EXPECT_EQ(dupes.level, DuplicateLevel::Strict);
  EXPECT_EQ(dupes.Index(), 97);
  const std::vector<DuplicateCheckDialogModel::Choice> choices =
      DuplicateCheckDialogModel::Choices();
  ASSERT_EQ(choices.size(), 3u);
  const std::vector<std::pair<std::string, int>> expected{
      {"あまく", 93}, {"ややあまく", 95}, {"厳しく", 97}};
  // The three levels, in listed order, must give indexes 93, 95 and 97 when set back into the
  // model.
  for (size_t i = 0; i < choices.size(); ++i) {
    EXPECT_EQ(choices[i].label, expected[i].first);
    dupes.level = choices[i].level;
    EXPECT_EQ(dupes.Index(), expected[i].second);
  }
}

}  // namespace
}  // namespace kibako::search
