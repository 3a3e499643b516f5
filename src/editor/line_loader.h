// The load path of the layout: lays out a stream of text bytes into display lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/kinsoku.h"

namespace kibako::editor {

// Turns text (bytes as stored: CR LF line ends, TABs without fillers) into display lines:
// - NUL and stray filler bytes become 0x02, as does a lead byte that a control byte or the end of
//   the text follows (such a pair would take a line end or a TAB into a character);
// - with stopAtEofMark, 0x1A ends the text (otherwise it becomes 0x02 like NUL);
// - CR LF, a lone CR and a lone LF each end a line; the line gets CR as its line end;
// - a TAB gets its fillers up to the next tab stop;
// - a paragraph is cut into lines exactly as repeated BreakLine would cut it, but in one pass:
//   a cut is made as soon as enough of the following text is known to decide it, so text of any
//   length costs time in proportion to its length.
// Feed may be called repeatedly; the text is one stream across calls.
class LineLoader {
 public:
  struct Layout {
    int width = 76;                        // >= 1
    int tab = 8;                           // >= 1
    const KinsokuSet* kinLeft = nullptr;   // nullptr: none
    const KinsokuSet* kinRight = nullptr;  // nullptr: none
  };

  // A marker that landed in a line: the column of the byte it was set before (the line's length
  // when it was set after the last byte).
  struct PlacedMarker {
    uint32_t id;
    int32_t column;
  };

  // Receives every finished line with the markers that landed in it; returns false to stop the
  // load (the line is then not taken and nothing more is delivered).
  using Sink = std::function<bool(std::string&& line, const std::vector<PlacedMarker>& markers)>;

  LineLoader(const Layout& layout, bool stopAtEofMark, Sink sink);

  // Lays out more text. Returns false once the load has stopped (the sink refused a line, or the
  // 0x1A mark ended the text); the rest of `bytes` is then ignored.
  bool Feed(std::string_view bytes);

  // Sets a marker before the next byte that Feed takes; markers follow their byte through the
  // layout (used to find where a line or the cursor went).
  void MarkNext(uint32_t id);

  // Ends the text and delivers the last lines. With lastPiece, the final piece (what remains after
  // the last cut, possibly empty) is returned there instead of being delivered, with its markers
  // in the result. Markers set after all text come back in the result with column -1 when no
  // line or piece holds them.
  std::vector<PlacedMarker> Finish(std::string* lastPiece = nullptr);

  bool StoppedBySink() const { return stopped_; }
  bool SawEofMark() const { return eof_; }

 private:
  struct PendingMarker {
    uint64_t position;  // count of non-filler bytes laid out before the marked byte
    uint32_t id;
  };

  void AppendByte(char c);
  void AppendPair(char lead, char trail);
  void MaybeCut();
  bool CutOnce();
  void EndParagraph();
  void Emit(std::string&& line, bool takeAllMarkers);
  std::vector<PlacedMarker> TakeMarkers(std::string_view line, bool takeAll);

  Layout layout_;
  bool stopAtEof_;
  Sink sink_;
  std::string buffer_;  // the line being built; tabs normalised from its start
  bool pendingLead_ = false;
  char lead_ = 0;
  bool afterCr_ = false;
  bool stopped_ = false;
  bool eof_ = false;
  uint64_t laidOut_ = 0;   // non-filler bytes taken into lines or the buffer
  uint64_t consumed_ = 0;  // non-filler bytes delivered in lines
  std::deque<PendingMarker> markers_;
  std::vector<PlacedMarker> placed_;
};

}  // namespace kibako::editor
