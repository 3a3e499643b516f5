// The sort command of kibako-cli over the search library's sort by sort marks.
#include "cli/sort_commands.h"

#include "cli/command_support.h"
#include "cli/shared_use.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "search/keyword_sort.h"

namespace kibako::cli {

namespace {
// The limits these texts state are enforced below by search::kSortMarkCount and
// search::kSortMarkMaxBytes, and each failed check ends the command with kExitUsage before any
// file is opened.
constexpr char kTooManyMarks[] = "整列標識は 5 個までです";
constexpr char kMarkNotCp932[] = "整列標識に CP932 で表せない文字があります";
constexpr char kMarkTooLong[] = "整列標識は 32 バイトまでです";
}  // namespace

int SortCommand(CommandContext& ctx, const SortArguments& args) {
  search::SortRequest request;
  // This bound is checked first, so each index i written into request.marks below stays under
  // kSortMarkCount; slots past the given marks keep their default value.
  if (args.marks.size() > search::kSortMarkCount) {
    Error(ctx, kTooManyMarks);
    return kExitUsage;
  }
  for (size_t i = 0; i < args.marks.size(); ++i) {
    const auto mark = platform::Utf8ToCp932(args.marks[i]);
    if (!mark) {
      Error(ctx, kMarkNotCp932);
      return kExitUsage;
    }
    if (mark->size() > search::kSortMarkMaxBytes) {
      Error(ctx, kMarkTooLong);
      return kExitUsage;
    }
    request.marks[i] = *mark;
  }
  request.descending = args.descending;
  request.toIndexFile = args.write;
  // All marks empty: the command ends without sorting, as the dialog's cancel does.
  if (!request.HasMarks()) return kExitOk;

  auto kib = OpenFile(ctx, args.file, !args.write);
  if (!kib) return Finish(ctx, false, "sort");
  // The optional keeps the writer session alive across both the sort and the index write, and it
  // is released on every return path.
  std::optional<WriterSession> session;
  if (args.write) {
    session.emplace(ctx, kib->paths().main);
    if (!session->ok() || !session->EnterExclusive()) return kExitFailure;
  }
  platform::NullProgress progress;
  std::vector<uint16_t> order;
  // Any outcome other than Sorted is reported as a failure through Finish, and nothing is printed.
  if (search::SortCurrentSet(*kib, request, progress, &order) != search::SortOutcome::Sorted) {
    return Finish(ctx, false, "sort");
  }
  if (args.write && !search::WriteIndexInOrder(*kib, order)) return Finish(ctx, false, "sort");
  // After writing, the sorted records are numbered 1 .. n.
  for (size_t k = 0; k < order.size(); ++k) {
    // If order is {7, 2, 9}, a plain run prints records 7, 2 and 9. With --write, the index has
    // been rewritten in that order, so records 1, 2 and 3 are read and printed instead.
    const uint16_t number = args.write ? static_cast<uint16_t>(k + 1) : order[k];
    storage::DataRecord record;
    if (!kib->ReadRecord(number, &record, nullptr)) return Finish(ctx, false, "sort");
    // "%5u" right-aligns the number in five columns, and the CP932 title is converted to UTF-8 for
    // output.
    ctx.out << platform::Printf("%5u ", number) << platform::Cp932ToUtf8(record.title) << '\n';
  }
  return kExitOk;
}

void AddSortCommand(CLI::App& app, SortArguments& args) {
  args.sort = app.add_subcommand("sort", "整列標識によりデータを並べ替える (索引による整列)");
  args.sort->add_option("FILE", args.file, "木箱ファイル")->required();
  // --mark must be given at least once, but its values may be empty strings, which is why
  // SortCommand ends without sorting when every mark is empty.
  args.sort->add_option("--mark", args.marks, "整列標識 (％で表題、＊で日付; 5 個まで)")->required();
  args.sort->add_flag("--desc", args.descending, "降順");
  args.sort->add_flag("--write", args.write, "整列結果をインデックスファイルに書き込む (データ番号が変わる)");
}

std::optional<int> RunSortCommand(CommandContext& ctx, const SortArguments& args) {
  // nullopt means another subcommand should handle the run: either sort was never registered or it
  // was not selected on the command line.
  if (args.sort == nullptr || !*args.sort) return std::nullopt;
  return SortCommand(ctx, args);
}

}  // namespace kibako::cli
