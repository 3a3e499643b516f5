// The load path of the layout.
#include "editor/line_loader.h"

#include <algorithm>

#include "editor/line_breaker.h"
#include "editor/line_encoding.h"
#include "platform/byte_kind.h"

namespace kibako::editor {
namespace {

// The line breaker looks at most two bytes past the width (a hanging double-byte character), and
// a cut needs a non-filler byte after it. With this many bytes past the width and a non-filler
// byte last, a cut of the buffer is the cut the whole paragraph would get.
constexpr size_t kLookahead = 3;

}  // namespace

// Copies the layout and clamps width and tab to at least 1, so the cut threshold and the tab stops
// never work with zero. The buffer is reserved for one line plus some slack.
LineLoader::LineLoader(const Layout& layout, bool stopAtEofMark, Sink sink)
    : layout_(layout), stopAtEof_(stopAtEofMark), sink_(std::move(sink)) {
  layout_.width = std::max(layout_.width, 1);
  layout_.tab = std::max(layout_.tab, 1);
  // A missing kinsoku set becomes the empty set, so CutOnce can always dereference both pointers.
  if (layout_.kinLeft == nullptr) layout_.kinLeft = &NoKinsoku();
  if (layout_.kinRight == nullptr) layout_.kinRight = &NoKinsoku();
  buffer_.reserve(static_cast<size_t>(layout_.width) + 32);
}

// Works byte by byte. pendingLead_ and afterCr_ survive between calls, so a double-byte pair or a
// CR LF split across two Feed calls is laid out as if it came in one call. Once the sink has
// refused a line or 0x1A has ended the text, each later byte is refused at once.
bool LineLoader::Feed(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (stopped_ || eof_) return false;
    const auto b = static_cast<uint8_t>(bytes[i]);
    // The previous byte, possibly from the previous call, was a lead byte. A byte of 0x20 or more
    // completes the pair. A control byte turns the lead into a NUL mark and is then handled on its
    // own below.
    if (pendingLead_) {
      pendingLead_ = false;
      if (b >= 0x20) {
        AppendPair(lead_, static_cast<char>(b));
        continue;
      }
      AppendByte(kNulMark);
      // The NUL mark can trigger a cut that the sink refuses.
      if (stopped_) return false;
    }
    // Any byte clears afterCr_, but only an LF right after a CR is dropped, so CR LF ends one
    // paragraph, not two.
    if (afterCr_) {
      afterCr_ = false;
      if (b == 0x0A) continue;
    }
    switch (b) {
      case 0x1A:
        if (stopAtEof_) {
          eof_ = true;
          return false;
        }
        AppendByte(kNulMark);
        break;
      case 0x00:
      case 0x01:
        AppendByte(kNulMark);
        break;
      case 0x0D:
        EndParagraph();
        afterCr_ = true;
        break;
      case 0x0A:
        EndParagraph();
        break;
      case 0x09:
        // Only the TAB byte counts in laidOut_; its fillers are not counted. The buffer always
        // starts a line, so the TAB's index in it is its column, and that column decides the
        // filler count.
        buffer_.push_back(kTabByte);
        ++laidOut_;
        buffer_.append(static_cast<size_t>(FillersAfterTab(buffer_.size() - 1, layout_.tab)),
                       kFillerByte);
        MaybeCut();
        break;
      default:
        // The lead byte is held back until its trail arrives, so the pair always enters the buffer
        // as a unit.
        if (platform::IsLeadByte(b)) {
          pendingLead_ = true;
          lead_ = static_cast<char>(b);
        } else {
          AppendByte(static_cast<char>(b));
        }
        break;
    }
  }
  return !stopped_ && !eof_;
}

// The position is the count of non-filler bytes laid out so far, so the marker lands on the next
// non-filler byte, whatever fillers come before it.
void LineLoader::MarkNext(uint32_t id) { markers_.push_back({laidOut_, id}); }

void LineLoader::AppendByte(char c) {
  buffer_.push_back(c);
  ++laidOut_;
  MaybeCut();
}

void LineLoader::AppendPair(char lead, char trail) {
  buffer_.push_back(lead);
  buffer_.push_back(trail);
  laidOut_ += 2;
  MaybeCut();
}

// A cut is only tried once the buffer holds width + kLookahead bytes and does not end in a filler.
// For example, with width 76 that is 79 bytes. It loops because the remainder after one cut, with
// its TABs normalised again, can still be long enough for another.
void LineLoader::MaybeCut() {
  const size_t enough = static_cast<size_t>(layout_.width) + kLookahead;
  while (!stopped_ && buffer_.size() >= enough && buffer_.back() != kFillerByte) {
    if (!CutOnce()) break;
  }
}

