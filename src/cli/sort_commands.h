// kibako-cli's sort command: 索引による整列 by sort marks, printed or written into the index.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace kibako::cli {

struct SortArguments {
  std::string file;
  std::vector<std::string> marks;  // UTF-8; "%" / "％" the title, "*" / "＊" the date keyword
  bool descending = false;
  bool write = false;              // renumber the records in the sorted order
  CLI::App* sort = nullptr;
};

// Sorts all records (deleted ones left out) by up to five marks and prints them in order: the
// number right-aligned in five columns and the title. With `write`, the order is written into the
// index file as the program's file output does (the records renumbered, deleted ones after the
// sorted ones in their old order), as an exclusive operation in shared use.
int SortCommand(CommandContext& ctx, const SortArguments& args);

void AddSortCommand(CLI::App& app, SortArguments& args);
std::optional<int> RunSortCommand(CommandContext& ctx, const SortArguments& args);

}  // namespace kibako::cli
