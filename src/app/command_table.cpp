// The rows of the command table.
#include "app/command_table.h"

namespace kibako::app {

namespace {

// Builds one binding slot from a first key and an optional second key, which stays 0 for a one-key
// binding. B(kVkLeft) fills row 0's first slot with one key, and B(Ctrl('Q'), Ctrl('R')) gives
// "先頭へジャンプ" a two-key slot. Each row has two slots for each layout. For "上へスクロール", layout 1 is
// {B(Ctrl('Z')), kNone}, so its second slot is empty, and layout 2 is {kNone, kNone}, so that
// layout binds it to nothing.
constexpr KeyBinding B(KeyCode first, KeyCode second = 0) { return KeyBinding{first, second}; }
// Fills a binding slot that holds no keys.
constexpr KeyBinding kNone{};
// R lets a command pass CheckCommand while the document is reference-only or the record is in use
// elsewhere. "カーソルを左へ" (R) runs then, while "一文字削除" (flags 0) is refused with Refusal::ReadOnly.
constexpr uint8_t R = kOkReadOnly;
// F is the only flag that restricts rather than permits. "新規追加" carries F alone: with no data file
// it gets NoDataFile, and with one open it is still refused on a placeholder body, in the second
// state, on a locked encrypted record or read-only.
constexpr uint8_t F = kNeedsFile;
// P lets a command run while the body is a placeholder. "閉じる" (R|P|S|E) passes every state test.
// "ﾊﾞｲﾅﾘﾃﾞｰﾀの読み込み" (F|P) passes on a placeholder body but gets SecondState when the second-state
// flag is set.
constexpr uint8_t P = kOkPlaceholder;
// S lets a command run while the second-state flag is set. "編集データのﾃｷｽﾄ変換" (R|F|S|E) has S but
// lacks P, so it is refused with Placeholder on a placeholder body.
constexpr uint8_t S = kOkSecond;
// E lets a command run on a locked encrypted record. "添付ファイル" (R|F|E) has E but neither P nor S,
// so a placeholder body or the second state refuses it.
constexpr uint8_t E = kOkEncrypted;
using G = CommandGroup;

// List number, id, name, category, layout 1 (first, second binding), layout 2 ("Windows 標準"),
// flags, menu item, group. The order is the table's: list numbers and favourite rows depend on
// it, so rows are never reordered or removed.
constexpr CommandInfo kCommands[kCommandCount] = {
    {0, 1, "カーソルを左へ", 10, {B(kVkLeft), B(Ctrl('S'))}, {B(kVkLeft), kNone}, R, kNoMenu, G::Motion},
    {1, 2, "カーソルを右へ", 10, {B(kVkRight), B(Ctrl('D'))}, {B(kVkRight), kNone}, R, kNoMenu, G::Motion},
    {2, 3, "カーソルを上へ", 10, {B(kVkUp), B(Ctrl('E'))}, {B(kVkUp), kNone}, R, kNoMenu, G::Motion},
    {3, 4, "カーソルを下へ", 10, {B(kVkDown), B(Ctrl('X'))}, {B(kVkDown), kNone}, R, kNoMenu, G::Motion},
    {4, 5, "下のページへ", 10, {B(kVkNext), B(Ctrl('C'))}, {B(kVkNext), kNone}, R, kNoMenu, G::Motion},
    {5, 6, "上のページへ", 10, {B(kVkPrior), B(Ctrl('R'))}, {B(kVkPrior), kNone}, R, kNoMenu, G::Motion},
    {6, 9, "下へスクロール", 10, {B(Ctrl('W')), kNone}, {kNone, kNone}, R, kNoMenu, G::Motion},
    {7, 10, "上へスクロール", 10, {B(Ctrl('Z')), kNone}, {kNone, kNone}, R, kNoMenu, G::Motion},
    {8, 7, "先頭へジャンプ", 3, {B(Ctrl('Q'), Ctrl('R')), kNone}, {B(Ctrl(kVkHome)), kNone}, R, 32832, G::Motion},
    {9, 8, "末尾へジャンプ", 3, {B(Ctrl('Q'), Ctrl('C')), kNone}, {B(Ctrl(kVkEnd)), kNone}, R, 32833, G::Motion},
    {10, 11, "画面の一番上へ", 10, {B(Ctrl('Q'), Ctrl('E')), kNone}, {B(Ctrl(kVkNext)), kNone}, R, kNoMenu, G::Motion},
    {11, 12, "画面の一番下へ", 10, {B(Ctrl('Q'), Ctrl('X')), kNone}, {B(Ctrl(kVkPrior)), kNone}, R, kNoMenu, G::Motion},
    {12, 13, "画面の左端へ", 10, {B(Ctrl('Q'), Ctrl('S')), B(kVkHome)}, {B(kVkHome), kNone}, R, kNoMenu, G::Motion},
    {13, 14, "画面の右端へ", 10, {B(Ctrl('Q'), Ctrl('D')), B(kVkEnd)}, {B(kVkEnd), kNone}, R, kNoMenu, G::Motion},
    {14, 15, "一語右へ", 10, {B(Ctrl('F')), B(Ctrl(kVkRight))}, {B(Ctrl(kVkRight)), kNone}, R, kNoMenu, G::Motion},
    {15, 16, "一語左へ", 10, {B(Ctrl('A')), B(Ctrl(kVkLeft))}, {B(Ctrl(kVkLeft)), kNone}, R, kNoMenu, G::Motion},
    {16, 17, "前のマーク行へ", 3, {B(Ctrl('K'), Ctrl('E')), kNone}, {kNone, kNone}, R, 32774, G::Motion},
    {17, 18, "次のマーク行へ", 3, {B(Ctrl('K'), Ctrl('X')), kNone}, {kNone, kNone}, R, 32775, G::Motion},
    {18, 19, "上の段落へ", 10, {B(Ctrl('J'), Ctrl('E')), kNone}, {kNone, kNone}, R, kNoMenu, G::Motion},
    {19, 20, "下の段落へ", 10, {B(Ctrl('J'), Ctrl('X')), kNone}, {kNone, kNone}, R, kNoMenu, G::Motion},
    {20, 101, "一文字削除", 10, {B(kVkDelete), B(Ctrl('G'))}, {B(kVkDelete), kNone}, 0, kNoMenu, G::Editing},
    {21, 102, "バックスペース", 10, {B(kVkBack), B(Ctrl('H'))}, {B(kVkBack), kNone}, 0, kNoMenu, G::Editing},
    {22, 103, "一行削除", 10, {B(Ctrl('Y')), B(Shift(kVkDelete))}, {kNone, kNone}, 0, kNoMenu, G::Editing},
    {23, 104, "カーソルから右を削除", 10, {B(Ctrl('Q'), Ctrl('Y')), kNone}, {kNone, kNone}, 0, kNoMenu, G::Editing},
    {24, 105, "カーソルから左を削除", 10, {B(Ctrl('Q'), Ctrl('U')), kNone}, {kNone, kNone}, 0, kNoMenu, G::Editing},
    {25, 106, "単語削除", 10, {B(Ctrl('T')), kNone}, {B(Ctrl('T')), kNone}, 0, kNoMenu, G::Editing},
    {26, 107, "次の改行まで削除", 10, {B(Ctrl('B'), Ctrl('D')), kNone}, {kNone, kNone}, 0, kNoMenu, G::Editing},
    {27, 108, "上の改行まで削除", 10, {B(Ctrl('B'), Ctrl('S')), kNone}, {kNone, kNone}, 0, kNoMenu, G::Editing},
    {28, 150, "削除行の復活", 2, {B(Ctrl('U')), kNone}, {kNone, kNone}, 0, 32869, G::Editing},
    {29, 151, "削除文字の復活", 2, {B(Ctrl('P')), kNone}, {kNone, kNone}, 0, 32870, G::Editing},
    {30, 201, "改行挿入", 10, {B(kVkReturn), B(Ctrl('M'))}, {B(kVkReturn), B(Ctrl('M'))}, 0, kNoMenu, G::Editing},
    {31, 202, "タブ挿入", 10, {B(kVkTab), B(Ctrl('I'))}, {B(kVkTab), B(Ctrl('I'))}, 0, kNoMenu, G::Editing},
    {32, 203, "ソフト改行", 10, {B(Shift(kVkReturn)), kNone}, {B(Shift(kVkReturn)), kNone}, 0, kNoMenu, G::Editing},
    {33, 204, "ｶｰｿﾙ移動なしの改行", 10, {B(Ctrl('N')), kNone}, {kNone, kNone}, 0, kNoMenu, G::Editing},
    {34, 205, "一行挿入", 10, {B(Ctrl('Q'), Ctrl('N')), kNone}, {kNone, kNone}, 0, kNoMenu, G::Editing},
    {35, 301, "任意の行へジャンプ", 3, {B(Ctrl('Q'), Ctrl('J')), kNone}, {B(Ctrl('G')), kNone}, R, 32873, G::Motion},
    {36, 302, "文字検索", 2, {B(Ctrl('Q'), Ctrl('F')), kNone}, {B(Ctrl('F')), kNone}, R, 108, G::Find},
    {37, 303, "次の文字検索", 2, {B(Ctrl('L')), kNone}, {B(Shift(kVkF3)), B(Ctrl('L'))}, R, kNoMenu, G::Find},
    {38, 304, "マークの設定/解除", 3, {B(Ctrl('K'), Ctrl('M')), kNone}, {kNone, kNone}, R, 32794, G::Find},
    {39, 305, "マーク行一覧表示", 3, {B(Ctrl('K'), Ctrl('N')), kNone}, {kNone, kNone}, R, 32776, G::Find},
    {40, 306, "文字置換", 2, {B(Ctrl('Q'), Ctrl('A')), kNone}, {B(Ctrl('H')), kNone}, 0, 32777, G::Find},
    {41, 307, "検索文字行のﾏｰｸ設定", 3, {kNone, kNone}, {kNone, kNone}, R, 32779, G::Find},
    {42, 309, "マーク行のファイル化", 3, {kNone, kNone}, {kNone, kNone}, R, 32793, G::Find},
    {43, 310, "市ジャンプ", 3, {kNone, kNone}, {kNone, kNone}, R, 32790, G::Find},
    {44, 311, "辞書付き一括置換", 2, {kNone, kNone}, {kNone, kNone}, 0, 32841, G::Find},
    {45, 312, "上の▼へジャンプ", 10, {B(Ctrl('J'), Ctrl('R')), kNone}, {kNone, kNone}, R, kNoMenu, G::Find},
    {46, 313, "下の▼へジャンプ", 10, {B(Ctrl('J'), Ctrl('C')), kNone}, {kNone, kNone}, R, kNoMenu, G::Find},
    {47, 2006, "テキストファイル検索", 3, {B(Ctrl('Q'), Ctrl('G')), kNone}, {kNone, kNone}, R|P|S|E, 32894, G::OtherFileSearch},
    {48, 411, "木箱ﾌｧｲﾙを開く", 1, {kNone, kNone}, {kNone, kNone}, R|P|S|E, 32842, G::Frame},
    {49, 401, "ﾃｷｽﾄﾌｧｲﾙを開く", 1, {B(Ctrl('Q'), Ctrl('W')), kNone}, {B(Ctrl('O')), kNone}, R|P|S|E, 57601, G::Frame},
    {50, 402, "データを保存", 1, {B(Ctrl('K'), Ctrl('S')), kNone}, {B(Ctrl('S')), kNone}, P|S|E, 57603, G::Document},
    {51, 403, "保存して閉じる", 1, {B(Ctrl('K'), Ctrl('D')), kNone}, {kNone, kNone}, P|S|E, kNoMenu, G::Document},
    {52, 404, "閉じる", 1, {B(Ctrl('K'), Ctrl('Q')), kNone}, {kNone, kNone}, R|P|S|E, 57665, G::Document},
    {53, 405, "木箱の情報を終了", 1, {B(Ctrl('K'), Ctrl('F')), kNone}, {B(Ctrl('W')), kNone}, R|P|S|E, 32819, G::Frame},
    {54, 406, "すべてを保存して閉じる", 8, {B(Ctrl('K'), Ctrl('A')), kNone}, {kNone, kNone}, P|S|E, kNoMenu, G::Frame},
    {55, 407, "ｶｰｿﾙ位置にﾌｧｲﾙを挿入", 2, {B(Ctrl('K'), Ctrl('R')), kNone}, {kNone, kNone}, 0, 32860, G::Block},
    {56, 408, "指定範囲ﾌｧｲﾙ書き込み", 2, {B(Ctrl('K'), Ctrl('W')), kNone}, {kNone, kNone}, R, 32823, G::Block},
    {57, 409, "新規", 0, {B(Ctrl('Q'), Ctrl('T')), kNone}, {B(Ctrl('N')), kNone}, R|P|S|E, 57600, G::Frame},
    {58, 410, "名前を付けて保存", 1, {kNone, kNone}, {kNone, kNone}, R|P|S, 57604, G::Document},
    {59, 412, "データ再読み込み", 1, {B(Ctrl('K'), Ctrl('O')), kNone}, {kNone, kNone}, 0, 32867, G::Document},
    {60, 501, "ｳｲﾝﾄﾞｳ一覧選択", 8, {B(Ctrl('Q'), Ctrl('L')), kNone}, {kNone, kNone}, R|P|S|E, 32780, G::Frame},
    {61, 502, "タグジャンプ", 3, {B(kVkF12), kNone}, {B(kVkF12), kNone}, R, kNoMenu, G::OtherFileSearch},
    {62, 503, "次のｳｲﾝﾄﾞｳ表示", 8, {B(Shift(kVkEscape)), B(Ctrl(kVkTab))}, {B(Shift(kVkEscape)), B(Ctrl(kVkTab))}, R|P|S|E, 32782, G::Frame},
    {63, 504, "ｳｲﾝﾄﾞｳを上下最大化", 8, {B(Ctrl('Q'), kVkUp), B(Ctrl('Q'), Ctrl('M'))}, {kNone, kNone}, R|P|S|E, 32791, G::Frame},
    {64, 505, "ｳｲﾝﾄﾞｳの左右最大化", 8, {B(Ctrl('Q'), kVkLeft), B(Ctrl('O'), Ctrl('W'))}, {kNone, kNone}, R|P|S|E, 32792, G::Frame},
    {65, 507, "ｳｲﾝﾄﾞｳの位置復活", 8, {B(Ctrl('Q'), kVkDown), B(Ctrl('O'), Ctrl('M'))}, {kNone, kNone}, R|P|S|E, 32796, G::Frame},
    {66, 506, "ｳｲﾝﾄﾞｳの位置記憶", 8, {kNone, kNone}, {kNone, kNone}, R|P|S|E, 32795, G::Frame},
    {67, 601, "コピー", 2, {B(Ctrl(kVkInsert)), B(Ctrl('K'), Ctrl('K'))}, {B(Ctrl('C')), B(Ctrl(kVkInsert))}, R, 57634, G::Block},
    {68, 602, "切り取り", 2, {B(Ctrl(kVkDelete)), B(Ctrl('K'), Ctrl('Y'))}, {B(Ctrl('X')), B(Ctrl(kVkDelete))}, 0, 57635, G::Block},
    {69, 612, "削除", 2, {kNone, kNone}, {kNone, kNone}, 0, 32883, G::Block},
    {70, 603, "貼り付け", 2, {B(Shift(kVkInsert)), B(Ctrl('K'), Ctrl('C'))}, {B(Ctrl('V')), B(Shift(kVkInsert))}, 0, 57637, G::Block},
    {71, 604, "アンドゥ", 2, {B(Ctrl(kVkBack)), kNone}, {B(Ctrl('Z')), kNone}, 0, 32890, G::Block},
    {72, 605, "矩形コピー", 2, {kNone, kNone}, {kNone, kNone}, R, 32854, G::Block},
    {73, 606, "矩形切り取り", 2, {kNone, kNone}, {kNone, kNone}, 0, 32852, G::Block},
    {74, 607, "矩形切り抜き", 2, {kNone, kNone}, {kNone, kNone}, 0, 32853, G::Block},
    {75, 608, "矩形貼り付け", 2, {kNone, kNone}, {kNone, kNone}, 0, 32855, G::Block},
    {76, 613, "文書全体の範囲指定", 2, {kNone, kNone}, {B(Ctrl('A')), kNone}, R, 32891, G::Block},
    {77, 609, "文書全体のコピー", 2, {kNone, kNone}, {kNone, kNone}, R, 32857, G::Block},
    {78, 610, "ｶｰｿﾙから左を範囲指定", 2, {kNone, kNone}, {B(Shift(kVkHome)), kNone}, R, kNoMenu, G::Block},
    {79, 611, "ｶｰｿﾙから右を範囲指定", 2, {B(Shift(kVkEnd)), kNone}, {B(Shift(kVkEnd)), kNone}, R, kNoMenu, G::Block},
    {80, 701, "前のデータへ", 4, {B(Ctrl(kVkUp)), kNone}, {B(Ctrl(kVkUp)), kNone}, R|F|P|S|E, 32804, G::Document},
    {81, 702, "次のデータへ", 4, {B(Ctrl(kVkDown)), kNone}, {B(Ctrl(kVkDown)), kNone}, R|F|P|S|E, 32805, G::Document},
    {82, 703, "索引・表題入力", 4, {kNone, kNone}, {kNone, kNone}, R|F|P|S|E, 32797, G::Keyword},
    {83, 704, "データ検索", 5, {B(Ctrl('Q'), Ctrl('Q')), kNone}, {kNone, kNone}, R|F|P|S|E, 32801, G::Search},
    {84, 705, "表題一覧", 4, {B(Ctrl('K'), Ctrl('I')), kNone}, {kNone, kNone}, R|F|P|S|E, 32803, G::Search},
    {85, 706, "新規追加", 4, {B(Ctrl('J'), Ctrl('K')), kNone}, {kNone, kNone}, F, kNoMenu, G::Document},
    {86, 707, "データの新規入力", 5, {B(Shift(kVkHome)), kNone}, {B(Ctrl(kVkReturn)), kNone}, R|F|P|S|E, 32822, G::Document},
    {87, 708, "新規木箱ファイル作成", 0, {kNone, kNone}, {kNone, kNone}, R|P|S|E, 32818, G::Frame},
    {88, 709, "ﾊﾞｲﾅﾘﾃﾞｰﾀの読み込み", 0, {kNone, kNone}, {kNone, kNone}, F|P, 32828, G::Exchange},
    {89, 710, "ﾊﾞｲﾅﾘﾃﾞｰﾀ書き出し", 0, {kNone, kNone}, {kNone, kNone}, R|F|P, 32829, G::Exchange},
    {90, 711, "ひな型呼び出し", 4, {kNone, kNone}, {kNone, kNone}, F, 32830, G::Template},
    {91, 712, "ひな型登録", 4, {kNone, kNone}, {kNone, kNone}, R|F, 32834, G::Template},
    {92, 713, "検索該当状態の解除", 4, {kNone, kNone}, {kNone, kNone}, R|F|P|S|E, 32820, G::Document},
    {93, 714, "先頭のデータへ", 4, {B(Ctrl('O'), Ctrl('T')), kNone}, {kNone, kNone}, R|F|P|S|E, 32806, G::Document},
    {94, 715, "最後のデータへ", 4, {B(Ctrl('O'), Ctrl('L')), kNone}, {kNone, kNone}, R|F|P|S|E, 32807, G::Document},
    {95, 716, "任意のデータへ", 4, {kNone, kNone}, {kNone, kNone}, R|F|P|S|E, 32821, G::Document},
    {96, 717, "編集中のデータ削除", 4, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32808, G::Document},
    {97, 718, "該当データの削除", 4, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32813, G::Document},
    {98, 719, "削除データの復活", 4, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32809, G::Document},
    {99, 720, "全削除データの復活", 4, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32814, G::Document},
    {100, 721, "編集データのﾃｷｽﾄ変換", 6, {kNone, kNone}, {kNone, kNone}, R|F|S|E, 32816, G::Exchange},
    {101, 722, "該当データのﾃｷｽﾄ変換", 6, {kNone, kNone}, {kNone, kNone}, R|F|P|S|E, 32817, G::Exchange},
    {102, 723, "データの暗号化/解除", 0, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32826, G::Document},
    {103, 724, "他の木箱ﾌｧｲﾙへ該当ﾃﾞｰﾀ追加", 6, {kNone, kNone}, {kNone, kNone}, R|F|P|S|E, 32835, G::Maintenance},
    {104, 725, "検索結果の保存", 5, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32836, G::Search},
    {105, 726, "検索結果の呼び出し", 5, {kNone, kNone}, {kNone, kNone}, R|F|P|S|E, 32837, G::Search},
    {106, 727, "索引による整列", 4, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32850, G::Search},
    {107, 728, "整列結果の書き込み", 4, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32851, G::Search},
    {108, 729, "本文→表題一気登録", 0, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32840, G::Keyword},
    {109, 730, "木箱テキストの読み込み", 6, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32839, G::Exchange},
    {110, 731, "検索語行のマーク表示切替", 7, {kNone, kNone}, {kNone, kNone}, R|F|P|S|E, 32838, G::Display},
    {111, 732, "表題一覧ファイル作成", 6, {kNone, kNone}, {kNone, kNone}, R|F|P|S|E, 32864, G::Exchange},
    {112, 733, "索引一覧ファイル作成", 6, {kNone, kNone}, {kNone, kNone}, R|F|P|S|E, 32865, G::Exchange},
    {113, 734, "索引の再構築", 6, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32862, G::Maintenance},
    {114, 735, "木箱ファイルの再構築", 6, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32863, G::Maintenance},
    {115, 736, "木箱ファイルチェック", 6, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32861, G::Maintenance},
    {116, 737, "索引一括入力・置換", 0, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32866, G::Keyword},
    {117, 738, "ﾃｷｽﾄﾌｧｲﾙの連続登録", 0, {kNone, kNone}, {kNone, kNone}, F|P|S|E, 32896, G::Exchange},
    {118, 1001, "挿入、上書き切り替え", 10, {B(kVkInsert), B(Ctrl('V'))}, {B(kVkInsert), kNone}, 0, kNoMenu, G::Editing},
    {119, 1200, "行の右寄せ", 2, {B(Shift(kVkF7)), kNone}, {B(Shift(kVkF7)), kNone}, 0, 32772, G::Editing},
    {120, 1201, "行の中央寄せ", 2, {B(Shift(kVkF6)), kNone}, {B(Shift(kVkF6)), kNone}, 0, 32773, G::Editing},
    {121, 1202, "行の左寄せ", 2, {B(Shift(kVkF5)), kNone}, {B(Shift(kVkF5)), kNone}, 0, 32769, G::Editing},
    {122, 1203, "大小、カナひらがな変換", 10, {B(Ctrl(kVkOem102)), kNone}, {B(Ctrl(kVkOem102)), kNone}, 0, kNoMenu, G::Editing},
    {123, 2004, "全角半角変換", 10, {B(Shift(Ctrl('P'))), kNone}, {B(Shift(Ctrl('P'))), kNone}, 0, kNoMenu, G::Editing},
    {124, 1204, "編集中文書の1行文字数変更", 7, {B(Ctrl('O'), Ctrl('Q')), kNone}, {kNone, kNone}, 0, 32770, G::Layout},
    {125, 2005, "編集中文書のタブ変更", 7, {B(Ctrl('O'), Ctrl('B')), kNone}, {kNone, kNone}, 0, 32893, G::Layout},
    {126, 1205, "画面を消す", 0, {kNone, kNone}, {kNone, kNone}, P|S|E, kNoMenu, G::Display},
    {127, 1206, "日付入力", 2, {B(Ctrl('O'), Ctrl('D')), kNone}, {kNone, kNone}, 0, 32778, G::Editing},
    {128, 1207, "左マージンをそろえる", 10, {B(Ctrl(kVkF5)), kNone}, {B(Ctrl(kVkF5)), kNone}, 0, kNoMenu, G::Editing},
    {129, 1209, "左へ範囲指定", 2, {B(Shift(kVkLeft)), kNone}, {B(Shift(kVkLeft)), kNone}, R, kNoMenu, G::Block},
    {130, 1208, "右へ範囲指定", 2, {B(Shift(kVkRight)), kNone}, {B(Shift(kVkRight)), kNone}, R, kNoMenu, G::Block},
    {131, 1210, "上へ範囲指定", 2, {B(Shift(kVkUp)), kNone}, {B(Shift(kVkUp)), kNone}, R, kNoMenu, G::Block},
    {132, 1211, "下へ範囲指定", 2, {B(Shift(kVkDown)), kNone}, {B(Shift(kVkDown)), kNone}, R, kNoMenu, G::Block},
    {133, 1212, "上へページ範囲指定", 2, {B(Shift(kVkPrior)), kNone}, {B(Shift(kVkPrior)), kNone}, R, kNoMenu, G::Block},
    {134, 1213, "下へページ範囲指定", 2, {B(Shift(kVkNext)), kNone}, {B(Shift(kVkNext)), kNone}, R, kNoMenu, G::Block},
    {135, 1220, "左へ矩形範囲指定", 2, {B(Shift(Ctrl(kVkLeft))), kNone}, {B(Shift(Ctrl(kVkLeft))), kNone}, R, kNoMenu, G::Block},
    {136, 1219, "右へ矩形範囲指定", 2, {B(Shift(Ctrl(kVkRight))), kNone}, {B(Shift(Ctrl(kVkRight))), kNone}, R, kNoMenu, G::Block},
    {137, 1221, "上へ矩形範囲指定", 2, {B(Shift(Ctrl(kVkUp))), kNone}, {B(Shift(Ctrl(kVkUp))), kNone}, R, kNoMenu, G::Block},
    {138, 1222, "下へ矩形範囲指定", 2, {B(Shift(Ctrl(kVkDown))), kNone}, {B(Shift(Ctrl(kVkDown))), kNone}, R, kNoMenu, G::Block},
    {139, 1223, "上へページ矩形範囲指定", 2, {B(Shift(Ctrl(kVkPrior))), kNone}, {B(Shift(Ctrl(kVkPrior))), kNone}, R, kNoMenu, G::Block},
    {140, 1224, "下へページ矩形範囲指定", 2, {B(Shift(Ctrl(kVkNext))), kNone}, {B(Shift(Ctrl(kVkNext))), kNone}, R, kNoMenu, G::Block},
    {141, 1214, "登録文字列入力", 2, {kNone, kNone}, {kNone, kNone}, 0, 32825, G::Editing},
    {142, 1215, "「」の挿入", 10, {kNone, kNone}, {kNone, kNone}, 0, 32843, G::Editing},
    {143, 1216, "『』の挿入", 10, {kNone, kNone}, {kNone, kNone}, 0, 32844, G::Editing},
    {144, 1217, "【】の挿入", 10, {kNone, kNone}, {kNone, kNone}, 0, 32847, G::Editing},
    {145, 1218, "▲▼の挿入", 10, {kNone, kNone}, {kNone, kNone}, 0, 32846, G::Editing},
    {146, 1225, "指定範囲を表題に", 10, {kNone, kNone}, {kNone, kNone}, F, 32858, G::Block},
    {147, 1226, "指定範囲を索引に", 10, {kNone, kNone}, {kNone, kNone}, F, 32859, G::Block},
    {148, 1227, "印刷マージン設定", 1, {kNone, kNone}, {kNone, kNone}, R, 181, G::Print},
    {149, 1228, "説明書", 0, {kNone, kNone}, {kNone, kNone}, R|P|S|E, 32856, G::Frame},
    {150, 1229, "関連アプリの起動", 10, {kNone, kNone}, {kNone, kNone}, R|F|P, 32875, G::Exchange},
    {151, 1231, "ＫＳＤ検索", 5, {B(Ctrl('O'), Ctrl('S')), kNone}, {kNone, kNone}, R|P|S|E, 32879, G::OtherFileSearch},
    {152, 2002, "ワードラップ", 0, {B(Ctrl('O'), Ctrl('R')), kNone}, {kNone, kNone}, 0, 32884, G::Layout},
    {153, 2003, "段落のワードラップ", 0, {B(Ctrl('O'), Ctrl('P')), kNone}, {kNone, kNone}, 0, 32885, G::Layout},
    {154, 3000, "範囲クリア", 10, {B(kVkEscape), kNone}, {B(kVkEscape), kNone}, R|P|S|E, kNoMenu, G::Block},
    {155, 740, "添付ファイル", 4, {kNone, kNone}, {kNone, kNone}, R|F|E, 32906, G::Exchange},
    {156, 2010, "コマンドの選択、実行", 0, {kNone, kNone}, {kNone, kNone}, R|F|P|S|E, 32907, G::CommandDialog},
    {157, 2011, "よく使うコマンド", 0, {kNone, kNone}, {kNone, kNone}, R|F|P|S|E, 32912, G::CommandDialog},
    {158, 2012, "星の辞典の配列", 9, {kNone, kNone}, {kNone, kNone}, R|P|S|E, 32899, G::Dictionary},
    {159, 4001, "マクロのキー割り当て", 6, {kNone, kNone}, {kNone, kNone}, R|P|S|E, 32930, G::Macro},
    {160, 4000, "マクロ", 6, {kNone, kNone}, {kNone, kNone}, R|P|S|E, 32919, G::Macro},
    {161, 4012, "マクロの再実行", 6, {kNone, kNone}, {kNone, kNone}, R|P|S|E, 32931, G::Macro},
    {162, 4500, "マクロの実行0", 0, {kNone, kNone}, {kNone, kNone}, R|P|S|E, kNoMenu, G::Macro},
    {163, 4501, "マクロの実行1", 0, {kNone, kNone}, {kNone, kNone}, R|P|S|E, kNoMenu, G::Macro},
    {164, 4502, "マクロの実行2", 0, {kNone, kNone}, {kNone, kNone}, R|P|S|E, kNoMenu, G::Macro},
    {165, 4503, "マクロの実行3", 0, {kNone, kNone}, {kNone, kNone}, R|P|S|E, kNoMenu, G::Macro},
    {166, 4504, "マクロの実行4", 0, {kNone, kNone}, {kNone, kNone}, R|P|S|E, kNoMenu, G::Macro},
    {167, 4505, "マクロの実行5", 0, {kNone, kNone}, {kNone, kNone}, R|P|S|E, kNoMenu, G::Macro},
    {168, 4506, "マクロの実行6", 0, {kNone, kNone}, {kNone, kNone}, R|P|S|E, kNoMenu, G::Macro},
    {169, 4507, "マクロの実行7", 0, {kNone, kNone}, {kNone, kNone}, R|P|S|E, kNoMenu, G::Macro},
    {170, 4508, "マクロの実行8", 0, {kNone, kNone}, {kNone, kNone}, R|P|S|E, kNoMenu, G::Macro},
    {171, 4509, "マクロの実行9", 0, {kNone, kNone}, {kNone, kNone}, R|P|S|E, kNoMenu, G::Macro},
};

static_assert(sizeof(kCommands) / sizeof(kCommands[0]) == kCommandCount);

// Evaluated at compile time: row i must carry list number i. CommandAt relies on this to index the
// array directly. Inserting, removing or swapping a row without renumbering every later row stops
// the build. Ids have no such order: row 6 has id 9 and row 8 has id 7. So FindCommand has to
// search.
constexpr bool ListNumbersAreSequential() {
  for (int i = 0; i < kCommandCount; ++i) {
    if (kCommands[i].listNumber != i) return false;
  }
  return true;
}
static_assert(ListNumbersAreSequential());

}  // namespace

// All rows in list-number order. SelectCategory walks this, so a category lists its commands in
// row order. Category 3, for example, starts with "先頭へジャンプ", "末尾へジャンプ", "前のマーク行へ".
std::span<const CommandInfo> CommandTable() { return kCommands; }

// Negative numbers and numbers from kCommandCount up give nullptr. Any other number is the row's
// index, so CommandAt(35) is "任意の行へジャンプ" (id 301) and CommandAt(171) is "マクロの実行9".
const CommandInfo* CommandAt(int listNumber) {
  if (listNumber < 0 || listNumber >= kCommandCount) return nullptr;
  return &kCommands[listNumber];
}

// A linear scan over every row that returns the first row whose id matches. FindCommand(7) gives
// row 8, "先頭へジャンプ", not row 7. An id of no row gives nullptr, which the id overload of
// CheckCommand turns into Refusal::UnknownCommand.
const CommandInfo* FindCommand(int id) {
  for (const CommandInfo& c : kCommands) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// The kNoMenu guard is needed because many rows carry kNoMenu, row 0 first among them. Without it,
// MenuItemText would give an item with menu id kNoMenu the keys of "カーソルを左へ". Otherwise the scan
// returns the first row in table order whose menu id matches, e.g. 57601 gives row 49,
// "ﾃｷｽﾄﾌｧｲﾙを開く".
const CommandInfo* FindCommandByMenuId(int menuId) {
  if (menuId == kNoMenu) return nullptr;
  for (const CommandInfo& c : kCommands) {
    if (c.menuId == menuId) return &c;
  }
  return nullptr;
}

}  // namespace kibako::app
