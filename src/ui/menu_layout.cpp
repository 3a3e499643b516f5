// The menus of the main window.
#include "ui/menu_layout.h"

#include "ui/frame_messages.h"

namespace kibako::ui {

namespace {

using K = MenuEntry::Kind;

constexpr MenuEntry C(int id, bool extendedOnly = false) { return {K::Command, id, FrameItem::None, nullptr, extendedOnly}; }
constexpr MenuEntry X(int id) { return C(id, true); }
constexpr MenuEntry Fr(FrameItem item) { return {K::Frame, 0, item, nullptr, false}; }
constexpr MenuEntry kSep{K::Separator};
constexpr MenuEntry Sub(const char* title, bool extendedOnly = false) {
  return {K::Submenu, 0, FrameItem::None, title, extendedOnly};
}
constexpr MenuEntry kEnd{K::EndSubmenu};

// Command numbers are those of the command table; the comments give their names.
constexpr MenuEntry kFile[] = {
    C(409),   // 新規
    C(411),   // 木箱ﾌｧｲﾙを開く
    C(401),   // ﾃｷｽﾄﾌｧｲﾙを開く
    C(708),   // 新規木箱ファイル作成
    kSep,
    C(402),   // データを保存
    C(410),   // 名前を付けて保存
    C(412),   // データ再読み込み
    C(404),   // 閉じる
    kSep,
    C(407),   // ｶｰｿﾙ位置にﾌｧｲﾙを挿入
    C(408),   // 指定範囲ﾌｧｲﾙ書き込み
    Sub(kSubmenuTextExchange),
    C(721),   // 編集データのﾃｷｽﾄ変換
    C(722),   // 該当データのﾃｷｽﾄ変換
    C(730),   // 木箱テキストの読み込み
    X(738),   // ﾃｷｽﾄﾌｧｲﾙの連続登録
    kSep,
    C(732),   // 表題一覧ファイル作成
    C(733),   // 索引一覧ファイル作成
    kEnd,
    kSep,
    C(1227),  // 印刷マージン設定
    kSep,
    Fr(FrameItem::RecentFiles),
    Fr(FrameItem::ClearRecent),
    kSep,
    C(405),   // 木箱の情報を終了
};

constexpr MenuEntry kEdit[] = {
    C(604),   // アンドゥ
    kSep,
    C(602),   // 切り取り
    C(601),   // コピー
    C(603),   // 貼り付け
    C(612),   // 削除
    Sub(kSubmenuBlock, true),
    C(605),   // 矩形コピー
    C(606),   // 矩形切り取り
    C(607),   // 矩形切り抜き
    C(608),   // 矩形貼り付け
    kEnd,
    kSep,
    C(613),   // 文書全体の範囲指定
    C(609),   // 文書全体のコピー
    kSep,
    C(150),   // 削除行の復活
    C(151),   // 削除文字の復活
    kSep,
    C(1202),  // 行の左寄せ
    C(1201),  // 行の中央寄せ
    C(1200),  // 行の右寄せ
    kSep,
    C(1206),  // 日付入力
    X(1214),  // 登録文字列入力
    Sub(kSubmenuBrackets, true),
    C(1215),  // 「」の挿入
    C(1216),  // 『』の挿入
    C(1217),  // 【】の挿入
    C(1218),  // ▲▼の挿入
    kEnd,
    X(1225),  // 指定範囲を表題に
    X(1226),  // 指定範囲を索引に
};

constexpr MenuEntry kData[] = {
    C(701),   // 前のデータへ
    C(702),   // 次のデータへ
    C(714),   // 先頭のデータへ
    C(715),   // 最後のデータへ
    C(716),   // 任意のデータへ
    kSep,
    C(707),   // データの新規入力
    C(703),   // 索引・表題入力
    X(729),   // 本文→表題一気登録
    X(737),   // 索引一括入力・置換
    kSep,
    C(717),   // 編集中のデータ削除
    C(718),   // 該当データの削除
    C(719),   // 削除データの復活
    C(720),   // 全削除データの復活
    kSep,
    C(711),   // ひな型呼び出し
    C(712),   // ひな型登録
    kSep,
    C(723),   // データの暗号化/解除
    C(740),   // 添付ファイル
    Sub(kSubmenuBinary, true),
    C(709),   // ﾊﾞｲﾅﾘﾃﾞｰﾀの読み込み
    C(710),   // ﾊﾞｲﾅﾘﾃﾞｰﾀ書き出し
    kEnd,
    X(1229),  // 関連アプリの起動
};

constexpr MenuEntry kSearch[] = {
    C(704),   // データ検索
    C(705),   // 表題一覧
    C(713),   // 検索該当状態の解除
    kSep,
    X(725),   // 検索結果の保存
    X(726),   // 検索結果の呼び出し
    C(727),   // 索引による整列
    X(728),   // 整列結果の書き込み
    kSep,
    C(1231),  // ＫＳＤ検索
    C(2006),  // テキストファイル検索
    kSep,
    C(302),   // 文字検索
    C(306),   // 文字置換
    X(311),   // 辞書付き一括置換
};

constexpr MenuEntry kJump[] = {
    C(7),     // 先頭へジャンプ
    C(8),     // 末尾へジャンプ
    C(301),   // 任意の行へジャンプ
    X(310),   // 市ジャンプ
    kSep,
    C(304),   // マークの設定/解除
    C(17),    // 前のマーク行へ
    C(18),    // 次のマーク行へ
    C(305),   // マーク行一覧表示
    X(307),   // 検索文字行のﾏｰｸ設定
    X(309),   // マーク行のファイル化
};

constexpr MenuEntry kTool[] = {
    C(2010),  // コマンドの選択、実行
    C(2011),  // よく使うコマンド
    kSep,
    C(4000),  // マクロ
    C(4012),  // マクロの再実行
    X(4001),  // マクロのキー割り当て
    kSep,
    Sub(kSubmenuMaintenance),
    C(736),   // 木箱ファイルチェック
    C(734),   // 索引の再構築
    C(735),   // 木箱ファイルの再構築
    kEnd,
    X(724),   // 他の木箱ﾌｧｲﾙへ該当ﾃﾞｰﾀ追加
    kSep,
    X(2012),  // 星の辞典の配列
};

constexpr MenuEntry kOption[] = {
    C(1204),  // 編集中文書の1行文字数変更
    C(2005),  // 編集中文書のタブ変更
    C(2002),  // ワードラップ
    X(2003),  // 段落のワードラップ
    X(731),   // 検索語行のマーク表示切替
    kSep,
    Fr(FrameItem::ToolBar),
    Fr(FrameItem::ToolBarTip),
    Fr(FrameItem::StatusBar),
    kSep,
    Fr(FrameItem::MenuKind),
};

constexpr MenuEntry kWindow[] = {
    C(503),   // 次のｳｲﾝﾄﾞｳ表示
    C(501),   // ｳｲﾝﾄﾞｳ一覧選択
    kSep,
    C(504),   // ｳｲﾝﾄﾞｳを上下最大化
    C(505),   // ｳｲﾝﾄﾞｳの左右最大化
    kSep,
    C(506),   // ｳｲﾝﾄﾞｳの位置記憶
    C(507),   // ｳｲﾝﾄﾞｳの位置復活
};

constexpr MenuEntry kHelp[] = {
    C(1228),  // 説明書
    kSep,
    Fr(FrameItem::About),
};

constexpr TopMenu kMenus[] = {
    {kMenuTitleFile, kFile},     {kMenuTitleEdit, kEdit},     {kMenuTitleData, kData},
    {kMenuTitleSearch, kSearch}, {kMenuTitleJump, kJump},     {kMenuTitleTool, kTool},
    {kMenuTitleOption, kOption}, {kMenuTitleWindow, kWindow}, {kMenuTitleHelp, kHelp},
};

}  // namespace

std::span<const TopMenu> MenuLayout() { return kMenus; }

}  // namespace kibako::ui
