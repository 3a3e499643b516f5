// kibako-cli config get|set: the program's settings as text in its profile store.
#include "app/settings_text.h"
#include "cli/cli_messages.h"
#include "cli/command_support.h"
#include "platform/file_error.h"
#include "platform/text_format.h"

namespace kibako::cli {

namespace {

// A value without a section or a name could be written but never read back.
bool NamesGiven(CommandContext& ctx, const std::string& section, const std::string& name) {
  if (section.empty() || name.empty()) {
    Error(ctx, msg::kEmptySettingName);
    return false;
  }
  return true;
}

}  // namespace

int ConfigGetCommand(CommandContext& ctx, const std::string& section, const std::string& name) {
  if (!NamesGiven(ctx, section, name)) return kExitFailure;
  const platform::ProfileStore store = SettingsStore(ctx);
  const std::optional<std::string> text = app::GetSettingText(store, section, name);
  if (!text) {
    Error(ctx, platform::Printf(msg::kNoSuchSetting, section.c_str(), name.c_str()));
    return kExitFailure;
  }
  ctx.out << *text << '\n';
  return kExitOk;
}

int ConfigSetCommand(CommandContext& ctx, const std::string& section, const std::string& name,
                     const std::string& text) {
  if (!NamesGiven(ctx, section, name)) return kExitFailure;
  platform::ProfileStore store = SettingsStore(ctx);
  const app::SetSettingResult result = app::SetSettingText(store, section, name, text);
  if (!result.refusal.empty()) {
    Error(ctx, result.refusal);
    return kExitFailure;
  }
  platform::FileErrorReport(ctx.prompt, result.status);
  return Finish(ctx, result.status.ok(), "config set");
}

}  // namespace kibako::cli
