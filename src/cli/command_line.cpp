// The subcommands and options of kibako-cli, bound to the command functions.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <optional>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/search_commands.h"
#include "cli/shared_use.h"
#include "cli/similarity_commands.h"
#include "cli/sort_commands.h"
#include "cli/terminal_prompt.h"

namespace kibako::cli {

namespace {

// Builds the kibako-cli parser with CLI11 and dispatches to the command functions. The root app
// requires exactly one subcommand and carries the global --yes and --user. Each subcommand binds
// its positionals and options into locals or option structs, and several subcommands share the
// same `file`, `number` and `json` variables, which works because only one subcommand is parsed
// per run. After parsing, a TerminalPrompt and a CommandContext are built, the subcommand that was
// given runs, and its exit code is returned. Values of optional options are copied into the
// structs only when the option appeared.
constexpr char kFileHelp[] = "木箱ファイル (拡張子は何でもよく、省略もできる)";
constexpr char kPasswordFileHelp[] =
    "パスワードを 1 行目に書いたファイル (省略時は標準入力の 1 行目; UTF-8、CP932 で 4～32 バイト)";

// Adds a subcommand with one required positional FILE bound to *file; a missing FILE is a parse
// error and so exit code 2.
CLI::App* AddFileCommand(CLI::App& app, const char* name, const char* help, std::string* file) {
  CLI::App* sub = app.add_subcommand(name, help);
  sub->add_option("FILE", *file, kFileHelp)->required();
  return sub;
}

// The record number is parsed into an int64_t; whether it names a record is left to CheckedNumber,
// which compares it with the file's count.
CLI::Option* AddNumber(CLI::App* sub, int64_t* number) {
  return sub->add_option("N", *number, "データ番号 (1 から)")->required();
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  CLI::App app{"木箱ファイル (.KPM / .KPS) を扱うコマンドラインツール", "kibako-cli"};
  // Exactly one subcommand: giving none is a parse error, handled by the catch below.
  app.require_subcommand(1);
  // Subcommands inherit this, so the global flag may also follow the subcommand.
  app.fallthrough();
  bool yes = false;
  app.add_flag("-y,--yes", yes, "確認の質問にすべて「はい」で答える (書き込み中のファイルを待つ時間も延ばす)");
  std::string userName;
  // The Option pointer is kept so that the dispatch below can tell an explicit --user, even an
  // empty one, from no --user at all.
  CLI::Option* userOpt = app.add_option(
      "--user", userName, "ユーザー名: 登録者、および共有ファイルに登録する名前 (省略時は設定 UserName、なければ $USER)");

  std::string file, file2;
  int64_t number = 0;
  bool json = false;

  CLI::App* create = AddFileCommand(app, "create", "空の木箱ファイルを作る", &file);
  CLI::App* info = AddFileCommand(app, "info", "データ数・ブロック数・形式を表示する", &file);
  info->add_flag("--json", json, "JSON で出力する");

  AddOptions add;
  CLI::App* addCmd = AddFileCommand(app, "add", "データを追加し、その番号を表示する", &add.file);
  addCmd->add_option("--title", add.title, "表題")->required();
  // allow_extra_args(false) makes each --key take a single value, so several keys are given as
  // repeated --key options.
  addCmd->add_option("--key", add.keys, "索引 (繰り返し可、28 個まで。@YYYYMMDD は日付索引、@@ で始めると @ で始まる索引)")
      ->required()
      ->allow_extra_args(false);
  std::string addBody, addBinary;
  CLI::Option* addBodyOpt = addCmd->add_option("--body", addBody, "本文の UTF-8 テキストファイル (- は標準入力)");
  CLI::Option* addBinaryOpt = addCmd->add_option("--binary", addBinary, "バイナリデータとして登録するファイル");
  // Giving both is a parse error (exit 2); AddCommand checks the same pair again on the struct.
  addBodyOpt->excludes(addBinaryOpt);

  UpdateOptions update;
  CLI::App* updateCmd = AddFileCommand(app, "update", "データを書き換える (最初のブロックは変わらない)", &update.file);
  AddNumber(updateCmd, &update.number);
  std::string updTitle, updBody;
  std::vector<std::string> updKeys;
  // These options fill locals rather than the optional fields of UpdateOptions. Their Option
  // pointers later decide which fields were given, so an option left out keeps the record's stored
  // value.
  CLI::Option* updTitleOpt = updateCmd->add_option("--title", updTitle, "新しい表題");
  CLI::Option* updKeysOpt = updateCmd->add_option("--key", updKeys, "新しい索引 (索引全体を置き換える)")
                                ->allow_extra_args(false);
  CLI::Option* updBodyOpt = updateCmd->add_option("--body", updBody, "新しい本文 (- は標準入力; テキストデータのみ)");

  CLI::App* show = AddFileCommand(app, "show", "データを本文とともに表示する", &file);
  AddNumber(show, &number);
  show->add_flag("--json", json, "JSON で出力する");
  CLI::App* list = AddFileCommand(app, "list", "データの一覧を表示する", &file);
  list->add_flag("--json", json, "JSON で出力する");
  CLI::App* del = AddFileCommand(app, "delete", "データを削除する", &file);
  AddNumber(del, &number);
  CLI::App* restore = AddFileCommand(app, "restore", "削除したデータを復活する", &file);
  AddNumber(restore, &number);
  CLI::App* check = AddFileCommand(app, "check", "木箱ファイルチェック (異常があれば終了コード 1)", &file);
  check->add_flag("--json", json, "JSON で出力する");
  CLI::App* rebuildIndex = AddFileCommand(app, "rebuild-index", "索引の再構築", &file);
  CLI::App* rebuild = AddFileCommand(app, "rebuild", "木箱ファイルの再構築 (削除したデータを取り除く)", &file);

  CLI::App* append = app.add_subcommand("append", "SOURCE の全データを TARGET の末尾に追加する");
  append->add_option("SOURCE", file, kFileHelp)->required();
  append->add_option("TARGET", file2, "追加先の木箱ファイル (既にあるもの)")->required();
  CLI::App* users = AddFileCommand(app, "users", "木箱ファイルを使用中のユーザー名を表示する", &file);
  users->add_flag("--json", json, "JSON で出力する");

  CLI::App* config = app.add_subcommand("config", "設定の値を表示・変更する");
  config->require_subcommand(1);
  std::string section, valueName, newValue;
  CLI::App* configGet = config->add_subcommand("get", "設定の値を表示する (既知の設定は省略時の値も)");
  configGet->add_option("SECTION", section, "セクション名 (OptSection など)")->required();
  configGet->add_option("VALUE", valueName, "値の名前 (UserName など)")->required();
  CLI::App* configSet = config->add_subcommand("set", "設定の値を変更する");
  configSet->add_option("SECTION", section, "セクション名")->required();
  configSet->add_option("VALUE", valueName, "値の名前")->required();
  configSet->add_option("NEW", newValue, "新しい値")->required();

  CryptOptions crypt;
  std::string passwordFile;
  CLI::App* encrypt = AddFileCommand(app, "encrypt", "テキストデータをパスワードで暗号化する", &crypt.file);
  AddNumber(encrypt, &crypt.number);
  CLI::App* decrypt = AddFileCommand(app, "decrypt", "暗号化したデータを復号して本文を表示する", &crypt.file);
  AddNumber(decrypt, &crypt.number);
  decrypt->add_flag("--save", crypt.save, "復号した本文をテキストデータとして保存する");
  // encrypt and decrypt each get their own --password-file option, both bound to the one
  // passwordFile string.
  CLI::Option* encPasswordOpt = encrypt->add_option("--password-file", passwordFile, kPasswordFileHelp);
  CLI::Option* decPasswordOpt = decrypt->add_option("--password-file", passwordFile, kPasswordFileHelp);

  CLI::App* convertOld = app.add_subcommand("convert-old", "旧形式の木箱ファイルを新しい木箱ファイルに変換する");
  convertOld->add_option("OLD", file, "旧形式の木箱ファイル")->required();
  convertOld->add_option("NEW", file2, "作成する木箱ファイル (まだないもの)")->required();

  SimilarityArguments similarity;
  AddSimilarityCommands(app, similarity);

  SearchArguments searchArgs;
  AddSearchCommands(app, searchArgs);

  SortArguments sortArgs;
  AddSortCommand(app, sortArgs);

  try {
    // The parser takes its arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // app.exit writes the help or the parser's message and returns 0 for a help request, so --help
    // gives kExitOk and a real parse error kExitUsage.
    return app.exit(e, out, err) == 0 ? kExitOk : kExitUsage;
  }

  TerminalPrompt prompt(err, yes);
  CommandContext ctx{prompt, out, in};
  // ResolveUserName gets the --user value only when the option was given, and otherwise nullopt,
  // together with the settings store.
  ctx.defaultUser = ResolveUserName(*userOpt ? std::optional<std::string>(userName) : std::nullopt,
                                    SettingsStore(ctx));

  try {
    // A CLI::App converts to true when it was parsed, so each test below picks the subcommand the
    // user gave.
    if (*create) return CreateCommand(ctx, file);
    if (*info) return InfoCommand(ctx, file, json);
    if (*addCmd) {
      // Each optional field is engaged only when its option appeared, so AddCommand can tell a
      // missing --body from one that was given.
      if (*addBodyOpt) add.bodyPath = addBody;
      if (*addBinaryOpt) add.binaryPath = addBinary;
      return AddCommand(ctx, add);
    }
    if (*updateCmd) {
      if (*updTitleOpt) update.title = updTitle;
      if (*updKeysOpt) update.keys = updKeys;
      if (*updBodyOpt) update.bodyPath = updBody;
      return UpdateCommand(ctx, update);
    }
    if (*show) return ShowCommand(ctx, file, number, json);
    if (*list) return ListCommand(ctx, file, json);
    if (*del) return DeleteCommand(ctx, file, number);
    if (*restore) return RestoreCommand(ctx, file, number);
    if (*check) return CheckCommand(ctx, file, json);
    if (*rebuildIndex) return RebuildIndexCommand(ctx, file);
    if (*rebuild) return RebuildCommand(ctx, file);
    if (*append) return AppendCommand(ctx, file, file2);
    if (*convertOld) return ConvertOldCommand(ctx, file, file2);
    if (*users) return UsersCommand(ctx, file, json);
    if (*configGet) return ConfigGetCommand(ctx, section, valueName);
    if (*configSet) return ConfigSetCommand(ctx, section, valueName, newValue);
    // The search, similarity and sort modules test their own subcommands. A returned value is the
    // exit code of the command they ran; nullopt passes on to the next test.
    if (const std::optional<int> code = RunSearchCommands(ctx, searchArgs)) return *code;
    if (const std::optional<int> code = RunSimilarityCommands(ctx, similarity)) return *code;
    if (const std::optional<int> code = RunSortCommand(ctx, sortArgs)) return *code;
    if (*encrypt || *decrypt) {
      // Whichever of the two subcommands was given, its --password-file fills the shared string;
      // without it crypt.passwordFile stays unset.
      if (*encPasswordOpt || *decPasswordOpt) crypt.passwordFile = passwordFile;
      return *encrypt ? EncryptCommand(ctx, crypt) : DecryptCommand(ctx, crypt);
    }
  } catch (const std::exception& e) {
    // A last resort: an unexpected failure ends the command with its reason, not a crash.
    prompt.Message(platform::MessageKind::Error, e.what());
    // The message goes through the prompt built on err, as command failures do, and the run ends
    // with exit code 1.
    return kExitFailure;
  }
  // Reached only when no branch above ran a command; it is treated as a usage error.
  return kExitUsage;
}

}  // namespace kibako::cli
