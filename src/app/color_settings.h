// The seven screen colours, their reads and writes, and the colour dialog ("画面色の設定") as a
// model.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings.h"

namespace kibako::app {

// The screen colours of a window.
struct ColorSettings {
  ColorRef text = 0;         // TextColor
  ColorRef textBk = 0;       // TextBkColor
  ColorRef cr = 0;           // CrColor: line-end marks
  ColorRef blockText = 0;    // BlockTextColor: selected text
  ColorRef blockBk = 0;      // BlockBkColor
  ColorRef markText = 0;     // MarkTextColor: marked lines
  ColorRef markBk = 0;       // MarkBkColor
  bool operator==(const ColorSettings&) const = default;
};

// All seven as the system colours give them.
ColorSettings SystemColorSettings(const SystemColors& system);
ColorSettings ReadColorSettings(const platform::ProfileStore& store, const SystemColors& system);
ColorSettings ReadColorSettings(const platform::Profile& profile, const SystemColors& system);
void WriteColorSettings(platform::Profile& profile, const ColorSettings& colors);
platform::FileStatus WriteColorSettings(platform::ProfileStore& store, const ColorSettings& colors);

// The six colours the dialog offers, in the order of its buttons. The line-end mark colour is not
// among them; only 標準色 changes it.
enum class ColorTarget { Text, TextBk, BlockText, BlockBk, MarkText, MarkBk };
inline constexpr std::array<ColorTarget, 6> kColorTargets = {
    ColorTarget::Text,     ColorTarget::TextBk,   ColorTarget::BlockText,
    ColorTarget::BlockBk,  ColorTarget::MarkText, ColorTarget::MarkBk};

// The colour dialog. The user picks one of the six targets, changes it with the platform's
// colour dialog (Set), or returns all seven colours to the system colours (ResetToSystem).
class ColorDialogModel {
 public:
  ColorDialogModel(const ColorSettings& current, const SystemColors& system)
      : colors(current), system_(system) {}

  // The button label of a target ("テキスト文字色(&M)" ...).
  static std::string_view Label(ColorTarget target);
  static std::string_view ResetLabel() { return "標準色(&S)"; }
  static std::string_view NoteLabel() { return "注意(&W)"; }

  ColorRef Get(ColorTarget target) const;
  void Set(ColorTarget target, ColorRef color);
  // 標準色: every colour, the line-end mark's too, back to the system colours.
  void ResetToSystem() { colors = SystemColorSettings(system_); }

  // The colour dialog refuses nothing.
  std::optional<std::string> Validate() const { return std::nullopt; }
  bool IsEnabled(ColorTarget) const { return true; }

  void Load(const platform::ProfileStore& store) { colors = ReadColorSettings(store, system_); }
  platform::FileStatus Store(platform::ProfileStore& store) const {
    return WriteColorSettings(store, colors);
  }

  ColorSettings colors;

 private:
  SystemColors system_;
};

}  // namespace kibako::app
