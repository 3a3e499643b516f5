// The record cipher.
#include "storage/record_cipher.h"

#include <algorithm>
#include <vector>

#include "platform/byte_kind.h"

namespace kibako::storage {

using platform::FileErrorReport;
using platform::FileStatus;

namespace {
// C[i] for i = 1..32 is kKeyConstant[i - 1].
uint8_t Constant(size_t i) { return static_cast<uint8_t>(kKeyConstant[i - 1]); }
}  // namespace

// Key byte i-1 adds C[i] to password[i mod L]. For the 4-byte password "abcd" the bytes taken are
// b, c, d, a, b and so on, and byte 31 (i = 32) uses password[0]. L is the divisor, so the
// password must not be empty.
std::array<uint8_t, 32> DeriveKey(std::string_view password) {
  std::array<uint8_t, 32> key{};
  const size_t length = password.size();
  for (size_t i = 1; i <= 32; ++i) {
    // P[(i mod L) + 1] in the length-prefixed form is password[i mod L].
    const uint8_t p = static_cast<uint8_t>(password[i % length]);
    key[i - 1] = static_cast<uint8_t>(p + Constant(i));
  }
  return key;
}

// The key position is the byte's place in the whole stream, not in data, so pieces handled
// separately line up: with offset 8192, data[8] uses key[(8192 + 8) % 32] = key[8]. The addition
// wraps modulo 256 through the uint8_t cast.
void EncryptInPlace(std::string& data, const std::array<uint8_t, 32>& key, uint64_t offset) {
  for (size_t n = 0; n < data.size(); ++n) {
    data[n] = static_cast<char>(static_cast<uint8_t>(data[n]) + key[(offset + n) % 32]);
  }
}

// This is the exact inverse of EncryptInPlace for the same key and offset, and the subtraction
// wraps modulo 256: 0x05 minus a key byte of 0x10 gives 0xF5.
void DecryptInPlace(std::string& data, const std::array<uint8_t, 32>& key, uint64_t offset) {
  for (size_t n = 0; n < data.size(); ++n) {
    data[n] = static_cast<char>(static_cast<uint8_t>(data[n]) - key[(offset + n) % 32]);
  }
}

// The trailer is always 33 bytes. Byte 0 is the length, capped at 32, bytes 1..length are the
// password bytes each plus C[j], and the rest stays zero: a 6-byte password fills bytes 1..6 and
// leaves bytes 7..32 zero.
std::string MakePasswordTrailer(std::string_view password) {
  std::string trailer(kPasswordTrailerSize, '\0');
  const size_t length = std::min(password.size(), kMaxPasswordBytes);
  trailer[0] = static_cast<char>(length);
  for (size_t j = 1; j <= length; ++j) {
    trailer[j] = static_cast<char>(static_cast<uint8_t>(password[j - 1]) + Constant(j));
  }
  return trailer;
}

// The length must equal the password's size exactly. Each byte is checked by taking C[j] back off
// modulo 256 and comparing it with the password byte, so the check needs neither the key nor any
// cipher bytes.
bool TrailerMatches(std::string_view trailer, std::string_view password) {
  if (trailer.size() != kPasswordTrailerSize) return false;
  const size_t length = static_cast<uint8_t>(trailer[0]);
  if (length != password.size() || length > kMaxPasswordBytes) return false;
  for (size_t j = 1; j <= length; ++j) {
    if (static_cast<uint8_t>(static_cast<uint8_t>(trailer[j]) - Constant(j)) !=
        static_cast<uint8_t>(password[j - 1])) {
      return false;
    }
  }
  return true;
}

std::string EncryptBody(std::string_view plain, std::string_view password) {
  std::string out(plain);
  EncryptInPlace(out, DeriveKey(password));
  out += MakePasswordTrailer(password);
  return out;
}

// The trailer is judged before the password. A size below 33, or a length byte of 0 or above 32,
// is Damaged whatever the password, and only a well-formed trailer can give WrongPassword. *plain
// is written only on Ok.
DecryptResult DecryptBody(std::string_view cipher, std::string_view password, std::string* plain) {
  if (cipher.size() < kPasswordTrailerSize) return DecryptResult::Damaged;
  const std::string_view trailer = cipher.substr(cipher.size() - kPasswordTrailerSize);
  const size_t length = static_cast<uint8_t>(trailer[0]);
  if (length == 0 || length > kMaxPasswordBytes) return DecryptResult::Damaged;
  if (!TrailerMatches(trailer, password)) return DecryptResult::WrongPassword;
  plain->assign(cipher.substr(0, cipher.size() - kPasswordTrailerSize));
  DecryptInPlace(*plain, DeriveKey(password));
  return DecryptResult::Ok;
}

bool EncryptToFile(std::string_view plain, std::string_view password, const std::string& path,
                   platform::UserPrompt& prompt, platform::FileSystem& fs) {
  FileStatus s;
  auto file = fs.Open(path, platform::OpenMode::Create, &s);
  if (!file) {
    FileErrorReport(prompt, s);
    return false;
  }
  // The whole cipher and its trailer are built in memory and written in one call at offset 0.
  const std::string cipher = EncryptBody(plain, password);
  if (!(s = file->WriteAt(0, cipher.data(), cipher.size()))) {
    FileErrorReport(prompt, s);
    return false;
  }
  return true;
}

bool DecryptFile(const std::string& path, std::string_view password, platform::UserPrompt& prompt,
                 platform::FileSystem& fs) {
  FileStatus s;
  auto file = fs.Open(path, platform::OpenMode::ReadWrite, &s);
  if (!file) {
    FileErrorReport(prompt, s);
    return false;
  }
  uint64_t size = 0;
  if (!(s = file->Size(&size))) {
    FileErrorReport(prompt, s);
    return false;
  }
  // A file shorter than a trailer cannot hold one, so it is refused before anything is read.
  if (size < kPasswordTrailerSize) {
    prompt.Message(platform::MessageKind::Warning, kDamagedCipher);
    return false;
  }
  std::string trailer(kPasswordTrailerSize, '\0');
  const uint64_t dataSize = size - kPasswordTrailerSize;
  // The trailer is read from the last 33 bytes, and the file is cut to dataSize before the length
  // and password checks, so every later return of false leaves the file without its trailer.
  if (!(s = file->ReadExactAt(dataSize, trailer.data(), trailer.size())) || !(s = file->Truncate(dataSize))) {
    FileErrorReport(prompt, s);
    return false;
  }
  const size_t length = static_cast<uint8_t>(trailer[0]);
  if (length == 0 || length > kMaxPasswordBytes) {
    prompt.Message(platform::MessageKind::Warning, kDamagedCipher);
    return false;
  }
  if (!TrailerMatches(trailer, password)) {
    prompt.Message(platform::MessageKind::Warning, kWrongPassword);
    return false;
  }
  const auto key = DeriveKey(password);
  std::string piece;
  // Each piece is read, decrypted with its file offset as key position, and written back at the
  // same offset. For a dataSize of 20000 the pieces are 8192, 8192 and 3616 bytes.
  for (uint64_t offset = 0; offset < dataSize; offset += 8192) {
    piece.resize(static_cast<size_t>(std::min<uint64_t>(8192, dataSize - offset)));
    if (!(s = file->ReadExactAt(offset, piece.data(), piece.size()))) {
      FileErrorReport(prompt, s);
      return false;
    }
    DecryptInPlace(piece, key, offset);
    if (!(s = file->WriteAt(offset, piece.data(), piece.size()))) {
      FileErrorReport(prompt, s);
      return false;
    }
  }
  return true;
}

void PasswordDialogModel::SetField(std::string_view text) {
  field_ = std::string(platform::SafeCut(text, kMaxPasswordBytes));
}

PasswordDialogModel::OkOutcome PasswordDialogModel::Ok() {
  OkOutcome out;
  // On the first entry, a field under 4 bytes keeps this state and returns a message. Without
  // confirm mode the field becomes the password; in confirm mode it is kept in first_ and the
  // dialog asks again.
  if (!secondEntry_) {
    if (field_.size() < kMinPasswordBytes) {
      out.message = kTooShort;
      return out;
    }
    if (!confirmMode_) {
      password_ = field_;
      out.done = true;
      return out;
    }
    first_ = field_;
    field_.clear();
    label_ = kLabelConfirm;
    secondEntry_ = true;
    return out;
  }
  // On the second entry, a mismatch clears both entries and goes back to the first entry under a
  // new label. The length is not checked again because a match equals first_, which already passed
  // that check.
  if (field_ != first_) {
    field_.clear();
    first_.clear();
    out.message = kMismatch;
    label_ = kLabelAgain;
    secondEntry_ = false;
    return out;
  }
  password_ = field_;
  out.done = true;
  return out;
}

}  // namespace kibako::storage
