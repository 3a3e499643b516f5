// The fixed texts that the command-line tool itself shows (UTF-8); the storage layer's own texts
// stay in storage_messages.h.
#pragma once

namespace kibako::cli::msg {

// "%s" names the field ("本文", "表題", "索引", "登録者").
inline constexpr char kInvalidUtf8[] = "%sが UTF-8 のテキストではありません";
// "%s" field, "%s" the character, "%04X" its code point.
inline constexpr char kNotInCp932[] = "%sに CP932 で表せない文字「%s」(U+%04X) があります";
// The same inside the body: "%zu" is the line number (1-based).
inline constexpr char kBodyNotInCp932[] =
    "本文の %zu 行目に CP932 で表せない文字「%s」(U+%04X) があります";
// "%s" field, "%04X" the control character's code point.
inline constexpr char kControlCharacter[] = "%sに使えない制御文字 (U+%04X) があります";
// "%s" field, "%u" the limit, "%zu" the CP932 length given.
inline constexpr char kFieldTooLong[] = "%sは %u バイトまでです (%zu バイトあります)";

inline constexpr char kNoKeyword[] = "索引を 1 つ以上指定してください";
inline constexpr char kTooManyKeywords[] = "索引は 28 個までです";
inline constexpr char kEmptyKeyword[] = "空の索引は指定できません";
// "%s" is the argument as given.
inline constexpr char kBadDateKeyword[] = "日付索引 %s が正しくありません (@YYYYMMDD の形で、正しい日付を指定してください)";

// "%lld" the number given, "%u" the record count.
inline constexpr char kNoSuchRecord[] = "データ %lld はありません (データ数 %u)";
inline constexpr char kRecordInUse[] = "データ %u は他のユーザーが編集中です";
inline constexpr char kUpdateDeleted[] = "データ %u は削除されています。復活してから更新してください";
inline constexpr char kBodyOfNonText[] = "データ %u はテキストデータではないため、本文は変更できません";
inline constexpr char kCannotRestore[] = "データ %u には索引がないため、復活できません";
inline constexpr char kBodyAndBinary[] = "--body と --binary は同時に指定できません";
// "%s" is the command's name; shown when the engine failed without saying why.
inline constexpr char kCommandFailed[] = "%s を完了できませんでした";
// Output lines: "%u" the number of records appended; the number of a record that cannot be read.
inline constexpr char kAppended[] = "%u 件のデータを追加しました";
inline constexpr char kUnreadableListLine[] = "%5u (読み込めません)";
// "%s" is the main file's path.
inline constexpr char kReadOnlyFile[] = "%s\n読み取り専用の木箱ファイルには書き込めません";
// "%u" read errors, "%u" link errors counted by the file check.
inline constexpr char kCheckFoundErrors[] =
    "木箱ファイルに異常が見つかりました (読み込みエラー %u、リンクエラー %u)";
// "%s" is the path of the file that is in the way.
inline constexpr char kFileExists[] = "%s\nすでに同じ名前のファイルがあります";

// Shared use. Followed by the names of the users, one per line.
inline constexpr char kOthersUsingFile[] =
    "このファイルはほかのユーザーが使用中のため、この処理は実行できません。\n"
    "次のユーザーに作業を終了してもらってから、もう一度実行してください:";
inline constexpr char kWriteLockGivenUp[] = "ほかのユーザーが書き込み中のため、保存できませんでした";

// The data file rebuild. "%u" is the number of records left out.
inline constexpr char kRebuildLeftOut[] =
    "読み込めないデータ %u 件を除いて木箱ファイルを再構築しました (除いたデータは元に戻せません)";
inline constexpr char kRebuildStoppedAtDamage[] =
    "読み込めないデータがあるため、木箱ファイルの再構築を中止しました。元の木箱ファイルはそのまま残っています。\n"
    "読み込めないデータを除いて再構築するには --yes を付けて実行してください";

// Encryption.
inline constexpr char kPasswordTooLong[] = "パスワードは 32 バイトまでにしてください";
inline constexpr char kPasswordNotText[] = "パスワードに UTF-8 でない文字か CP932 で表せない文字があります";
inline constexpr char kNotTextRecord[] = "データ %u はテキストデータではないため、暗号化できません";
inline constexpr char kAlreadyEncrypted[] = "データ %u はすでに暗号化されています";
inline constexpr char kNotEncrypted[] = "データ %u は暗号化されていません";
inline constexpr char kDeletedRecord[] = "データ %u は削除されています。復活してから実行してください";

// Settings: "%s/%s" are the section and the value name.
inline constexpr char kNoSuchSetting[] = "%s/%s の値はありません";
inline constexpr char kEmptySettingName[] = "セクション名と値の名前は空にできません";

}  // namespace kibako::cli::msg
