// The program's command line: the file to open, a start line in parentheses after its path, the
// " -PO" flag and a search text after "-(" or "-[".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kibako::app {

// How a search text given on the command line is searched: "-(" searches the text as it stands,
// "-[" without regard to upper and lower case.
enum class StartupSearchMode { None, Exact, IgnoreCase };

struct CommandLine {
  std::string path;       // the file to open; "" when the line names none
  int startLine = 0;      // the line the cursor goes to (from 1); 0: none
  bool previewOnly = false;  // " -PO": show the first record, for reference only
  StartupSearchMode searchMode = StartupSearchMode::None;
  std::string searchText;    // UTF-8, as given; the found lines are marked

  bool NamesFile() const { return !path.empty(); }
  bool operator==(const CommandLine&) const = default;
};

// Parses one command line: the path (optionally in double quotes), optionally followed by
// " -PO", optionally followed by "-(" or "-[" and a search text to the end of the line. The
// markers count only at the start of the line or after a blank. Blanks around the path are
// dropped; the search text is kept as it stands.
CommandLine ParseCommandLine(std::string_view line);

// Parses the program's arguments (without the program itself), as the system hands them over
// one by one: the arguments up to the first option form the path (joined by blanks, for a path
// that was passed without quotes); "-PO" (any case) sets the flag; an argument that begins with
// "-(" or "-[" starts the search text, which takes the rest of the arguments joined by blanks.
CommandLine ParseArguments(const std::vector<std::string>& args);

// The start-line rule: a path of at least 4 characters that ends in "(", 1 to 9 decimal digits
// and ")" loses that part, and the number is the start line. Any other path stays whole (a path
// of fewer than 4 characters is never split, nor one that would become empty) and gives 0.
int SplitStartLine(std::string* path);

// The arguments with which another process of the program opens `path`: the path, and "-PO"
// when the file is to be shown for reference from its first record.
std::vector<std::string> OpenArguments(const std::string& path, bool previewOnly);

}  // namespace kibako::app
