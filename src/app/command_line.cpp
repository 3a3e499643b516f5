// The command line of the program.
#include "app/command_line.h"

#include <cctype>

namespace kibako::app {

namespace {

// Matched without regard to case, as "-PO" or "-po".
constexpr std::string_view kPreviewFlag = "-PO";

// Only space and tab count as blanks; other whitespace stays part of the text.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A marker is '-' followed by '(' for Exact or '[' for IgnoreCase; a lone '-' at the end of `s` is
// no marker.
StartupSearchMode SearchMarkerAt(std::string_view s, size_t i) {
  if (i + 1 >= s.size() || s[i] != '-') return StartupSearchMode::None;
  if (s[i + 1] == '(') return StartupSearchMode::Exact;
  if (s[i + 1] == '[') return StartupSearchMode::IgnoreCase;
  return StartupSearchMode::None;
}

// The path part: quotes around it are dropped, then the start line is cut off.
void TakePath(std::string_view text, CommandLine* out) {
  text = Trim(text);
  // The quotes are dropped only when both ends hold one; a single leading quote stays in the path.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  out->path = std::string(text);
  out->startLine = SplitStartLine(&out->path);
}

}  // namespace

// Example: "memo.kpm(25)" becomes "memo.kpm" and returns 25. Needs at least four characters, a
// final ')', a '(' after position 0 (the last one) and one to nine digits, so the number fits an
// int; otherwise the path is left as is and 0 is returned.
int SplitStartLine(std::string* path) {
  const std::string& p = *path;
  if (p.size() < 4 || p.back() != ')') return 0;
  const size_t open = p.rfind('(');
  if (open == std::string::npos || open == 0) return 0;
  const size_t digits = p.size() - 1 - (open + 1);
  if (digits == 0 || digits > 9) return 0;
  int line = 0;
  for (size_t i = open + 1; i + 1 < p.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(p[i]))) return 0;
    line = line * 10 + (p[i] - '0');
  }
  // Also reached for "(0)", which cuts the suffix yet returns 0, the same as no start line.
  path->resize(open);
  return line;
}

CommandLine ParseCommandLine(std::string_view line) {
  CommandLine out;
  line = Trim(line);
  // A quoted path may hold blanks and markers of its own: the options start after it.
  size_t scanFrom = 0;
  if (!line.empty() && line.front() == '"') {
    const size_t close = line.find('"', 1);
    // Without a closing quote the scan starts at the end, so the whole line is taken as the path.
    scanFrom = close == std::string_view::npos ? line.size() : close + 1;
  }
  std::string_view head = line;
  for (size_t i = scanFrom; i < line.size(); ++i) {
    // A marker counts only at the start of the line or after a blank; everything after its two
    // characters, blanks included, is the search text.
    if ((i == 0 || IsBlank(line[i - 1])) && SearchMarkerAt(line, i) != StartupSearchMode::None) {
      out.searchMode = SearchMarkerAt(line, i);
      out.searchText = std::string(line.substr(i + 2));
      head = line.substr(0, i);
      break;
    }
  }
  head = Trim(head);
  // The flag must end the head and follow a blank (or be the whole head), and must lie after the
  // quoted path. Example: "\"a b.kpm\" -po -(会議" gives path "a b.kpm", previewOnly and Exact
  // search "会議".
  if (head.size() >= kPreviewFlag.size() && head.size() - kPreviewFlag.size() >= scanFrom &&
      EqualsIgnoreCase(head.substr(head.size() - kPreviewFlag.size()), kPreviewFlag) &&
      (head.size() == kPreviewFlag.size() || IsBlank(head[head.size() - kPreviewFlag.size() - 1]))) {
    out.previewOnly = true;
    head.remove_suffix(kPreviewFlag.size());
  }
  TakePath(head, &out);
  return out;
}

CommandLine ParseArguments(const std::vector<std::string>& args) {
  CommandLine out;
  std::string path;
  size_t i = 0;
  auto isOption = [](const std::string& a) {
    return EqualsIgnoreCase(a, kPreviewFlag) || SearchMarkerAt(a, 0) != StartupSearchMode::None;
  };
  // Words before the first option are joined with single spaces, rebuilding a path the shell split
  // at blanks.
  for (; i < args.size() && !isOption(args[i]); ++i) {
    if (!path.empty()) path += ' ';
    path += args[i];
  }
  for (; i < args.size(); ++i) {
    if (EqualsIgnoreCase(args[i], kPreviewFlag)) {
      out.previewOnly = true;
      continue;
    }
    const StartupSearchMode mode = SearchMarkerAt(args[i], 0);
    if (mode == StartupSearchMode::None) continue;  // a stray word between the options
    out.searchMode = mode;
    out.searchText = args[i].substr(2);
    // The search text takes every remaining word, so a "-PO" after the marker is searched for
    // rather than read as the flag.
    for (++i; i < args.size(); ++i) out.searchText += ' ' + args[i];
    break;
  }
  TakePath(path, &out);
  return out;
}

std::vector<std::string> OpenArguments(const std::string& path, bool previewOnly) {
  // The path is one unquoted element; ParseArguments rejoins it if the receiver splits it at
  // blanks.
  std::vector<std::string> args{path};
  if (previewOnly) args.emplace_back(kPreviewFlag);
  return args;
}

}  // namespace kibako::app
