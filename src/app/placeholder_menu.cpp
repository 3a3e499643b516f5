// The placeholder's right-button offer.
#include "app/placeholder_menu.h"

#include "app/command_table.h"

namespace kibako::app {

namespace {
constexpr int kBinaryDataCommands[] = {709, 710};  // ﾊﾞｲﾅﾘﾃﾞｰﾀの読み込み, ﾊﾞｲﾅﾘﾃﾞｰﾀ書き出し
}  // namespace

PlaceholderKind PlaceholderKindOf(const CUmeDoc& doc) {
  if (!doc.IsPlaceholder()) return PlaceholderKind::None;
  // The document marks an encrypted record apart from the placeholder itself; a placeholder of
  // an unencrypted record can only be binary data.
  return doc.IsEncrypted() ? PlaceholderKind::Encrypted : PlaceholderKind::Binary;
}

std::vector<PlaceholderMenuItem> BinaryDataMenu(const CommandExecutor& executor) {
  std::vector<PlaceholderMenuItem> items;
  for (const int id : kBinaryDataCommands) {
    const CommandInfo* info = FindCommand(id);
    if (info == nullptr) continue;
    // Without a handler the executor would only say the command is not there yet: the item is
    // shown greyed instead.
    const bool enabled = executor.handlers().Find(*info) != nullptr && executor.IsAllowed(id);
    items.push_back({id, std::string(info->name), enabled});
  }
  return items;
}

}  // namespace kibako::app
