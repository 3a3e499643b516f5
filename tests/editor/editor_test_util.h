// Helpers of the text buffer tests: a readable notation for line bytes, the reference layout by
// repeated line breaking, the stored form of a body, and a watcher that mirrors the lines.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "editor/dlist.h"
#include "editor/line_breaker.h"
#include "editor/line_encoding.h"
#include "editor/line_watcher.h"
#include "platform/byte_kind.h"
#include "platform/cp932.h"

namespace kibako::editor::test_util {

// UTF-8 test text as CP932 bytes.
inline std::string Cp(std::string_view utf8) { return platform::Cp932Literal(utf8); }

// Line bytes in a readable form: TAB as '>', filler as '~', CR as '$', LF as '%', the rest as
// UTF-8. FromNotation is the reverse.
inline std::string Notation(std::string_view line) {
  std::string out;
  std::string run;
  auto flush = [&] {
    out += platform::Cp932ToUtf8(run);
    run.clear();
  };
  for (char c : line) {
    const char* mark = c == kTabByte      ? ">"
                       : c == kFillerByte ? "~"
                       : c == kCrByte     ? "$"
                       : c == kLfByte     ? "%"
                                          : nullptr;
    if (mark) {
      flush();
      out += mark;
    } else {
      run.push_back(c);
    }
  }
  flush();
  return out;
}

inline std::string FromNotation(std::string_view notation) {
  std::string out;
  std::string run;
  auto flush = [&] {
    out += Cp(run);
    run.clear();
  };
  for (char c : notation) {
    const char byte = c == '>'   ? kTabByte
                      : c == '~' ? kFillerByte
                      : c == '$' ? kCrByte
                      : c == '%' ? kLfByte
                                 : 0;
    if (byte) {
      flush();
      out.push_back(byte);
    } else {
      run.push_back(c);
    }
  }
  flush();
  return out;
}

inline std::vector<std::string> LinesOf(const CUmeDList& list) {
  std::vector<std::string> lines;
  for (const CUmeStringList::Node* n = list.Head(); n; n = n->Next())
    lines.push_back(Notation(n->text));
  return lines;
}

inline std::vector<std::string> RawLinesOf(const CUmeStringList& list) {
  std::vector<std::string> lines;
  for (const CUmeStringList::Node* n = list.Head(); n; n = n->Next()) lines.push_back(n->text);
  return lines;
}

// What a body becomes when loaded and written back: the text ends at 0x1A; NUL, 0x01 and a lead
// byte that a control byte or the end follows become 0x02; every line end is CR LF.
inline std::string StoredForm(std::string_view body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    const auto b = static_cast<uint8_t>(body[i]);
    if (b == 0x1A) break;
    if (platform::IsLeadByte(b)) {
      if (i + 1 < body.size() && static_cast<uint8_t>(body[i + 1]) >= 0x20) {
        out.push_back(body[i]);
        out.push_back(body[++i]);
      } else {
        out.push_back(kNulMark);
      }
    } else if (b == 0x0D) {
      out += "\r\n";
      if (i + 1 < body.size() && body[i + 1] == '\n') ++i;
    } else if (b == 0x0A) {
      out += "\r\n";
    } else if (b == 0x00 || b == 0x01) {
      out.push_back(kNulMark);
    } else {
      out.push_back(body[i]);
    }
  }
  return out;
}

// The reference layout: each paragraph of a body in stored form cut by BreakLine again and again.
inline std::vector<std::string> ReferenceLayout(std::string_view storedBody, int width, int tab,
                                                const KinsokuSet& kinLeft,
                                                const KinsokuSet& kinRight) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < storedBody.size()) {
    size_t end = storedBody.find("\r\n", start);
    std::string line(storedBody.substr(
        start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end != std::string_view::npos) line.push_back(kCrByte);
    for (;;) {
      LineBreakResult cut = BreakLine(line, width, nullptr, tab, kinLeft, kinRight);
      if (cut.remainder.empty()) break;
      lines.push_back(std::move(line));
      line = std::move(cut.remainder);
    }
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    start = end + 2;
  }
  return lines;
}

// A body made of pieces that meet the layout's rules often: Japanese text with kinsoku
// characters, half-width kana, words and spaces, TABs, every kind of line end, NUL.
inline std::string RandomBody(std::mt19937& rng, size_t pieces) {
  static const std::vector<std::string> kPieces = {Cp("あ"),     Cp("い"),
                                                   Cp("漢字"),   Cp("。"),
                                                   Cp("、"),     Cp("「"),
                                                   Cp("」"),     Cp("（"),
                                                   Cp("ー"),     Cp("ｱ"),
                                                   Cp("ﾞ"),      Cp("｢"),
                                                   "a",          "b",
                                                   "word",       " ",
                                                   "  ",         "(",
                                                   ")",          ".",
                                                   "\t",         "\r\n",
                                                   "\r\n",       "\n",
                                                   "\r",         std::string(1, '\0'),
                                                   "0123456789", Cp("お客様です。")};
  std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1);
  std::string body;
  for (size_t i = 0; i < pieces; ++i) body += kPieces[pick(rng)];
  return body;
}

// Keeps a copy of the lines up to date from the watcher's notices alone: lines reported as
// inserted or changed are read back from the list; others must not have changed.
class MirrorWatcher : public LineWatcher {
 public:
  explicit MirrorWatcher(const CUmeDList& list) : list_(list), lines_(RawLinesOf(list)) {}

  void LinesChanged(int32_t first, int32_t last) override {
    ASSERT_LE(0, first);
    ASSERT_LE(first, last);
    ASSERT_LT(static_cast<size_t>(last), lines_.size());
    for (int32_t i = first; i <= last; ++i) stale_[static_cast<size_t>(i)] = true;
  }
  void LinesInserted(int32_t at, int32_t count) override {
    ASSERT_LE(0, at);
    ASSERT_LE(static_cast<size_t>(at), lines_.size());
    lines_.insert(lines_.begin() + at, static_cast<size_t>(count), std::string());
    stale_.insert(stale_.begin() + at, static_cast<size_t>(count), true);
  }
  void LinesRemoved(int32_t at, int32_t count) override {
    ASSERT_LE(0, at);
    ASSERT_LE(static_cast<size_t>(at + count), lines_.size());
    lines_.erase(lines_.begin() + at, lines_.begin() + at + count);
    stale_.erase(stale_.begin() + at, stale_.begin() + at + count);
  }

  // Reads back the reported lines; afterwards the copy must equal the list.
  void Refresh() {
    const std::vector<std::string> actual = RawLinesOf(list_);
    ASSERT_EQ(lines_.size(), actual.size());
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (stale_[i]) lines_[i] = actual[i];
      stale_[i] = false;
      if (lines_[i] != actual[i]) {
        ADD_FAILURE() << "line " << i << " changed unreported: [" << Notation(lines_[i])
                      << "] is now [" << Notation(actual[i]) << "]";
      }
    }
  }

 private:
  const CUmeDList& list_;
  std::vector<std::string> lines_;
  std::vector<bool> stale_ = std::vector<bool>(lines_.size(), false);
};

}  // namespace kibako::editor::test_util
