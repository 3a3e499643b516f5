// The record cipher: key derivation, the check block, files, and the password dialog's rules.
#include "storage/record_cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::storage {
namespace {

// The expected bytes are cast to uint8_t, so a character plus its constant that passes 255 is
// compared modulo 256, the same as the key bytes.
TEST(RecordCipherTest, KeyReadsThePasswordFromItsSecondCharacterAndWraps) {
  // "abcd": K[i] = P[(i mod 4) + 1] + C[i]; i = 1 takes 'b', i = 3 takes 'd', i = 4 wraps to 'a'.
  const auto key = DeriveKey("abcd");
  // key[0] is the first key byte, and it already takes the password's second character, 'b', not
  // its first.
  EXPECT_EQ(key[0], static_cast<uint8_t>('b' + '8'));
  EXPECT_EQ(key[2], static_cast<uint8_t>('d' + '2'));
  EXPECT_EQ(key[3], static_cast<uint8_t>('a' + '7'));
  // A one-character password uses that character for every key byte.
  const auto single = DeriveKey("z");
  // The loop checks 32 bytes, so the key is at least that long, and each byte pairs the one
  // character with the constant at the same index.
  for (size_t i = 0; i < 32; ++i) EXPECT_EQ(single[i], static_cast<uint8_t>('z' + kKeyConstant[i]));
}

TEST(RecordCipherTest, SameTextAndPasswordAlwaysGiveTheSameCipherAndRoundTrip) {
  // The text mixes multi-byte characters, bare CRs and a run of 0xff bytes, so the round trip has
  // to keep high and control bytes unchanged.
  const std::string plain = "本文\r二行目\r" + std::string(100, '\xff');
  const std::string a = EncryptBody(plain, "pass");
  // Encryption has no random part, because two calls with the same input must give identical
  // output.
  EXPECT_EQ(a, EncryptBody(plain, "pass"));
  ASSERT_EQ(a.size(), plain.size() + kPasswordTrailerSize);
  // The first byte after the body holds the password length: 4 for "pass".
  EXPECT_EQ(a[plain.size()], 4);
  std::string back;
  ASSERT_EQ(DecryptBody(a, "pass", &back), DecryptResult::Ok);
  EXPECT_EQ(back, plain);
}

TEST(RecordCipherTest, OnlyTheExactPasswordPassesTheCheck) {
  const std::string cipher = EncryptBody("text", "secret");
  std::string out;
  // A prefix, an extension, a case change and a reversal are all rejected, so the check depends on
  // the length, the case and the order of the characters.
  for (const char* wrong : {"secre", "secrets", "Secret", "terces"}) {
    EXPECT_EQ(DecryptBody(cipher, wrong, &out), DecryptResult::WrongPassword) << wrong;
  }
  // A five-byte input is reported as Damaged rather than as a wrong password.
  EXPECT_EQ(DecryptBody("short", "secret", &out), DecryptResult::Damaged);
  std::string badLength = cipher;
  // Overwriting the stored length byte with 40 makes the record Damaged, so a wrong length is
  // caught before the password is compared.
  badLength[badLength.size() - kPasswordTrailerSize] = 40;
  EXPECT_EQ(DecryptBody(badLength, "secret", &out), DecryptResult::Damaged);
}

TEST(RecordCipherTest, FilesAreDecryptedInPlaceAcrossPieceBoundaries) {
  testing::TempDir dir;
  testing::ScriptedPrompt prompt;
  std::string plain;
  // i * 7 truncated to char cycles through every byte value, and 20000 bytes is enough to span
  // several of the pieces the file is processed in.
  for (int i = 0; i < 20000; ++i) plain += static_cast<char>(i * 7);
  const std::string path = dir.File("c.tmp");
  ASSERT_TRUE(EncryptToFile(plain, "password", path, prompt));
  // The file written through the prompt holds exactly the bytes EncryptBody returns, trailer
  // included.
  EXPECT_EQ(testing::ReadFileBytes(path), EncryptBody(plain, "password"));
  ASSERT_TRUE(DecryptFile(path, "password", prompt));
  EXPECT_EQ(testing::ReadFileBytes(path), plain);

  // The file is encrypted again because the decryption above replaced its contents with the plain
  // text.
  ASSERT_TRUE(EncryptToFile(plain, "password", path, prompt));
  EXPECT_FALSE(DecryptFile(path, "passwore", prompt));
  // A single wrong letter fails the decryption, and the prompt shows exactly one message.
  EXPECT_EQ(prompt.message_texts(), std::vector<std::string>{"パスワードが違います"});
}

TEST(PasswordDialogModelTest, LengthRulesAndConfirmation) {
  struct Case {
    std::string entry;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"abc", false}, {"abcd", true}, {std::string(32, 'x'), true},
      {"\x88\xc3\x8d\x86", true},  // two full-width characters are four bytes
  };
  for (const auto& c : cases) {
    // Each case gets a fresh model without confirmation, so one Ok decides the result.
    PasswordDialogModel plain(false);
    plain.SetField(c.entry);
    const auto out = plain.Ok();
    EXPECT_EQ(out.done, c.accepted) << c.entry;
    if (!c.accepted) {
      EXPECT_STREQ(out.message, PasswordDialogModel::kTooShort);
    }
  }
  PasswordDialogModel cut(false);
  // SetField cuts at 32 bytes but drops back to 31 when the cut would leave the first byte of a
  // two-byte character on its own.
  cut.SetField(std::string(31, 'x') + "\x88\xc3");  // the 32nd byte would split a character
  EXPECT_EQ(cut.field().size(), 31u);

  PasswordDialogModel confirm(true);
  confirm.SetField("abcd");
  // In confirming mode the first valid Ok is not done: it empties the field and asks for the same
  // password again.
  auto out = confirm.Ok();
  EXPECT_FALSE(out.done);
  EXPECT_STREQ(confirm.label(), PasswordDialogModel::kLabelConfirm);
  EXPECT_TRUE(confirm.field().empty());
  confirm.SetField("abce");
  out = confirm.Ok();
  // A mismatch sends the dialog back to the first entry with the kLabelAgain label, so the next
  // two entries have to match each other.
  EXPECT_FALSE(out.done);
  EXPECT_STREQ(out.message, PasswordDialogModel::kMismatch);
  EXPECT_STREQ(confirm.label(), PasswordDialogModel::kLabelAgain);
  confirm.SetField("wxyz");  // starts again at the first entry
  EXPECT_FALSE(confirm.Ok().done);
  confirm.SetField("wxyz");
  EXPECT_TRUE(confirm.Ok().done);
  // password() returns the confirmed entry only after both entries matched.
  EXPECT_EQ(confirm.password(), "wxyz");
}

}  // namespace
}  // namespace kibako::storage
