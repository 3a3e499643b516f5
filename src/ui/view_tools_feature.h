// The view-tools feature: 任意の行へジャンプ with its dialog, ワードラップ and 段落のワードラップ,
// 検索語行のマーク表示切替 with the marks of searched words on found records, and 画面を消す.
#pragma once

namespace kibako::ui {

class MainWindow;

// Installs the commands on a newly built main window (after its editor exists).
void InstallViewToolsFeature(MainWindow& window);

}  // namespace kibako::ui
