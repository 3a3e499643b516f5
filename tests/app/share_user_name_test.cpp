// The user-name dialog: the field's limit of 16 CP932 bytes, and the user-name step of opening
// with its stored settings.
#include "app/user_name_dialog_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_prompt.h"

namespace kibako::app {
namespace {

// Each case builds a fresh model from an empty request, so no earlier name carries over. SetName
// must return the text it kept and store that same text. The kept text must fit in 16 bytes once
// converted, and it must still pass Validate. Only whole characters are kept, so a cut never
// splits a two-byte character.
TEST(UserNameDialogModelTest, FieldKeepsWholeCharactersWithinSixteenBytes) {
  struct Case {
    std::string typed;
    std::string kept;
  };
  // Worked example for the half-width kana case: the seven one-byte characters plus the two kanji
  // at two bytes each make 7 + 4 = 11 bytes, so nothing is cut.
  const Case cases[] = {
      {"", ""},
      {"yamada", "yamada"},
      {"abcdefghijklmnop", "abcdefghijklmnop"},  // 16 half-width
      {"abcdefghijklmnopq", "abcdefghijklmnop"},
      {"山田太郎山田太郎", "山田太郎山田太郎"},  // 8 full-width
      {"山田太郎山田太郎次", "山田太郎山田太郎"},
      {"a山田太郎山田太郎", "a山田太郎山田太"},  // an eighth kanji would need 17 bytes
      {"ﾔﾏﾀﾞﾀﾛｳ山田", "ﾔﾏﾀﾞﾀﾛｳ山田"},            // half-width kana count one byte each
      {"김김김김김김김김김김김김김김김김김", "김김김김김김김김김김김김김김김김"},  // '?' each
  };
  for (const Case& c : cases) {
    UserNameDialogModel model(UserNameRequest{});
    EXPECT_EQ(model.SetName(c.typed), c.kept) << c.typed;
    EXPECT_EQ(model.name(), c.kept);
    // The limit is measured on the converted name, not on the UTF-8 string; in UTF-8 each kanji
    // takes three bytes, so eight of them would already be 24 bytes there.
    EXPECT_LE(ShareNameFromUtf8(model.name()).size(), 16u);
    EXPECT_EQ(model.Validate(), std::nullopt);
  }
}

TEST(UserNameDialogModelTest, StartsFromTheRequest) {
  // The request's name is 19 half-width letters, so the model trims it on construction by the same
  // rule SetName applies and keeps the first 16. The flag is taken from the request as given, and
  // only the last component of the path is offered as the data file name.
  UserNameDialogModel model(UserNameRequest{"abcdefghijklmnopqrs", true, "/home/u/data/memo.KPM"});
  EXPECT_EQ(model.name(), "abcdefghijklmnop");
  EXPECT_TRUE(model.dontShowAgain());
  EXPECT_EQ(model.dataFileName(), "memo.KPM");
  model.SetDontShowAgain(false);
  // Result carries the flag as last set, not the value the request started with.
  EXPECT_FALSE(model.Result().dontShowAgain);
  EXPECT_STREQ(UserNameDialogModel::Caption(), "ユーザー名入力");
  EXPECT_STREQ(UserNameDialogModel::NameLabel(), "ユーザー名 : ");
  EXPECT_STREQ(UserNameDialogModel::DontShowLabel(), "次回からユーザー名の入力をしない");
}

// Ask() returns the dialog callback handed to ObtainUserName. The callback records every request
// it receives and answers with the next scripted "AskUserName" result, so a test can check both
// what the dialog was preset with and how many times it was shown.
class ObtainUserNameTest : public ::testing::Test {
 protected:
  AskUserNameFn Ask() {
    return [this](const UserNameRequest& request) {
      requests_.push_back(request);
      return prompt_.TakeDialog<UserNameResult>("AskUserName");
    };
  }

  testing::ScriptedPrompt prompt_;
  std::vector<UserNameRequest> requests_;
};

TEST_F(ObtainUserNameTest, DialogIsPresetAndOkStoresBothValues) {
  MemoryUserNameStore store(UserNameOptions{"山田", false});
  prompt_.ExpectDialog<UserNameResult>("AskUserName", UserNameResult{"鈴木一郎ABCDEFGHIJK", true});
  // The answer is trimmed to 16 bytes before it is returned and stored: the four kanji take 8
  // bytes, which leaves room for 8 of the 11 letters.
  EXPECT_EQ(ObtainUserName(store, "/d/memo.KPM", Ask()), "鈴木一郎ABCDEFGH");
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].userName, "山田");
  EXPECT_FALSE(requests_[0].dontShowAgain);
  EXPECT_EQ(requests_[0].dataFilePath, "/d/memo.KPM");
  EXPECT_EQ(store.options().userName, "鈴木一郎ABCDEFGH");
  EXPECT_TRUE(store.options().dontShowUserInput);

  // Next time nothing is asked and nothing is stored.
  EXPECT_EQ(ObtainUserName(store, "/d/memo.KPM", Ask()), "鈴木一郎ABCDEFGH");
  // With dontShowUserInput now stored as true, the second call returns the stored name without
  // calling Ask, and the store count stays at the one write from the first call.
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_EQ(store.stores(), 1);
}

TEST_F(ObtainUserNameTest, CancelAbandonsTheOpenAndStoresNothing) {
  MemoryUserNameStore store(UserNameOptions{"山田", false});
  // A nullopt result is how the script answers with a cancel; ObtainUserName then returns nullopt
  // and writes nothing to the store.
  prompt_.ExpectDialog<UserNameResult>("AskUserName", std::nullopt);
  EXPECT_EQ(ObtainUserName(store, "/d/memo.KPM", Ask()), std::nullopt);
  EXPECT_EQ(store.stores(), 0);
}

}  // namespace
}  // namespace kibako::app
