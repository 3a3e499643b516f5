// The window list, the next-window walk and the untitled numbers over the published entries.
#include "app/instance_windows.h"

#include <algorithm>

#include "app/document_messages.h"
#include "platform/text_format.h"

namespace kibako::app {

namespace {

std::string WindowPrefix() { return std::string(docmsg::kAppTitle) + docmsg::kTitleSeparator; }

std::string RowText(const platform::InstanceEntry& e) {
  if (!e.path.empty()) return e.path;
  // An untitled entry with no path is named by the untitled name and its two-digit number; number
  // 7 gives the untitled name followed by "07".
  if (e.untitledNumber > 0) return docmsg::kUntitled + platform::Printf("%02d", e.untitledNumber);
  const std::string prefix = WindowPrefix();
  // A title that starts with the program prefix is shown without it. Any other title is shown as
  // it is.
  if (e.title.rfind(prefix, 0) == 0) return e.title.substr(prefix.size());
  return e.title;
}

}  // namespace

// substr clamps to the title's length, so a title shorter than the program title compares unequal
// and gives false.
bool IsProgramWindowTitle(std::string_view title) { return title.substr(0, std::string_view(docmsg::kAppTitle).size()) == docmsg::kAppTitle; }

int UntitledNumberOfTitle(std::string_view title) {
  const std::string prefix = WindowPrefix() + docmsg::kUntitled;
  if (title.substr(0, prefix.size()) != prefix) return 0;
  const std::string_view rest = title.substr(prefix.size());
  // The two characters after the prefix must both be digits. "07…" passes, while "7" or "x7" gives
  // 0.
  if (rest.size() < 2 || rest[0] < '0' || rest[0] > '9' || rest[1] < '0' || rest[1] > '9') return 0;
  // Numbers run to 99; a third digit would be another name.
  if (rest.size() > 2 && rest[2] >= '0' && rest[2] <= '9') return 0;
  // For example, "12" gives 1 * 10 + 2 = 12.
  return (rest[0] - '0') * 10 + (rest[1] - '0');
}

bool UntitledNumberTaken(const std::vector<platform::InstanceEntry>& entries, const std::string& selfId, int n) {
  return std::any_of(entries.begin(), entries.end(), [&](const platform::InstanceEntry& e) {
    // Only entries without a path count as untitled. The caller's own entry is excluded, so
    // keeping its own number is never a clash.
    return e.id != selfId && e.path.empty() && e.untitledNumber == n;
  });
}

std::vector<platform::InstanceEntry> InStackingOrder(std::vector<platform::InstanceEntry> entries) {
  // stable_sort puts larger stamps first. Equal stamps fall back to the smaller id first, so every
  // caller sees the same order.
  std::stable_sort(entries.begin(), entries.end(), [](const platform::InstanceEntry& a, const platform::InstanceEntry& b) {
    if (a.order != b.order) return a.order > b.order;
    return a.id < b.id;
  });
  return entries;
}

std::vector<std::string> NextWindowCandidates(const std::vector<platform::InstanceEntry>& entries,
                                              const std::string& selfId) {
  const std::vector<platform::InstanceEntry> stack = InStackingOrder(entries);
  size_t start = 0;
  for (size_t i = 0; i < stack.size(); ++i) {
    // start is the index just after this window. If this window is not listed, start stays 0 and
    // the walk begins at the top.
    if (stack[i].id == selfId) start = i + 1;
  }
  std::vector<std::string> out;
  for (size_t k = 0; k < stack.size(); ++k) {
    // The modulo wraps the walk around. With four windows and this one at index 2, the walk visits
    // 3, 0, 1 and then 2, which is skipped as self.
    const platform::InstanceEntry& e = stack[(start + k) % stack.size()];
    if (e.id == selfId || e.minimized || !IsProgramWindowTitle(e.title)) continue;
    out.push_back(e.id);
  }
  return out;
}

int64_t StampBelowAll(const std::vector<platform::InstanceEntry>& entries) {
  int64_t lowest = 0;
  // lowest starts at 0, so the result is never above -1. Stamps 5 and 3 give -1; stamps -4 and 2
  // give -5.
  for (const platform::InstanceEntry& e : entries) lowest = std::min(lowest, e.order);
  return lowest - 1;
}

WindowListModel::WindowListModel(std::vector<platform::InstanceEntry> entries, const std::string& selfId) {
  for (const platform::InstanceEntry& e : InStackingOrder(std::move(entries))) {
    if (!IsProgramWindowTitle(e.title)) continue;
    // The row index counts only listed windows, not every entry, so filtered-out entries do not
    // shift the initial choice.
    if (e.id == selfId) initialRow_ = static_cast<int>(rows_.size());
    rows_.push_back(Row{e.id, RowText(e), e.id == selfId});
  }
}

std::optional<std::string> WindowListModel::Choose(int row) const {
  // Choosing this window's own row gives nullopt, the same as a row out of range.
  if (row < 0 || static_cast<size_t>(row) >= rows_.size() || rows_[static_cast<size_t>(row)].self) return std::nullopt;
  return rows_[static_cast<size_t>(row)].id;
}

}  // namespace kibako::app
