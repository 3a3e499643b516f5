// Helpers of the editing view tests: a fake host, and a fixture that holds lines in the readable
// line notation, a view over them with an in-memory clipboard, and a scripted prompt.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/clipboard.h"
#include "editor/editor_host.h"
#include "editor/editor_view.h"
#include "editor_test_util.h"
#include "support/scripted_prompt.h"

namespace kibako::editor::test_util {

// Settings in a map, the modified flag, and scripted answers of the two dialogs.
class FakeHost : public EditorHost {
 public:
  bool IsModified() const override { return modified; }
  void SetModified(bool m) override { modified = m; }
  int ReadIntSetting(std::string_view section, std::string_view name, int defaultValue) override {
    const auto it = settings.find(Key(section, name));
    return it == settings.end() ? defaultValue : std::stoi(it->second);
  }
  std::string ReadTextSetting(std::string_view section, std::string_view name,
                              std::string_view defaultValue) override {
    const auto it = settings.find(Key(section, name));
    return it == settings.end() ? std::string(defaultValue) : it->second;
  }
  void WriteIntSetting(std::string_view section, std::string_view name, int value) override {
    settings[Key(section, name)] = std::to_string(value);
  }
  void WriteTextSetting(std::string_view section, std::string_view name, std::string_view value) override {
    settings[Key(section, name)] = std::string(value);
  }
  bool RunDateDialog(DateInsertDialogModel& model) override {
    ++dateDialogs;
    return dateDialog ? dateDialog(model) : false;
  }
  std::optional<size_t> ChooseRegisteredString(const std::vector<std::string>& strings) override {
    offered = strings;
    return registeredChoice;
  }
  void SelectionToTitle(std::string_view cp932) override { titles.emplace_back(cp932); }
  void SelectionToKeywords(std::string_view cp932) override { keywords.emplace_back(cp932); }
  void Beep() override { ++beeps; }
  CivilDate Today() override { return today; }

  static std::string Key(std::string_view section, std::string_view name) {
    return std::string(section) + "/" + std::string(name);
  }

  bool modified = false;
  std::map<std::string, std::string> settings;
  std::function<bool(DateInsertDialogModel&)> dateDialog;
  int dateDialogs = 0;
  std::optional<size_t> registeredChoice;
  std::vector<std::string> offered;
  std::vector<std::string> titles;
  std::vector<std::string> keywords;
  int beeps = 0;
  CivilDate today{2024, 5, 3};
};

using Lines = std::vector<std::string>;

// A view over lines given in the notation of editor_test_util.h (TAB '>', filler '~', CR '$',
// LF '%'); the width is 10 and the tab 4 unless a test says otherwise.
class ViewTest : public ::testing::Test {
 protected:
  ViewTest() {
    lines.Relayout(10, prompt);
    lines.SetTab(4, prompt);
    view = std::make_unique<EditorView>(lines, EditorServices{prompt, clipboard, host});
    view->SetScreenSize(5, 20);
  }

  // Replaces the body by these lines, as they stand (no re-break), cursor at (0, 0).
  void SetLines(const Lines& notation) {
    lines.RemoveAll();
    for (const std::string& n : notation) lines.AddTail(FromNotation(n));
    lines.SetCursor(lines.Head(), 0);
    view->BodyReplaced();
  }
  // Lays out a body (UTF-8, CR LF line ends) at the present width.
  void Load(std::string_view utf8) {
    lines.RemoveAll();
    lines.LoadLines(Cp(utf8));
    lines.SetCursor(lines.Head(), 0);
    view->BodyReplaced();
  }
  void SetWidth(int32_t width) { lines.Relayout(width, prompt); }
  void SetOptions(const std::function<void(EditorOptions&)>& change) {
    EditorOptions o = view->options();
    change(o);
    view->SetOptions(o);
  }
  // Puts the cursor somewhere without a command (the desired column follows).
  void At(int32_t line, int32_t column) { view->MoveCursorTo({line, column}); }
  // Puts the cursor exactly there, even where no motion would stop.
  void AtExactly(int32_t line, int32_t column) { lines.SetCursor(lines.NodeAt(line), column); }
  void Run(int command) { ASSERT_TRUE(view->RunEditCommand(command)) << command; }
  Lines Text() const { return LinesOf(lines); }
  TextPos Pos() const { return view->Cursor(); }
  uint32_t FlagsOf(int32_t line) const { return lines.NodeAt(line)->flags; }

  CUmeDList lines;
  kibako::testing::ScriptedPrompt prompt;
  MemoryClipboard clipboard;
  FakeHost host;
  std::unique_ptr<EditorView> view;
};

}  // namespace kibako::editor::test_util

namespace kibako::editor {
inline std::ostream& operator<<(std::ostream& os, const TextPos& p) {
  return os << "(" << p.line << ", " << p.column << ")";
}
}  // namespace kibako::editor
