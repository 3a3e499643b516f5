// Coalesces the change notices of one editing operation before they reach the line watcher.
#pragma once

#include "editor/dlist.h"

namespace kibako::editor {

// Runs of changed lines are merged and passed on before any insertion or removal (whose line
// numbers would shift them) and at the end of the operation.
class CUmeDList::Notes {
 public:
  explicit Notes(LineWatcher& watcher) : watcher_(watcher) {}
  ~Notes() { Flush(); }
  Notes(const Notes&) = delete;
  Notes& operator=(const Notes&) = delete;

  void Changed(int32_t line) {
    if (first_ >= 0 && line >= first_ - 1 && line <= last_ + 1) {
      if (line < first_) first_ = line;
      if (line > last_) last_ = line;
      return;
    }
    Flush();
    first_ = last_ = line;
  }
  void Inserted(int32_t at, int32_t count) {
    Flush();
    if (count > 0) watcher_.LinesInserted(at, count);
  }
  void Removed(int32_t at, int32_t count) {
    Flush();
    if (count > 0) watcher_.LinesRemoved(at, count);
  }
  void Flush() {
    if (first_ >= 0) watcher_.LinesChanged(first_, last_);
    first_ = last_ = -1;
  }

 private:
  LineWatcher& watcher_;
  int32_t first_ = -1;
  int32_t last_ = -1;
};

}  // namespace kibako::editor
