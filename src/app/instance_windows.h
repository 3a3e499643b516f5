// The program's other main windows as the window commands see them: the list of
// ｳｲﾝﾄﾞｳ一覧選択, the walk of 次のｳｲﾝﾄﾞｳ表示 and the untitled numbers in use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/instance_dir.h"

namespace kibako::app {

// True for the title of one of the program's main windows ("木箱の情報 PRO" first).
bool IsProgramWindowTitle(std::string_view title);

// The n of an untitled window's title ("木箱の情報 PRO - 無題 %02d" ...); 0 for any other title.
int UntitledNumberOfTitle(std::string_view title);

// True when a window other than `selfId` shows the untitled name with number n.
bool UntitledNumberTaken(const std::vector<platform::InstanceEntry>& entries, const std::string& selfId, int n);

// The order of the windows from the top: the larger stacking stamp first (ties by id).
std::vector<platform::InstanceEntry> InStackingOrder(std::vector<platform::InstanceEntry> entries);

// The windows 次のｳｲﾝﾄﾞｳ表示 may bring to the front, best first: walking down the stacking
// order from this window, the program's windows that are not minimised; after the bottom the
// walk goes on from the top. This window is never among them (none: it stays active).
std::vector<std::string> NextWindowCandidates(const std::vector<platform::InstanceEntry>& entries,
                                              const std::string& selfId);

// A stacking stamp below every entry's: the window that hands the front to the next one goes to
// the bottom, so that repeating the command visits every window in turn.
int64_t StampBelowAll(const std::vector<platform::InstanceEntry>& entries);

// The list of ｳｲﾝﾄﾞｳ一覧選択: the program's windows from the top, each named by its file (or its
// untitled name), this window among them and chosen at first.
class WindowListModel {
 public:
  struct Row {
    std::string id;
    std::string text;  // UTF-8
    bool self = false;
  };

  WindowListModel(std::vector<platform::InstanceEntry> entries, const std::string& selfId);

  const std::vector<Row>& rows() const { return rows_; }
  // The row chosen when the list opens: this window's (0 when it is not listed).
  int initialRow() const { return initialRow_; }
  // The window to activate for the chosen row; nullopt for this window or a row out of range.
  std::optional<std::string> Choose(int row) const;

 private:
  std::vector<Row> rows_;
  int initialRow_ = 0;
};

}  // namespace kibako::app
