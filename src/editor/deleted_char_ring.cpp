// The ring of recently deleted characters.
#include "editor/deleted_char_ring.h"

namespace kibako::editor {

void DeletedCharRing::Push(std::string_view character) {
  if (character.size() == 1) {
    PushByte(character[0], true);
  } else if (character.size() == 2) {
    PushByte(character[1], true);
    PushByte(character[0], false);
  }
}

void DeletedCharRing::PushByte(char b, bool startsChar) {
  bytes_[head_] = b;
  startsChar_[head_] = startsChar;
  head_ = (head_ + 1) % kBytes;
  if (head_ == tail_) DropOldestChar();
}

void DeletedCharRing::DropOldestChar() {
  // The byte at the tail starts a character; the bytes after it up to the next start belong to it.
  do {
    tail_ = (tail_ + 1) % kBytes;
  } while (tail_ != head_ && !startsChar_[tail_]);
}

std::string DeletedCharRing::Pop() {
  if (IsEmpty()) return {};
  head_ = (head_ + kBytes - 1) % kBytes;
  std::string out(1, bytes_[head_]);
  if (!startsChar_[head_] && head_ != tail_) {
    // The lead byte came out first; its trail byte is the next older one.
    head_ = (head_ + kBytes - 1) % kBytes;
    out.push_back(bytes_[head_]);
  }
  return out;
}

}  // namespace kibako::editor
