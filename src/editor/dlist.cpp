// CUmeDList: layout parameters, cursor bookkeeping, loading, writing back, whole-body re-layout
// and the line operations that keep views informed.
#include "editor/dlist.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "editor/dlist_notes.h"
#include "editor/editor_messages.h"
#include "editor/line_encoding.h"
#include "editor/line_loader.h"

namespace kibako::editor {
namespace {

// A single function-local static watcher stands in whenever no watcher is set, so watcher_ is
// never null and every Notes built from *watcher_ has a target.
LineWatcher& IgnoringWatcher() {
  static LineWatcher watcher;
  return watcher;
}

// Marker ids of the re-layout.
constexpr uint32_t kCursorMarker = 1;
// RebuildLayout treats any marker id other than kCursorMarker as a line mark, so this value only
// has to differ from kCursorMarker.
constexpr uint32_t kLineMarkMarker = 2;

}  // namespace

CUmeDList::CUmeDList(size_t blockSize) : CUmeStringList(blockSize), watcher_(&IgnoringWatcher()) {}

void CUmeDList::SetWatcher(LineWatcher* watcher) {
  watcher_ = watcher ? watcher : &IgnoringWatcher();
}

void CUmeDList::SetCursor(Node* line, int32_t column) {
  SetCursorRaw(line, line ? IndexOf(line) : 0, column);
}

// A null line forces the index to 0, and a negative column is clamped to 0.
void CUmeDList::SetCursorRaw(Node* line, int32_t index, int32_t column) {
  state_.currentLine = line;
  state_.currentLineIndex = line ? index : 0;
  state_.cursorColumn = std::max(column, 0);
}

// Uses >= because a line inserted at the cursor's own index pushes the cursor line down; for
// example, cursor at 5 with 2 lines inserted at 5 gives 7.
void CUmeDList::ShiftCursorForInsert(int32_t at, int32_t count) {
  if (state_.currentLine && state_.currentLineIndex >= at) state_.currentLineIndex += count;
}

// Uses a strict > because callers handle a cursor on the removed line themselves (Remove moves it,
// ReplaceLines resets it); for example, cursor at 8 with 2 lines removed at 3 gives 6.
void CUmeDList::ShiftCursorForRemove(int32_t at, int32_t count) {
  if (state_.currentLine && state_.currentLineIndex > at) state_.currentLineIndex -= count;
}

// The sink refuses further lines once kMaxLines is reached, and `full` records that text was left
// out. All appended lines are reported in one Inserted note starting at the old count.
LoadResult CUmeDList::LoadLines(std::string_view bytes) {
  const int32_t before = Count();
  bool full = false;
  LineLoader loader({width_, tab_, &ActiveKinLeft(), &ActiveKinRight()}, true,
                    [&](std::string&& line, const std::vector<LineLoader::PlacedMarker>&) {
                      if (Count() >= kMaxLines) {
                        full = true;
                        return false;
                      }
                      CUmeStringList::AddTail(std::move(line));
                      return true;
                    });
  loader.Feed(bytes);
  loader.Finish();
  // An existing cursor is kept; only a list that had none gets column 0 of the head.
  if (state_.currentLine == nullptr && Head() != nullptr) SetCursorRaw(Head(), 0, 0);
  Notes notes(*watcher_);
  notes.Inserted(before, Count() - before);
  return {!full, Count() - before};
}

std::string CUmeDList::LineToText(const Node* line, bool tabsAsSpaces) const {
  return editor::LineToText(line->text, tabsAsSpaces);
}

// Sums each line's external size, so WriteBody can reserve the whole body in one step.
size_t CUmeDList::BodySize() const {
  size_t size = 0;
  for (const Node* n = Head(); n != nullptr; n = n->Next()) size += LineTextSize(n->text);
  return size;
}

// Appends to whatever out already holds rather than replacing it.
void CUmeDList::WriteBody(std::string* out) const {
  out->reserve(out->size() + BodySize());
  for (const Node* n = Head(); n != nullptr; n = n->Next()) AppendLineText(n->text, false, out);
}

std::string CUmeDList::BodyText() const {
  std::string out;
  WriteBody(&out);
  return out;
}

bool CUmeDList::Relayout(int32_t newWidth, platform::UserPrompt& prompt) {
  return RebuildLayout(newWidth, tab_, prompt);
}

bool CUmeDList::SetTab(int32_t newTab, platform::UserPrompt& prompt) {
  return RebuildLayout(width_, newTab, prompt);
}

// Out-of-range values are clamped first; for example, width 0 becomes kMinWidth (1) and tab 20
// becomes kMaxTab (16).
bool CUmeDList::RebuildLayout(int32_t width, int32_t tab, platform::UserPrompt& prompt) {
  width = std::clamp(width, kMinWidth, kMaxWidth);
  tab = std::clamp(tab, kMinTab, kMaxTab);
  // The new layout is built beside the old one and takes its place only when it is complete, so
  // that a body that would pass the line limit keeps its old layout whole.
  CUmeStringList fresh(BlockSize());
  Node* newCurrent = nullptr;
  bool tooLong = false;
  LineLoader loader({width, tab, &ActiveKinLeft(), &ActiveKinRight()}, false,
                    [&](std::string&& line, const std::vector<LineLoader::PlacedMarker>& markers) {
                      if (fresh.Count() >= kMaxLines) {
                        tooLong = true;
                        return false;
                      }
                      Node* node = fresh.AddTail(std::move(line));
                      for (const LineLoader::PlacedMarker& m : markers) {
                        if (m.id == kCursorMarker) {
                          // Only the first line that carries the cursor marker takes the cursor.
                          if (newCurrent == nullptr) newCurrent = node;
                        } else {
                          node->flags |= kLineMarked;
                        }
                      }
                      return true;
                    });
  std::string external;
  // Stops feeding as soon as the sink has refused a line, because nothing more would be kept.
  for (const Node* n = Head(); n != nullptr && !loader.StoppedBySink(); n = n->Next()) {
    // A marker is set before the line's first byte is fed, so it lands on the new line that holds
    // that byte.
    if (n == state_.currentLine) loader.MarkNext(kCursorMarker);
    if (n->flags & kLineMarked) loader.MarkNext(kLineMarkMarker);
    external.clear();
    AppendLineText(n->text, false, &external);
    loader.Feed(external);
  }
  // Finish returns the markers that no emitted line took; they are given to the last new line
  // below.
  const std::vector<LineLoader::PlacedMarker> rest = loader.Finish();
  if (tooLong) {
    prompt.Message(platform::MessageKind::Warning, kMsgTooLargeToEdit);
    // The fresh list is discarded here, so the body, width_, tab_ and the cursor stay as they
    // were.
    return false;
  }
  for (const LineLoader::PlacedMarker& m : rest) {
    if (fresh.Tail() == nullptr) break;
    if (m.id == kCursorMarker) {
      if (newCurrent == nullptr) newCurrent = fresh.Tail();
    } else {
      fresh.Tail()->flags |= kLineMarked;
    }
  }
  const int32_t oldCount = Count();
  // Width and tab are stored only after the swap. The watcher then hears that every old line was
  // removed and every new line inserted.
  CUmeStringList::Swap(fresh);
  width_ = width;
  tab_ = tab;
  SetCursor(newCurrent ? newCurrent : Head(), 0);
  Notes notes(*watcher_);
  notes.Removed(0, oldCount);
  notes.Inserted(0, Count());
  return true;
}

CUmeDList::Node* CUmeDList::AddTail(std::string text, uint32_t flags) {
  Node* node = CUmeStringList::AddTail(std::move(text), flags);
  const int32_t at = Count() - 1;
  if (state_.currentLine == nullptr) SetCursorRaw(node, at, 0);
  Notes(*watcher_).Inserted(at, 1);
  return node;
}

// A null `after` inserts at index 0. The index is taken before the insert, while IndexOf(after)
// still gives the old position.
CUmeDList::Node* CUmeDList::InsertAfter(Node* after, std::string text, uint32_t flags) {
  const int32_t at = after ? IndexOf(after) + 1 : 0;
  Node* node = CUmeStringList::InsertAfter(after, std::move(text), flags);
  ShiftCursorForInsert(at, 1);
  if (state_.currentLine == nullptr) SetCursorRaw(node, at, 0);
  Notes(*watcher_).Inserted(at, 1);
  return node;
}

CUmeDList::Node* CUmeDList::InsertBefore(Node* before, std::string text, uint32_t flags) {
  // A null `before` inserts at the tail, so the new index is the old Count().
  const int32_t at = before ? IndexOf(before) : Count();
  Node* node = CUmeStringList::InsertBefore(before, std::move(text), flags);
  ShiftCursorForInsert(at, 1);
  if (state_.currentLine == nullptr) SetCursorRaw(node, at, 0);
  Notes(*watcher_).Inserted(at, 1);
  return node;
}

void CUmeDList::Remove(Node* node) {
  const int32_t at = IndexOf(node);
  // After the removal the next line takes index `at` and the previous one `at - 1`; removing the
  // only line leaves a null cursor at index 0.
  if (node == state_.currentLine) {
    Node* to = node->Next() ? node->Next() : node->Prev();
    const int32_t toIndex = node->Next() ? at : at - 1;
    CUmeStringList::Remove(node);
    SetCursorRaw(to, toIndex, 0);
  } else {
    CUmeStringList::Remove(node);
    ShiftCursorForRemove(at, 1);
  }
  Notes(*watcher_).Removed(at, 1);
}

std::string CUmeDList::RemoveHead() {
  // The text is moved out before Remove destroys the node; the list must not be empty.
  std::string text = std::move(Head()->text);
  Remove(Head());
  return text;
}

void CUmeDList::RemoveAll() {
  const int32_t count = Count();
  CUmeStringList::RemoveAll();
  SetCursorRaw(nullptr, 0, 0);
  Notes(*watcher_).Removed(0, count);
}

// No re-break happens here; callers that need one call Rebreak afterwards.
void CUmeDList::SetLineText(Node* line, std::string text) {
  line->text = std::move(text);
  Notes(*watcher_).Changed(IndexOf(line));
}

CUmeDList::Node* CUmeDList::ReplaceLines(Node* first, int32_t firstIndex, int32_t count,
                                         std::vector<std::string> lines) {
  Notes notes(*watcher_);
  bool cursorInside = false;
  Node* node = first;
  // The cursor is checked before any node is reused or removed, while the old lines are still in
  // place.
  for (int32_t i = 0; i < count; ++i, node = node->Next())
    cursorInside |= node == state_.currentLine;
  const auto newCount = static_cast<int32_t>(lines.size());
  node = first;
  Node* last = nullptr;
  int32_t i = 0;
  for (; i < newCount && i < count; ++i) {
    Node* next = node->Next();
    // Only lines whose text actually differs get a Changed note.
    if (node->text != lines[static_cast<size_t>(i)]) {
      node->text = std::move(lines[static_cast<size_t>(i)]);
      notes.Changed(firstIndex + i);
    }
    last = node;
    node = next;
  }
  if (newCount > count) {
    for (; i < newCount; ++i)
      last = CUmeStringList::InsertAfter(last, std::move(lines[static_cast<size_t>(i)]));
    ShiftCursorForInsert(firstIndex + count, newCount - count);
    notes.Inserted(firstIndex + count, newCount - count);
  } else if (newCount < count) {
    for (int32_t r = count - newCount; r > 0; --r) {
      Node* next = node->Next();
      // Flags of each removed node are ORed into the last kept line. For example, with count 3 and
      // one new line, the first node stays, two nodes go, and Removed(firstIndex + 1, 2) is sent.
      last->flags |= node->flags;
      CUmeStringList::Remove(node);
      node = next;
    }
    ShiftCursorForRemove(firstIndex + newCount, count - newCount);
    notes.Removed(firstIndex + newCount, count - newCount);
  }
  // A cursor that stood on any replaced line goes to column 0 of `first`.
  if (cursorInside) SetCursorRaw(first, firstIndex, 0);
  return last;
}

}  // namespace kibako::editor
