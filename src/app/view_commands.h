// The editor view as the command executor's target for the editor command groups.
#pragma once

#include <functional>

#include "app/command_executor.h"
#include "editor/editor_view.h"

namespace kibako::app {

// Runs editor commands on an EditorView. Commands the view does not carry out itself (the find
// and replace family) go to `more` when given; a command neither takes is reported as not
// available yet.
class ViewCommandTarget final : public EditorCommandTarget {
 public:
  using MoreCommands = std::function<bool(int command)>;

  explicit ViewCommandTarget(editor::EditorView& view, MoreCommands more = {})
      : view_(view), more_(std::move(more)) {}

  CommandOutcome RunEditorCommand(const CommandCall& call) override;
  bool HasSelection() const override;

 private:
  editor::EditorView& view_;
  MoreCommands more_;
};

}  // namespace kibako::app
