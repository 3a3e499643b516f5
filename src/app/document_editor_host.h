// The editing view's host: the document's modified flag and record, the profile store, and the
// dialogs of the application prompt.
#pragma once

#include "app/app_prompt.h"
#include "app/document.h"
#include "editor/editor_host.h"
#include "platform/profile_store.h"

namespace kibako::app {

class DocumentEditorHost final : public editor::EditorHost {
 public:
  DocumentEditorHost(CUmeDoc& doc, platform::ProfileStore& profile, AppPrompt& prompt)
      : doc_(doc), profile_(profile), prompt_(prompt) {}

  bool IsModified() const override { return doc_.IsModified(); }
  void SetModified(bool modified) override { doc_.SetModified(modified); }
  int ReadIntSetting(std::string_view section, std::string_view name, int defaultValue) override;
  std::string ReadTextSetting(std::string_view section, std::string_view name,
                              std::string_view defaultValue) override;
  void WriteIntSetting(std::string_view section, std::string_view name, int value) override;
  void WriteTextSetting(std::string_view section, std::string_view name, std::string_view value) override;
  bool RunDateDialog(editor::DateInsertDialogModel& model) override { return prompt_.RunDateDialog(model); }
  std::optional<size_t> ChooseRegisteredString(const std::vector<std::string>& strings) override {
    return prompt_.ChooseRegisteredString(strings);
  }
  // The title becomes the selected text (its first line, cut to the title's 64 bytes); the
  // keywords get it in the first empty slot. Either marks the record changed.
  void SelectionToTitle(std::string_view cp932) override;
  void SelectionToKeywords(std::string_view cp932) override;
  void Beep() override { prompt_.Beep(); }

 private:
  CUmeDoc& doc_;
  platform::ProfileStore& profile_;
  AppPrompt& prompt_;
};

}  // namespace kibako::app
