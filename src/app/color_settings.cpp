// The screen colours and the colour dialog model.
#include "app/color_settings.h"

namespace kibako::app {

using platform::FileStatus;
using platform::Profile;
using platform::ProfileStore;

namespace {

// Each colour member with its setting, in the section's order.
struct ColorField {
  // Pointer to the ColorSettings member that holds this colour, applied with .* so one loop can
  // read, write or default every colour.
  ColorRef ColorSettings::*member;
  const ColorSetting* setting;
};
// All seven colours, the line-end mark's (cr) included, so reading, writing and
// SystemColorSettings cover cr even though the dialog offers no target for it.
constexpr ColorField kFields[] = {
    {&ColorSettings::text, &kColorText},           {&ColorSettings::textBk, &kColorTextBk},
    {&ColorSettings::cr, &kColorCr},               {&ColorSettings::blockText, &kColorBlockText},
    {&ColorSettings::blockBk, &kColorBlockBk},     {&ColorSettings::markText, &kColorMarkText},
    {&ColorSettings::markBk, &kColorMarkBk},
};

// One loop shared by the ProfileStore and Profile overloads of ReadColorSettings; the system
// colours are passed on to ReadColor for each setting.
template <typename Source>
ColorSettings ReadFrom(const Source& src, const SystemColors& system) {
  ColorSettings c;
  for (const ColorField& f : kFields) c.*f.member = ReadColor(src, *f.setting, system);
  return c;
}

// Maps a dialog target to its member; cr has no target, so Get and Set can only reach the other
// six.
ColorRef ColorSettings::*MemberOf(ColorTarget target) {
  switch (target) {
    case ColorTarget::Text: return &ColorSettings::text;
    case ColorTarget::TextBk: return &ColorSettings::textBk;
    case ColorTarget::BlockText: return &ColorSettings::blockText;
    case ColorTarget::BlockBk: return &ColorSettings::blockBk;
    case ColorTarget::MarkText: return &ColorSettings::markText;
    case ColorTarget::MarkBk: return &ColorSettings::markBk;
  }
  // Reached only for a value outside the enum; such a target reads and writes the text colour.
  return &ColorSettings::text;
}

}  // namespace

// Each colour is the system colour named by its setting's defaultColor; ResetToSystem uses this,
// so it also resets cr.
ColorSettings SystemColorSettings(const SystemColors& system) {
  ColorSettings c;
  for (const ColorField& f : kFields) c.*f.member = system.Of(f.setting->defaultColor);
  return c;
}

ColorSettings ReadColorSettings(const ProfileStore& store, const SystemColors& system) {
  return ReadFrom(store, system);
}

ColorSettings ReadColorSettings(const Profile& profile, const SystemColors& system) {
  return ReadFrom(profile, system);
}

void WriteColorSettings(Profile& profile, const ColorSettings& colors) {
  for (const ColorField& f : kFields) WriteColor(profile, *f.setting, colors.*f.member);
}

FileStatus WriteColorSettings(ProfileStore& store, const ColorSettings& colors) {
  // The lambda always returns true, so every call asks the store to update; the result is the
  // store's own FileStatus.
  return store.Update([&](Profile& p) {
    WriteColorSettings(p, colors);
    return true;
  });
}

std::string_view ColorDialogModel::Label(ColorTarget target) {
  switch (target) {
    case ColorTarget::Text: return "テキスト文字色(&M)";
    case ColorTarget::TextBk: return "テキスト背景色(&B)";
    case ColorTarget::BlockText: return "範囲テキスト色(&C)";
    case ColorTarget::BlockBk: return "範囲テキスト背景色(&H)";
    case ColorTarget::MarkText: return "マーク行テキスト色(&X)";
    case ColorTarget::MarkBk: return "マーク行背景色(&Y)";
  }
  // Empty label for a value outside the enum.
  return {};
}

ColorRef ColorDialogModel::Get(ColorTarget target) const { return colors.*MemberOf(target); }

void ColorDialogModel::Set(ColorTarget target, ColorRef color) { colors.*MemberOf(target) = color; }

}  // namespace kibako::app
