// The search command of kibako-cli: keys from arguments, one scan through the search engine,
// and the found records printed as lines or JSON.
#include "cli/search_commands.h"

#include <algorithm>

#include "cli/command_support.h"
#include "cli/record_json.h"
#include "platform/byte_kind.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "search/data_search.h"
#include "search/search_condition.h"
#include "storage/data_record.h"

namespace kibako::cli {

namespace {

constexpr char kTooManyKeys[] = "検索語は 14 個までです";
constexpr char kNoKeys[] = "検索語がありません";
constexpr char kBadKey[] = "検索語 \"%s\" は CP932 で表せないか、64 バイトを越えています";
constexpr char kBadMethod[] = "--method は fast, normal, full のどれかです";

// A key argument in its stored form; nullopt when it cannot be one.
std::optional<std::string> KeyFromArgument(const std::string& arg) {
  // Exactly nine bytes, '@' and eight ASCII digits, make a date key stored as ESC plus the digits.
  // The digits are not checked as a calendar date, so a "00" day or month passes through.
  if (arg.size() == 9 && arg[0] == '@' &&
      std::all_of(arg.begin() + 1, arg.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return "\x1B" + arg.substr(1);
  }
  // rfind at 0 is a starts-with test. "@@text" loses one '@' to become "@text", while "@abc",
  // which is not eight digits, stays as typed.
  const std::string_view text = arg.rfind("@@", 0) == 0 ? std::string_view(arg).substr(1) : std::string_view(arg);
  std::optional<std::string> key = platform::Utf8ToCp932(text);
  // Refused when a character has no CP932 form, when the argument is empty, or when it is longer
  // than kMaxKeyBytes after conversion.
  if (!key || key->empty() || key->size() > search::kMaxKeyBytes) return std::nullopt;
  return key;
}

}  // namespace

int SearchCommand(CommandContext& ctx, const SearchArguments& args) {
  search::SearchCondition c;
  // The method is checked before any key is converted or the file is opened, so a bad --method
  // costs nothing.
  if (args.method == "fast") {
    c.flags = search::kMethodFast;
  } else if (args.method == "normal") {
    c.flags = search::kMethodNormal;
  } else if (args.method == "full") {
    c.flags = search::kMethodFullText;
  } else {
    Error(ctx, kBadMethod);
    return kExitUsage;
  }
  c.flags |= search::kTargetAll;
  c.caseSensitive = args.caseSensitive ? 1 : 0;
  c.strict = args.strict ? 1 : 0;
  // The count comes before any conversion because the add lambda writes at c.keyCount without a
  // bound of its own; this check is what keeps that index below kMaxKeys.
  const size_t total = args.keys.size() + args.priority.size() + args.negative.size();
  if (total == 0) {
    Error(ctx, kNoKeys);
    return kExitUsage;
  }
  if (total > search::kMaxKeys) {
    Error(ctx, kTooManyKeys);
    return kExitUsage;
  }
  // Stops at the first key that cannot be converted, naming the argument as the user typed it.
  auto add = [&](const std::vector<std::string>& keys, int type) {
    for (const std::string& k : keys) {
      std::optional<std::string> key = KeyFromArgument(k);
      if (!key) {
        Error(ctx, platform::Printf(kBadKey, k.c_str()));
        return false;
      }
      c.keys[c.keyCount] = *key;
      c.keyTypes[c.keyCount] = type;
      ++c.keyCount;
    }
    return true;
  };
  // Keys land in c.keys as priority, then negative, then ordinary; short-circuiting skips the
  // remaining groups after the first refusal.
  if (!add(args.priority, search::kKeyPriority) || !add(args.negative, search::kKeyNegative) ||
      !add(args.keys, search::kKeyOrdinary)) {
    return kExitUsage;
  }
  const int ordinary = static_cast<int>(args.keys.size());
  // --min is clamped to 0..ordinary and then raised to at least 1 when ordinary keys exist. With 3
  // ordinary keys, --min 5 gives 3 and --min 0 gives 1; with none, it gives 0.
  int required = std::min(std::max(args.minMatches, 0), ordinary);
  if (ordinary > 0 && required < 1) required = 1;
  c.requiredMatches = static_cast<uint16_t>(required);

  auto kib = OpenFile(ctx, args.file, true);
  if (!kib) return Finish(ctx, false, "search");
  platform::NullProgress progress;
  const uint16_t hits = search::Search(*kib, c, progress);
  if (hits == storage::kFailure) return Finish(ctx, false, "search");

  Json list = Json::array();
  bool allRead = true;
  // Positions 1..hits of the found set are visited; the loop also stops when the found set is
  // empty.
  for (uint16_t i = 1; i <= hits && kib->FoundCount() != 0; ++i) {
    const uint16_t number = kib->foundSet().At(i);
    storage::DataRecord record;
    bool deleted = false;
    // An unreadable record is skipped rather than ending the listing; allRead makes Finish report
    // failure afterwards.
    if (!kib->ReadRecord(number, &record, &deleted)) {
      allRead = false;
      continue;
    }
    const std::string title = platform::Cp932ToUtf8(record.title);
    if (args.json) {
      list.push_back(Json{{"number", number}, {"deleted", deleted}, {"title", title}});
    } else {
      ctx.out << platform::Printf("%5u ", unsigned{number}) << (deleted ? "<削除> " : "") << title << '\n';
    }
  }
  // The array is printed once after the loop, so nothing found prints "[]".
  if (args.json) ctx.out << DumpJson(list) << '\n';
  return Finish(ctx, allRead, "search");
}

void AddSearchCommands(CLI::App& app, SearchArguments& args) {
  args.search = app.add_subcommand("search", "データを検索し、該当データの番号と表題を表示する");
  CLI::App* s = args.search;
  s->add_option("FILE", args.file, "木箱ファイル (拡張子は何でもよく、省略もできる)")->required();
  s->add_option("KEY", args.keys, "検索語 (@YYYYMMDD は日付、. で始まると拡張検索式)");
  // allow_extra_args(false) makes each --priority take one value, so the option is repeated for
  // more keys and the positional KEYs that follow are not taken into it.
  s->add_option("--priority", args.priority, "必ず一致する検索語 (優; 繰り返し可)")->allow_extra_args(false);
  s->add_option("--not", args.negative, "一致してはならない検索語 (否; 繰り返し可)")->allow_extra_args(false);
  s->add_option("--method", args.method, "検索方法: fast (索引検索<高速>), normal (索引検索<普通>), full (全文検索)");
  s->add_flag("--strict", args.strict, "全文検索を厳密に行う");
  s->add_flag("--case", args.caseSensitive, "大小文字を区別する");
  s->add_option("--min", args.minMatches, "一致数 (普通の検索語のうち一致しなければならない数; 0 は 1)");
  s->add_flag("--json", args.json, "JSON で出力する");
}

std::optional<int> RunSearchCommands(CommandContext& ctx, const SearchArguments& args) {
  // parsed() is true only when "search" appeared on the command line.
  if (args.search != nullptr && args.search->parsed()) return SearchCommand(ctx, args);
  return std::nullopt;
}

}  // namespace kibako::cli
