// The additive byte cipher of encrypted records: key derivation, the password check block that
// ends the cipher data, and encryption and decryption of bodies and files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/user_prompt.h"

namespace kibako::storage {

inline constexpr size_t kMinPasswordBytes = 4;
inline constexpr size_t kMaxPasswordBytes = 32;
// The password check block after the cipher bytes: length, password + constant, zero fill.
inline constexpr size_t kPasswordTrailerSize = 33;

// The 32 characters mixed into the key and the check block.
inline constexpr char kKeyConstant[] = "8.274019365520847163092847561039";

// K[1..32] as bytes 0..31: K[i] = (P[(i mod L) + 1] + C[i]) mod 256 for a password P of L bytes
// (read from its second character on, wrapping), C the constant. Requires: password not empty.
std::array<uint8_t, 32> DeriveKey(std::string_view password);

// Byte n of the plain text becomes (b + K[n mod 32]) mod 256; `offset` is n of data[0].
void EncryptInPlace(std::string& data, const std::array<uint8_t, 32>& key, uint64_t offset = 0);
void DecryptInPlace(std::string& data, const std::array<uint8_t, 32>& key, uint64_t offset = 0);

// The 33-byte check block of a password (length byte, each byte plus the constant, zeros).
std::string MakePasswordTrailer(std::string_view password);
// True when the trailer was made from this password (length and every byte).
bool TrailerMatches(std::string_view trailer, std::string_view password);

// Cipher of a whole body followed by its trailer.
std::string EncryptBody(std::string_view plain, std::string_view password);

enum class DecryptResult { Ok, WrongPassword, Damaged };
// Checks and strips the trailer and decrypts. Damaged: shorter than a trailer, or a trailer
// whose length byte is not a password length.
DecryptResult DecryptBody(std::string_view cipher, std::string_view password, std::string* plain);

// Creates path and writes the cipher of `plain` followed by the trailer. Reports file errors.
bool EncryptToFile(std::string_view plain, std::string_view password, const std::string& path,
                   platform::UserPrompt& prompt,
                   platform::FileSystem& fs = platform::FileSystem::Default());
// Checks and strips the trailer of the file at path and decrypts it in place, in pieces of
// 8192 bytes. A wrong password shows "パスワードが違います"; the file is then left cut (its
// content is of no use and the caller removes it). Reports file errors.
bool DecryptFile(const std::string& path, std::string_view password, platform::UserPrompt& prompt,
                 platform::FileSystem& fs = platform::FileSystem::Default());

// The rules of the password dialog: the field takes at most 32 bytes; OK checks the length and,
// in confirm mode, asks for the password a second time.
class PasswordDialogModel {
 public:
  static constexpr char kCaption[] = "データの暗号化 / 解除";
  static constexpr char kLabelFirst[] = "パスワードの入力";
  static constexpr char kLabelConfirm[] = "確認のため、もう一度入力してください";
  static constexpr char kLabelAgain[] = "もう一度パスワードを入力してください";
  static constexpr char kTooShort[] = "パスワードは４文字以上にしてください";
  static constexpr char kMismatch[] = "パスワードが不正です";

  explicit PasswordDialogModel(bool confirmMode) : confirmMode_(confirmMode) {}

  const char* label() const { return label_; }
  const std::string& field() const { return field_; }
  // Sets the entry field (CP932 bytes), cut to 32 bytes without splitting a character.
  void SetField(std::string_view text);

  struct OkOutcome {
    bool done = false;       // the dialog ends with password()
    const char* message = nullptr;  // a message to show first, or null
  };
  OkOutcome Ok();
  const std::string& password() const { return password_; }

 private:
  bool confirmMode_;
  bool secondEntry_ = false;
  const char* label_ = kLabelFirst;
  std::string field_;
  std::string first_;
  std::string password_;
};

// The confirmation shown before encrypting.
inline constexpr char kSureAngoCaption[] = "文書の暗号化";
inline constexpr char kSureAngoText[] =
    "パスワードを忘れると文書を復活できなくなります。\n暗号化してもよろしいですか？";
inline constexpr char kWrongPassword[] = "パスワードが違います";
inline constexpr char kDamagedCipher[] = "暗号データが壊れています。復元できません。";

}  // namespace kibako::storage
