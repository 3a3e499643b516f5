// A stand-in for the editing view's commands: the few motions and edits the window needs until
// the editing view with its full command set, selection and undo takes over.
#pragma once

#include <functional>
#include <string_view>

#include "app/command_executor.h"

namespace kibako::app {
class AppPrompt;
class CUmeDoc;
}  // namespace kibako::app

namespace kibako::ui {

// INTERIM ADAPTER: replaced as a whole by the editing view (it implements EditorCommandTarget
// over the same document). It carries out, straight on the document's lines:
//   1-4 カーソルを左へ/右へ/上へ/下へ, 7 先頭へジャンプ, 8 末尾へジャンプ, 13 画面の左端へ,
//   14 画面の右端へ, 101 一文字削除, 102 バックスペース, 201 改行挿入, 202 タブ挿入,
// and typed text (InsertText). Every other editor command reports NotAvailable. Each edit that
// changes the text marks the document modified; `changed` runs after every command that moved
// the cursor or changed the text, so the widget can scroll and repaint.
// Requires: doc and prompt outlive the adapter.
class InterimEditorCommands final : public app::EditorCommandTarget {
 public:
  InterimEditorCommands(app::CUmeDoc& doc, app::AppPrompt& prompt, std::function<void()> changed);

  app::CommandOutcome RunEditorCommand(const app::CommandCall& call) override;
  bool HasSelection() const override { return false; }

  // Runs one editor command by its number, as RunEditorCommand does.
  app::CommandOutcome Run(int commandId);
  // Inserts CP932 text at the cursor (the typed-character path). False when refused.
  bool InsertText(std::string_view cp932);

 private:
  bool MoveLeft();
  bool MoveRight();
  bool MoveVertically(int delta);
  void Edited(bool applied);

  app::CUmeDoc& doc_;
  app::AppPrompt& prompt_;
  std::function<void()> changed_;
};

}  // namespace kibako::ui
