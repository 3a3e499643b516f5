// The fixed texts that the storage layer shows (UTF-8).
#pragma once

namespace kibako::storage::msg {

inline constexpr char kOldFormat[] = "旧バージョンの木箱ファイルです。変換してからお使いください";
inline constexpr char kEntryZero[] = "０番目のインデックスは読めません！";
inline constexpr char kInconsistency001[] =
    "001:ファイルに矛盾が発生した可能性があります。\n木箱の情報を終了し、サポートへご連絡をください。";
inline constexpr char kInconsistency002[] =
    "002:ファイルに矛盾が発生した可能性があります。\n木箱の情報を終了し、サポートへご連絡をください。";
inline constexpr char kIndexWillBeRebuilt[] = "索引ファイルを再構築します。";
inline constexpr char kTooManyRecords[] = "これ以上データは登録できません";

// Damage found while walking a block chain: "%s" is the main file's path, "%u" the block.
inline constexpr char kChainDamaged[] =
    "%s\nブロック %u からのデータのつながりが壊れています。\n"
    "木箱ファイルチェックを行い、木箱ファイルを再構築してください。";
// A record's first block that is not a block of the file: "%s" path, "%u" the block number.
inline constexpr char kBadFirstBlock[] =
    "%s\nデータの開始ブロック %u がファイルの中にありません。\n"
    "木箱ファイルチェックを行い、索引を再構築してください。";
// A file that is not a data file at all.
inline constexpr char kNotADataFile[] = "%s\n木箱ファイルではありません。";

// File check and rebuilds.
inline constexpr char kCheckNoMemory[] = "チェックに必要なメモリを確保できませんでした";
inline constexpr char kAskRebuildIndex[] = "索引の再構築をはじめます";
inline constexpr char kIndexRebuildStopped[] = "索引の再構築は中止されました";
inline constexpr char kIndexRebuildFailed[] =
    "索引の再構築ができませんでした。元の索引ファイルはそのまま残っています。";
inline constexpr char kRebuildDataCaption[] = "木箱ファイルの再構築";
inline constexpr char kRebuildDataText[] =
    "木箱ファイルを再構築します。\n"
    "再構築すると、削除したデータが取り除かれ、データが連続して並べ直されます。\n"
    "再構築にはデータファイルと同じ大きさの空き容量がディスクに必要です。\n"
    "念のため、再構築の前にバックアップをとってください。";
inline constexpr char kRebuildDataOk[] = "再構築(&O)";
inline constexpr char kRebuildDataCancel[] = "中止(&C)";
inline constexpr char kNoDiskSpace[] = "再構築するのに十分なスペースがディスクにありません";
inline constexpr char kRebuildErrorCaption[] = "構築中にエラー発生";
// "%u" is the record number that could not be copied.
inline constexpr char kRebuildErrorText[] =
    "データ %u を新しい木箱ファイルにコピーできませんでした。\n"
    "このデータを除いて再構築を続けますか？";
inline constexpr char kSelfReference[] = "自己参照されています。修正します。(データの一部を切り離します)";
inline constexpr char kDataRebuildStopped[] = "木箱ファイルの再構築は中止されました";

// Appending to another data file.
inline constexpr char kAppendTitle[] = "他の木箱ファイルへ該当データ追加";
inline constexpr char kAppendFilter[] = "木箱ﾌｧｲﾙ(*.KPM)|*.KPM||";
inline constexpr char kAppendToSelf[] = "自分自身には書き込みできません";
inline constexpr char kAppendTargetInUse[] =
    "編集中の木箱ファイルには追加できません。\n追加先の木箱ファイルを閉じてください。";
inline constexpr char kAppendConfirm[] = "%d 件のデータを %s に追加してよろしいですか？";

}  // namespace kibako::storage::msg
