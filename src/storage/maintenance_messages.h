// The fixed texts of the file check, the rebuilds, the old-format conversion and appending that
// the common storage messages do not hold (UTF-8).
#pragma once

namespace kibako::storage::msg {

// "%u" is the first block of the record whose header or body could not be read.
inline constexpr char kIndexRebuildBadRecord[] =
    "ブロック %u から始まるデータを読めないため、索引を再構築できませんでした。\n"
    "元の索引ファイルはそのまま残っています。";
inline constexpr char kDataRebuildFailed[] =
    "木箱ファイルの再構築ができませんでした。元の木箱ファイルはそのまま残っています。";
// The new main file is in place but its index could not be moved beside it: "%s" is the data
// file's main path.
inline constexpr char kDataRebuildIndexPending[] =
    "%s\n新しい索引ファイルを置けませんでした。\n"
    "次に開くときに索引ファイルが再構築されます。";

// Old-format conversion. "%s" is a path.
inline constexpr char kNotOldFormat[] = "%s\n旧バージョンの木箱ファイルではありません。";
inline constexpr char kConvertTargetExists[] = "%s\nこのファイルはすでにあります。";
// "%s" the old file's path, "%u" the block where its chain is broken.
inline constexpr char kConvertDamaged[] =
    "%s\nブロック %u からのデータのつながりが壊れています。\n"
    "このデータを除いて変換を続けますか？";
inline constexpr char kConvertStopped[] = "変換は中止されました";

}  // namespace kibako::storage::msg
