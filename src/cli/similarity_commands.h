// kibako-cli's similarity commands: similar (類似テキスト検索), like (似ているデータ検索) and
// dupes (重複チェック), and their registration on the command line.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/commands.h"

namespace kibako::cli {

// The levels of `dupes --level`: loose (あまく, 93), medium (ややあまく, 95), strict (厳しく, 97).
inline constexpr char kDefaultDupesLevel[] = "strict";

// Prints the records whose signatures resemble the typed text (UTF-8, used alone as the query),
// best first, as the program's 類似テキスト検索 at `index` (0..99) finds them: one line per record
// with the number right-aligned in five columns, the score S(query, record), the mark "<削除>" for
// a deleted record and the title. Nothing found, or an empty text, prints nothing. The data file
// is only read.
int SimilarCommand(CommandContext& ctx, const std::string& file, const std::string& text,
                   int index);

// The same for 似ているデータ検索 with record `number` as the query: its body (a text record's
// stored body), title and keywords; a binary or encrypted record's query is its stored signature.
// Records are taken when they resemble the query both ways; the record itself is among them.
int LikeCommand(CommandContext& ctx, const std::string& file, int64_t number, int index);

// Prints the groups of near-duplicates that 重複チェック finds at `level` (loose, medium or
// strict): each group as its lines (number, mark, title; the first line is the group's first
// record), groups separated by an empty line.
int DupesCommand(CommandContext& ctx, const std::string& file, const std::string& level);

// The arguments of the three subcommands as the command line fills them.
struct SimilarityArguments {
  std::string file;
  std::string text;
  int64_t number = 0;
  int index = 70;
  std::string level = kDefaultDupesLevel;
  CLI::App* similar = nullptr;
  CLI::App* like = nullptr;
  CLI::App* dupes = nullptr;
};

// Adds the subcommands similar, like and dupes to `app`, filling `args` when parsed.
void AddSimilarityCommands(CLI::App& app, SimilarityArguments& args);

// Runs the subcommand that was parsed, or nullopt when none of the three was.
std::optional<int> RunSimilarityCommands(CommandContext& ctx, const SimilarityArguments& args);

}  // namespace kibako::cli
