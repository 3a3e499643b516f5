// The undo ring.
#include "editor/undo_ring.h"

#include <cassert>
#include <utility>

namespace kibako::editor {

UndoRing::UndoRing() : slots_(kCapacity) {}

UndoRecord& UndoRing::Push() {
  newest_ = (newest_ + 1) % kCapacity;
  if (count_ < kCapacity) ++count_;
  // Whatever the slot held (the oldest record of a full ring) is freed here.
  slots_[static_cast<size_t>(newest_)] = UndoRecord();
  return slots_[static_cast<size_t>(newest_)];
}

UndoRecord& UndoRing::Newest() {
  assert(!IsEmpty());
  return slots_[static_cast<size_t>(newest_)];
}

UndoRecord UndoRing::Pop() {
  assert(!IsEmpty());
  UndoRecord record = std::exchange(slots_[static_cast<size_t>(newest_)], UndoRecord());
  --count_;
  newest_ = count_ == 0 ? -1 : (newest_ + kCapacity - 1) % kCapacity;
  return record;
}

void UndoRing::Clear() {
  for (UndoRecord& r : slots_) r = UndoRecord();
  newest_ = -1;
  count_ = 0;
}

}  // namespace kibako::editor
