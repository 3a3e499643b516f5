// Paragraph word wrap and justification.
#include "editor/word_wrap.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "editor/line_breaker.h"
#include "editor/line_encoding.h"
#include "platform/byte_kind.h"

namespace kibako::editor {
namespace {

using Node = CUmeStringList::Node;

// Which bytes of `text` are single-byte spaces (never a trail byte that happens to be 0x20).
std::vector<bool> SpaceMap(std::string_view text) {
  std::vector<bool> spaces(text.size(), false);
  for (size_t i = 0; i < text.size();) {
    const size_t n = platform::CharLengthAt(text, i);
    if (n == 1 && text[i] == ' ') spaces[i] = true;
    i += n;
  }
  return spaces;
}

bool IsCharStart(std::string_view text, size_t pos) { return CharStartAt(text, pos) == pos; }

// Position after the mark (a single-byte character) whose following run of spaces, ended by a
// non-space, is shortest; the first such on a tie. npos when there is none.
size_t AfterMark(std::string_view text, const std::vector<bool>& spaces, char mark) {
  size_t best = std::string_view::npos;
  size_t bestRun = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != mark || !IsCharStart(text, i)) continue;
    size_t j = i + 1;
    while (j < text.size() && spaces[j]) ++j;
    const size_t run = j - i - 1;
    if (run == 0 || j >= text.size()) continue;
    if (best == std::string_view::npos || run < bestRun) {
      best = i + 1;
      bestRun = run;
    }
  }
  return best;
}

// Position after the first space of the shortest run of spaces between two words.
size_t InGap(std::string_view text, const std::vector<bool>& spaces, bool lastWins) {
  size_t best = std::string_view::npos;
  size_t bestRun = 0;
  for (size_t i = 0; i < text.size();) {
    if (!spaces[i]) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && spaces[j]) ++j;
    const size_t run = j - i;
    // Only gaps between words count: not the indentation, not the spaces at the end.
    if (i > 0 && j < text.size()) {
      if (best == std::string_view::npos || run < bestRun || (lastWins && run == bestRun)) {
        best = i + 1;
        bestRun = run;
      }
    }
    i = j;
  }
  return best;
}

size_t JustifyPlace(std::string_view text, int rule) {
  const std::vector<bool> spaces = SpaceMap(text);
  const bool lastWins = rule == 0 || rule == 2;
  auto gap = [&] { return InGap(text, spaces, lastWins); };
  auto mark = [&](char m) { return AfterMark(text, spaces, m); };
  size_t p = std::string_view::npos;
  switch (rule) {
    case 0:
      if ((p = mark('.')) == std::string_view::npos && (p = gap()) == std::string_view::npos &&
          (p = mark('?')) == std::string_view::npos) {
        p = mark(',');
      }
      break;
    case 1:
      if ((p = mark(',')) == std::string_view::npos && (p = gap()) == std::string_view::npos &&
          (p = mark('?')) == std::string_view::npos) {
        p = mark('.');
      }
      break;
    case 2:
      if ((p = mark('?')) == std::string_view::npos && (p = gap()) == std::string_view::npos &&
          (p = mark('.')) == std::string_view::npos) {
        p = mark(',');
      }
      break;
    default:
      if ((p = gap()) == std::string_view::npos && (p = mark('?')) == std::string_view::npos &&
          (p = mark('.')) == std::string_view::npos) {
        p = mark(',');
      }
      break;
  }
  return p;
}

size_t WordCount(std::string_view text) {
  const std::vector<bool> spaces = SpaceMap(text);
  size_t words = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!spaces[i] && (i == 0 || spaces[i - 1])) ++words;
  }
  return words;
}

// The column after `text` laid out from `column` (TABs reach the next stop).
size_t WidthAfter(size_t column, std::string_view text, int tab) {
  for (char c : text) {
    if (c == kFillerByte) continue;
    column += c == kTabByte ? 1 + static_cast<size_t>(FillersAfterTab(column, tab)) : 1;
  }
  return column;
}

struct Word {
  std::string text;
  std::string spacesAfter;
};

// The paragraph's text from `first` on, its line end, and its last line.
struct Paragraph {
  std::string indent;
  std::vector<Word> words;
  char lineEnd = 0;
  Node* last = nullptr;
  int32_t lineCount = 0;
};

bool EndsInDoubleByte(std::string_view text) {
  return !text.empty() && CharStartAt(text, text.size() - 1) != text.size() - 1;
}

Paragraph GatherParagraph(Node* first) {
  Paragraph paragraph;
  std::string joined;
  for (Node* n = first;; n = n->Next()) {
    ++paragraph.lineCount;
    const std::string_view text = n->text;
    const size_t content = ContentLength(text);
    for (size_t i = 0; i < content; ++i) {
      if (text[i] != kFillerByte) joined.push_back(text[i]);
    }
    Node* next = n->Next();
    if (next == nullptr || !ContinuesParagraph(*n, *next)) {
      paragraph.last = n;
      paragraph.lineEnd = content < text.size() ? text.back() : 0;
      break;
    }
    if (content < text.size() && !joined.empty() && joined.back() != ' ' &&
        !EndsInDoubleByte(joined) && !platform::IsLeadByte(next->text[0])) {
      joined.push_back(' ');  // the line end inside the paragraph separated two words
    }
  }
  const std::vector<bool> spaces = SpaceMap(joined);
  size_t i = 0;
  while (i < joined.size() && spaces[i]) ++i;
  paragraph.indent.assign(joined, 0, i);
  while (i < joined.size()) {
    Word word;
    const size_t start = i;
    while (i < joined.size() && !spaces[i]) ++i;
    word.text.assign(joined, start, i - start);
    const size_t spaceStart = i;
    while (i < joined.size() && spaces[i]) ++i;
    word.spacesAfter.assign(joined, spaceStart, i - spaceStart);
    paragraph.words.push_back(std::move(word));
  }
  return paragraph;
}

