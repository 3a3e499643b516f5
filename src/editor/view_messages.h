// Fixed message texts, dialog titles and filters of the editing view (UTF-8).
#pragma once

#include <string_view>

namespace kibako::editor {

// Undo on an empty ring; %d is the ring's size.
inline constexpr char kMsgNoMoreUndoFormat[] =
    "これ以上アンドゥできません。\n戻れるステップ数は %d 件までです。\nまた、データ保存以前には戻れません。";

// Clipboard failures.
inline constexpr std::string_view kMsgClipboardUnavailable = "クリップボードを使用できません";
inline constexpr std::string_view kMsgClipboardNoAccess = "クリップボードにアクセスできませんでした";
inline constexpr std::string_view kMsgClipboardNoMemory = "クリップボード用のメモリを確保できませんでした";

// The date dialog's era year.
inline constexpr std::string_view kMsgBadEraFirstYear = "元年を西暦で正しく指定してください";

// The file dialogs of writing a selection and inserting a file.
inline constexpr std::string_view kTitleWriteSelection = "指定範囲ファイル書き込み";
inline constexpr std::string_view kTitleInsertFile = "ｶｰｿﾙ位置にﾌｧｲﾙを挿入";
inline constexpr std::string_view kTextFileFilter =
    "全ﾌｧｲﾙ(*.*)|*.*|*.TXT|*.TXT|*.DOC|*.DOC|*.CPP|*.CPP|*.C|*.C|*.H|*.H|*.PAS|*.PAS||";

// Where the file dialogs remember their folders.
inline constexpr std::string_view kWriteTextSection = "WriteText";
inline constexpr std::string_view kReadTextSection = "ReadText";
inline constexpr std::string_view kFilePathValue = "FilePath";

}  // namespace kibako::editor
