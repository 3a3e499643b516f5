// The fixed texts of the settings dialogs and of the import of older settings.
#pragma once

namespace kibako::app {

// Options dialog: the numeric fields, tested in this order.
inline constexpr char kOptionDialogCaption[] = "オプション設定";
inline constexpr char kAutoIntervalRange[] = "保存までの時間は 1 ～　360 で指定してください";
inline constexpr char kTabNumRange[] = "タブストップは 1 ～　16 で指定してください";
inline constexpr char kWidthRange[] = "１行の文字数は 5 ～　255 で指定してください";
inline constexpr char kMruRange[] = "ﾌｧｲﾙ履歴最大数は 1 ～　8 で指定してください";
inline constexpr char kFontButton[] = "使用フォントの選択(F)";
inline constexpr char kKeyButton[] = "キー操作の割り当て(P)";
inline constexpr char kColorButton[] = "画面色の割り当て(C)";
inline constexpr char kOtherSettingsButton[] = "その他の設定(2)";
inline constexpr char kApplyOnceButton[] = "一時";
inline constexpr char kStoreButton[] = "記憶";

// Other settings dialog.
inline constexpr char kOtherSettingsCaption[] = "その他の設定";
inline constexpr char kAsvPathDialogTitle[] = "自動保存のパス名";
inline constexpr char kAsvPathFileName[] = "$$$.ASV";
// A character list holds a character that code page 932 lacks. "%s" the field's label, "%s" the
// character, "%04X" its code point.
inline constexpr char kNotInCp932[] = "%sに CP932 で表せない文字「%s」(U+%04X) があります";

// Colour dialog.
inline constexpr char kColorDialogCaption[] = "画面色の設定";
inline constexpr char kPaletteNoteTitle[] = "パレット色に関する注意";

// Line width and tab stop of the open body.
inline constexpr char kLineWidthDialogCaption[] = "１行の文字数変更";
inline constexpr char kLineWidthFieldLabel[] = "１行の文字数(半角単位)";
inline constexpr char kLineWidthRange[] = "5から255までの整数値を指定してください";
inline constexpr char kStoreAsDefaultButton[] = "初期値として記憶(&S)";
inline constexpr char kTabStopDialogCaption[] = "タブストップの変更";
inline constexpr char kAskStoreTabAsDefault[] = "初期値として記憶しますか？";
inline constexpr char kTabStoredAsDefault[] = "初期値として登録しました";

// Menu kind, asked once.
inline constexpr char kMenuSelCaption[] = "メニュー形式の選択";
inline constexpr char kMenuSelStandard[] = "標準メニュー/標準ダイアログボタン(&1)";
inline constexpr char kMenuSelExtended[] = "拡張メニュー/拡張ダイアログボタン(&2)";

// Import of the settings of older versions.
inline constexpr char kImportedFromVer8[] =
    "木箱の情報 Ver.8 の画面色、キーカスタマイズ情報を読み込みました。";
inline constexpr char kImportedFrom95[] =
    "木箱の情報 95 の画面色、キーカスタマイズ情報を読み込みました。";

// Setting values from the command line. "%s" is "section/value".
inline constexpr char kSettingNotInteger[] = "%s は整数値で指定してください";
// "%s" the setting, "%d" and "%d" the range.
inline constexpr char kSettingOutOfRange[] = "%s は %d ～ %d で指定してください";
// "%s" the setting, "%s" the accepted values separated by ", ".
inline constexpr char kSettingNotAChoice[] = "%s には %s のいずれかを指定してください";
// "%s" the setting.
inline constexpr char kSettingNotUtf8[] = "%s が UTF-8 のテキストではありません";
// "%s" the setting, "%s" the character, "%04X" its code point.
inline constexpr char kSettingNotInCp932[] = "%s に CP932 で表せない文字「%s」(U+%04X) があります";

}  // namespace kibako::app
