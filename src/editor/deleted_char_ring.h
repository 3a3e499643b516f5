// The ring of recently deleted characters, from which deletions are restored newest first.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kibako::editor {

// 1024 bytes with a head and a tail index; holds at most 1023 bytes. A double-byte character is
// pushed as its trail byte, then its lead byte. When the ring is full the oldest character is
// dropped whole, so that a pop never returns half a character.
class DeletedCharRing {
 public:
  static constexpr size_t kBytes = 1024;

  // Pushes one character of one or two bytes; other lengths are ignored.
  void Push(std::string_view character);
  // Removes and returns the newest character; empty when the ring is empty.
  std::string Pop();
  bool IsEmpty() const { return head_ == tail_; }
  size_t ByteCount() const { return (head_ + kBytes - tail_) % kBytes; }
  void Clear() { head_ = tail_ = 0; }

 private:
  void PushByte(char b, bool startsChar);
  void DropOldestChar();

  std::array<char, kBytes> bytes_{};
  std::array<bool, kBytes> startsChar_{};  // the first byte pushed of its character
  size_t head_ = 0;                        // where the next byte goes
  size_t tail_ = 0;                        // the oldest byte
};

}  // namespace kibako::editor
