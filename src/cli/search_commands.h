// kibako-cli's data search command: search (データ検索) over one data file, and its registration
// on the command line.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace kibako::cli {

struct SearchArguments {
  std::string file;
  std::vector<std::string> keys;      // ordinary keys (UTF-8)
  std::vector<std::string> priority;  // --priority: keys that must match
  std::vector<std::string> negative;  // --not: keys that must not match
  std::string method = "fast";        // fast | normal | full
  bool strict = false;                // full text: read the records instead of trusting signatures
  bool caseSensitive = false;         // --case
  int minMatches = 1;                 // --min: ordinary keys that must match (0 means 1)
  bool json = false;
  CLI::App* search = nullptr;
};

// Searches all records as the program's data search does and prints the found records in order:
// one line per record with the number right-aligned in five columns, the mark "<削除>" for a
// deleted record, and the title; with json an array of {number, deleted, title}. Nothing found
// prints nothing (or []). Keys are UTF-8; "@YYYYMMDD" is a date key (a day "00" selects the month,
// a month "00" the year), "@@text" the key "@text"; a key beginning with "." is a pattern. At most
// 14 keys of at most 64 CP932 bytes each. The data file is only read.
int SearchCommand(CommandContext& ctx, const SearchArguments& args);

// Adds the subcommand search to `app`, filling `args` when parsed.
void AddSearchCommands(CLI::App& app, SearchArguments& args);

// Runs search when it was parsed, or nullopt.
std::optional<int> RunSearchCommands(CommandContext& ctx, const SearchArguments& args);

}  // namespace kibako::cli