// Returns true only when a line was emitted. When there is no break point, or only TAB fillers lie
// past the break, it returns false. The fillers between p and q are skipped so the next line never
// starts with the tail of a split TAB.
bool LineLoader::CutOnce() {
  const size_t p = FindBreakPoint(buffer_, layout_.width, *layout_.kinLeft, *layout_.kinRight);
  if (p == std::string::npos) return false;
  size_t q = p;
  while (q < buffer_.size() && buffer_[q] == kFillerByte) ++q;
  if (q >= buffer_.size()) {
    // Only a TAB's fillers pass the width, at the end of the paragraph: they are dropped and
    // the buffer is the paragraph's last line.
    buffer_.resize(p);
    return false;
  }
  // head takes bytes up to the break; the erase also drops the skipped fillers up to q.
  std::string head(buffer_, 0, p);
  buffer_.erase(0, q);
  // The remainder starts a line: its TABs reach other stops now.
  NormalizeTabs(buffer_, layout_.tab);
  Emit(std::move(head), false);
  return true;
}

// Cuts off every full line the breaker allows, then appends CR, which counts as a non-filler byte
// so a marker set on the line end maps to its column. Finally it hands over the rest as the
// paragraph's last line.
void LineLoader::EndParagraph() {
  while (!stopped_ && CutOnce()) {
  }
  if (stopped_) return;
  buffer_.push_back(kCrByte);
  ++laidOut_;
  std::string line;
  // The swap leaves buffer_ empty for the next paragraph, so the reserve is redone.
  line.swap(buffer_);
  buffer_.reserve(static_cast<size_t>(layout_.width) + 32);
  Emit(std::move(line), false);
}

// consumed_ is the count of non-filler bytes already delivered, so position - consumed_ is the
// marker's index among this line's non-filler bytes. That index is turned into a byte column by
// skipping fillers. For example, with consumed_ 10 and the line "a", TAB, two fillers, "b", a
// marker at position 12 has wanted 2 and lands on "b" at column 4. If the wanted byte is not
// found, as with takeAll and a marker past the last byte, the column is the line's length.
std::vector<LineLoader::PlacedMarker> LineLoader::TakeMarkers(std::string_view line, bool takeAll) {
  std::vector<PlacedMarker> out;
  if (markers_.empty()) return out;
  uint64_t nonFillers = 0;
  for (char c : line) nonFillers += c != kFillerByte;
  while (!markers_.empty() && (takeAll || markers_.front().position < consumed_ + nonFillers)) {
    const uint64_t wanted = markers_.front().position - consumed_;
    int32_t column = static_cast<int32_t>(line.size());
    uint64_t seen = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == kFillerByte) continue;
      if (seen == wanted) {
        column = static_cast<int32_t>(i);
        break;
      }
      ++seen;
    }
    out.push_back({markers_.front().id, column});
    markers_.pop_front();
  }
  return out;
}

// The non-filler bytes are counted before the line is moved into the sink. consumed_ advances only
// when the sink accepts the line. After a refusal, stopped_ makes every later Emit, cut and Feed
// do nothing.
void LineLoader::Emit(std::string&& line, bool takeAllMarkers) {
  if (stopped_) return;
  std::vector<PlacedMarker> placed = TakeMarkers(line, takeAllMarkers);
  uint64_t nonFillers = 0;
  for (char c : line) nonFillers += c != kFillerByte;
  if (!sink_(std::move(line), placed)) {
    stopped_ = true;
    return;
  }
  consumed_ += nonFillers;
}

// A lead byte left at the end becomes a NUL mark first. With lastPiece, every remaining marker is
// placed in the piece. Without it, a non-empty remainder is emitted with all markers. Only when
// the remainder is empty and no piece was asked for do markers come back with column -1.
std::vector<LineLoader::PlacedMarker> LineLoader::Finish(std::string* lastPiece) {
  std::vector<PlacedMarker> rest;
  if (pendingLead_) {
    pendingLead_ = false;
    AppendByte(kNulMark);
  }
  if (stopped_) return rest;
  while (!stopped_ && CutOnce()) {
  }
  if (stopped_) return rest;
  if (lastPiece != nullptr) {
    rest = TakeMarkers(buffer_, true);
    *lastPiece = std::move(buffer_);
  } else if (!buffer_.empty()) {
    std::string line;
    line.swap(buffer_);
    Emit(std::move(line), true);
  }
  // After the move into lastPiece, buffer_ is in an unspecified state; clearing it leaves it
  // empty.
  buffer_.clear();
  while (!markers_.empty()) {
    rest.push_back({markers_.front().id, -1});
    markers_.pop_front();
  }
  return rest;
}

}  // namespace kibako::editor