// Lays the words out in lines of at most `width` columns.
std::vector<std::string> LayOutWords(const Paragraph& paragraph, const CUmeDList& list) {
  const size_t width = static_cast<size_t>(list.Width());
  const int tab = list.Tab();
  std::vector<std::string> lines;
  std::string line = paragraph.indent;
  size_t lineWidth = WidthAfter(0, line, tab);
  bool hasWord = false;
  for (size_t i = 0; i < paragraph.words.size(); ++i) {
    const Word& word = paragraph.words[i];
    const bool more = i + 1 < paragraph.words.size();
    const size_t separatorRoom = more ? 1 : 0;  // a following word needs a space after this one
    if (hasWord) {
      const std::string& gap = paragraph.words[i - 1].spacesAfter;
      const size_t widthWith = WidthAfter(WidthAfter(lineWidth, gap, tab), word.text, tab);
      if (widthWith + separatorRoom <= width) {
        line += gap;
        line += word.text;
        lineWidth = widthWith;
        continue;
      }
      // Break before the word; the spaces stay at the end of this line, as many as fit.
      const size_t room = width > lineWidth ? width - lineWidth : 0;
      if (room > 0) {
        line.append(std::min(gap.size(), room), ' ');
        lines.push_back(std::move(line));
        line.clear();
      } else {
        // A cut word filled the line: its separator starts the next one instead.
        lines.push_back(std::move(line));
        line = gap;
      }
      lineWidth = WidthAfter(0, line, tab);
      hasWord = false;
    }
    if (WidthAfter(lineWidth, word.text, tab) + separatorRoom <= width) {
      line += word.text;
    } else {
      // Wider than a line: cut it like any text, with the kinsoku rules.
      line += word.text;
      for (;;) {
        LineBreakResult cut = list.BreakLine(line, nullptr);
        if (cut.remainder.empty()) break;
        lines.push_back(std::move(line));
        line = std::move(cut.remainder);
      }
    }
    NormalizeTabs(line, tab);
    lineWidth = WidthAfter(0, line, tab);
    hasWord = true;
  }
  if (!paragraph.words.empty()) line += paragraph.words.back().spacesAfter;
  if (paragraph.lineEnd != 0) line.push_back(paragraph.lineEnd);
  lines.push_back(std::move(line));
  for (std::string& l : lines) NormalizeTabs(l, tab);
  return lines;
}

struct Formatted {
  Node* last;         // the paragraph's last line after formatting
  int32_t lineCount;  // its lines after formatting
};

// Formats the paragraph from `first` (at index firstIndex).
Formatted FormatFrom(CUmeDList& list, Node* first, int32_t firstIndex, bool justify) {
  Paragraph paragraph = GatherParagraph(first);
  std::vector<std::string> lines = LayOutWords(paragraph, list);
  if (justify) {
    for (size_t i = 0; i + 1 < lines.size(); ++i) JustifyLine(lines[i], list.Width(), list.Tab());
  }
  const auto count = static_cast<int32_t>(lines.size());
  Node* last = list.ReplaceLines(first, firstIndex, paragraph.lineCount, std::move(lines));
  return {last, count};
}

}  // namespace

bool ContinuesParagraph(const Node& previous, const Node& line) {
  if (!IsClosedLine(previous.text)) return true;
  // An empty line separates paragraphs; joining text to it would remove the blank line.
  if (previous.text.size() == 1) return false;
  const std::string& text = line.text;
  if (text.empty()) return false;
  const char first = text[0];
  if (first == ' ' || first == kTabByte || first == kFillerByte || IsLineEndByte(first)) {
    return false;
  }
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 && c != kTabByte && c != kFillerByte && !IsLineEndByte(c)) return false;
  }
  return true;
}

void JustifyLine(std::string& line, int32_t width, int32_t tab) {
  char lineEnd = 0;
  if (IsClosedLine(line)) {
    lineEnd = line.back();
    line.pop_back();
  }
  const auto target = static_cast<size_t>(std::max(width, 0));
  if (WordCount(line) >= 2 && line.size() < target) {
    const size_t attempts = target - line.size();
    for (size_t n = 0; n < attempts && line.size() < target; ++n) {
      const size_t p = JustifyPlace(line, static_cast<int>(n % 4));
      if (p == std::string::npos) continue;
      std::string widened = line;
      widened.insert(p, 1, ' ');
      // A TAB behind the new space may now reach a later stop; never pass the width for it.
      NormalizeTabs(widened, std::max(tab, 1));
      if (widened.size() > target) break;
      line.swap(widened);
    }
  }
  if (lineEnd != 0) line.push_back(lineEnd);
}

bool WordWrapParagraph(CUmeDList& list, bool justify) {
  Node* current = list.CurrentLine();
  if (current == nullptr) return false;
  const int32_t index = list.CurrentLineIndex();
  const Formatted formatted = FormatFrom(list, current, index, justify);
  const int32_t lastIndex = index + formatted.lineCount - 1;
  if (formatted.last->Next() != nullptr) {
    list.SetCursor(formatted.last->Next(), 0, lastIndex + 1);
  } else {
    list.SetCursor(formatted.last, 0, lastIndex);
  }
  return list.CurrentLine() != current;
}

void WordWrapBody(CUmeDList& list, bool justify) {
  Node* node = list.Head();
  int32_t index = 0;
  while (node != nullptr) {
    const Formatted formatted = FormatFrom(list, node, index, justify);
    index += formatted.lineCount;
    list.SetCursor(formatted.last, 0, index - 1);
    node = formatted.last->Next();
  }
}

}  // namespace kibako::editor
