// The similarity commands of kibako-cli over the search library's similarity searches.
#include "cli/similarity_commands.h"

#include <map>

#include "cli/command_support.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "search/similarity_search.h"
#include "search/text_signature_builder.h"

namespace kibako::cli {

namespace {

using storage::DataRecord;

constexpr char kTextNotCp932[] = "検索テキストに CP932 で表せない文字があります";
constexpr char kBadLevel[] = "--level は loose, medium, strict のいずれかです";
// Takes the record number, printed in the same five columns as a readable record's line.
constexpr char kUnreadableLine[] = "%5u (読み込めません)";

// A function-local static, built once on first use. Its names match the IsMember check set in
// AddSimilarityCommands.
const std::map<std::string, search::DuplicateLevel>& Levels() {
  static const std::map<std::string, search::DuplicateLevel> levels{
      {"loose", search::DuplicateLevel::Loose},
      {"medium", search::DuplicateLevel::Medium},
      {"strict", search::DuplicateLevel::Strict}};
  return levels;
}

// "   12  87 <削除> title", or the unreadable line when the header cannot be read.
void PrintRecord(CommandContext& ctx, storage::CKibFile& file, uint16_t number,
                 std::optional<int> score, bool* allRead) {
  DataRecord record;
  bool deleted = false;
  // An unreadable header still prints a line, so the ranking keeps its length; allRead is cleared
  // through the pointer for the caller's Finish.
  if (!file.ReadRecord(number, &record, &deleted)) {
    *allRead = false;
    ctx.out << platform::Printf(kUnreadableLine, number) << '\n';
    return;
  }
  std::string line = platform::Printf("%5u ", number);
  // The score column appears only when a score is given; dupes passes nullopt and has no score
  // column.
  if (score) line += platform::Printf("%3d ", *score);
  if (deleted) line += "<削除> ";
  line += platform::Cp932ToUtf8(record.title);
  ctx.out << line << '\n';
}

int PrintRanked(CommandContext& ctx, storage::CKibFile& file, const search::SimilarityResult& r,
                const char* command) {
  // A failed ranking prints nothing and goes straight to Finish with failure.
  if (r.failed) return Finish(ctx, false, command);
  bool allRead = true;
  // numbers and scores are parallel: entry k of each belongs to the same record.
  for (size_t k = 0; k < r.numbers.size(); ++k) {
    PrintRecord(ctx, file, r.numbers[k], r.scores[k], &allRead);
  }
  return Finish(ctx, allRead, command);
}

// The query of 似ているデータ検索 for a stored record: rebuilt from the text as the program's
// document would hold it after loading the record.
std::optional<storage::TextSignature> RecordQuery(storage::CKibFile& file, uint16_t number) {
  DataRecord record;
  bool deleted = false;
  if (!file.ReadRecord(number, &record, &deleted)) return std::nullopt;
  // A binary or encrypted record has no readable text to rebuild from, so its stored signature is
  // the query.
  if (!record.IsText() || record.IsEncrypted()) return record.signature;
  // ReadCurrentBodyText reads the current record, so GoTo must move there first; a failed move
  // gives no query.
  if (file.GoTo(number) == storage::kFailure) return std::nullopt;
  std::string body;
  if (!file.ReadCurrentBodyText(&body)) return std::nullopt;
  // Built from the body together with the record, whose title and keywords the header says go into
  // the query.
  return search::BuildRecordSignature(body, record);
}

}  // namespace

int SimilarCommand(CommandContext& ctx, const std::string& file, const std::string& text,
                   int index) {
  // As in the program, an empty text ends the command without a search.
  if (text.empty()) return kExitOk;
  // nullopt when any character lacks a CP932 form. That is reported as a failure, not a usage
  // error, and comes before the file is opened.
  const std::optional<std::string> query = platform::Utf8ToCp932(text);
  if (!query) {
    Error(ctx, kTextNotCp932);
    return kExitFailure;
  }
  auto kib = OpenFile(ctx, file, true);
  if (!kib) return Finish(ctx, false, "similar");
  platform::NullProgress progress;
  const search::SimilarityResult r =
      search::RankBySimilarity(*kib, search::BuildSignature(*query), index, false, progress);
  return PrintRanked(ctx, *kib, r, "similar");
}

int LikeCommand(CommandContext& ctx, const std::string& file, int64_t number, int index) {
  auto kib = OpenFile(ctx, file, true);
  if (!kib) return Finish(ctx, false, "like");
  // CheckedNumber turns the int64 argument into a record number of this file, or nullopt, which
  // ends the command with failure.
  const auto n = CheckedNumber(ctx, *kib, number);
  if (!n) return kExitFailure;
  const std::optional<storage::TextSignature> query = RecordQuery(*kib, *n);
  if (!query) return Finish(ctx, false, "like");
  platform::NullProgress progress;
  const search::SimilarityResult r = search::RankBySimilarity(*kib, *query, index, true, progress);
  return PrintRanked(ctx, *kib, r, "like");
}

int DupesCommand(CommandContext& ctx, const std::string& file, const std::string& level) {
  // The level is checked again here, not only by IsMember at parse time, because DupesCommand can
  // also be called directly.
  const auto found = Levels().find(level);
  if (found == Levels().end()) {
    Error(ctx, kBadLevel);
    return kExitUsage;
  }
  auto kib = OpenFile(ctx, file, true);
  if (!kib) return Finish(ctx, false, "dupes");
  search::SignatureSet signatures;
  // The signature set is not used after grouping, so it is moved into FindDuplicateGroups.
  if (!search::LoadSignatures(*kib, &signatures)) return Finish(ctx, false, "dupes");
  platform::NullProgress progress;
  const search::SimilarityResult r = search::FindDuplicateGroups(
      std::move(signatures), search::DuplicateThreshold(found->second), progress);
  bool allRead = true;
  for (size_t g = 0; g < r.groupStarts.size(); ++g) {
    if (g > 0) ctx.out << '\n';
    // groupStarts holds the index in r.numbers where each group begins; a group ends at the next
    // start or at the end. With starts {0, 3} and five numbers, the groups are k 0..2 and 3..4.
    const size_t end = g + 1 < r.groupStarts.size() ? r.groupStarts[g + 1] : r.numbers.size();
    for (size_t k = r.groupStarts[g]; k < end; ++k) {
      PrintRecord(ctx, *kib, r.numbers[k], std::nullopt, &allRead);
    }
  }
  return Finish(ctx, allRead, "dupes");
}

void AddSimilarityCommands(CLI::App& app, SimilarityArguments& args) {
  constexpr char kFileHelp[] = "木箱ファイル (拡張子は何でもよく、省略もできる)";
  constexpr char kIndexHelp[] = "一致指数 0～99 (省略時 70)";
  args.similar = app.add_subcommand(
      "similar", "類似テキスト検索: TEXT に似ているデータを似ている順に表示する");
  args.similar->add_option("FILE", args.file, kFileHelp)->required();
  args.similar->add_option("TEXT", args.text, "検索テキスト (UTF-8)")->required();
  // CLI::Range rejects an index outside 0..99 at parse time; an omitted --index keeps the struct's
  // 70.
  args.similar->add_option("--index", args.index, kIndexHelp)->check(CLI::Range(0, 99));

  args.like = app.add_subcommand(
      "like", "似ているデータ検索: データ N に似ているデータを似ている順に表示する");
  args.like->add_option("FILE", args.file, kFileHelp)->required();
  args.like->add_option("N", args.number, "データ番号 (1 から)")->required();
  args.like->add_option("--index", args.index, kIndexHelp)->check(CLI::Range(0, 99));

  args.dupes =
      app.add_subcommand("dupes", "重複チェック: 重複しているデータをグループごとに表示する");
  args.dupes->add_option("FILE", args.file, kFileHelp)->required();
  // An omitted --level keeps kDefaultDupesLevel ("strict") from the struct.
  args.dupes
      ->add_option("--level", args.level,
                   "基準: loose (あまく) / medium (ややあまく) / strict (厳しく、省略時)")
      ->check(CLI::IsMember({"loose", "medium", "strict"}));
}

std::optional<int> RunSimilarityCommands(CommandContext& ctx, const SimilarityArguments& args) {
  // An App converts to true once it has been parsed. The subcommands are tested in the order
  // similar, like, dupes, and only the first one found runs.
  if (args.similar != nullptr && *args.similar)
    return SimilarCommand(ctx, args.file, args.text, args.index);
  if (args.like != nullptr && *args.like)
    return LikeCommand(ctx, args.file, args.number, args.index);
  if (args.dupes != nullptr && *args.dupes) return DupesCommand(ctx, args.file, args.level);
  return std::nullopt;
}

}  // namespace kibako::cli
