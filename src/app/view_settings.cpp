// Reading and writing a window's settings as one set.
#include "app/view_settings.h"

namespace kibako::app {

using platform::FileStatus;
using platform::Profile;
using platform::ProfileStore;

namespace {

// The on/off options and their members, so that reading and writing cannot drift apart.
struct FlagField {
  // A pointer to a ViewSettings member paired with its setting, so one loop can read or write any
  // flag.
  bool ViewSettings::*member;
  const IntSetting* setting;
};
// A member left out of this table is neither read by ReadViewSettings nor written by
// WriteViewSettings; scrMode, font and colours are handled there separately.
constexpr FlagField kFlags[] = {
    {&ViewSettings::kinsoku, &kOptKinsoku},
    {&ViewSettings::autoIndent, &kOptAutoIndent},
    {&ViewSettings::autoSave, &kOptAutoSave},
    {&ViewSettings::backup, &kOptBackup},
    {&ViewSettings::freeCur, &kOptFreeCur},
    {&ViewSettings::useTabCode, &kOptUseTabCode},
    {&ViewSettings::regExp, &kOptRegExp},
    {&ViewSettings::emptyWin, &kOptEmptyWin},
    {&ViewSettings::markKeys, &kOptMarkKeys},
    {&ViewSettings::wordWrap, &kOptWordWrap},
    {&ViewSettings::wordComp, &kOptWordComp},
    {&ViewSettings::justification, &kOptJustification},
    {&ViewSettings::stdBlkDel, &kOptStdBlkDel},
    {&ViewSettings::fastScr, &kOptFastScr},
    {&ViewSettings::listAfterSearch, &kOptListAfterSearch},
    {&ViewSettings::initDialog, &kOptInitDialog},
    {&ViewSettings::ime, &kOptIme},
    {&ViewSettings::ruler, &kOptRuler},
    {&ViewSettings::useScrBar, &kOptUseScrBar},
    {&ViewSettings::showCr, &kOptShowCr},
    {&ViewSettings::resume, &kOptResume},
    {&ViewSettings::hoshie, &kOptHoshie},
    {&ViewSettings::dontShowOpening, &kOptDontShowOpening},
    {&ViewSettings::dontShowUserInput, &kOptDontShowUserInput},
};

struct NumberField {
  int ViewSettings::*member;
  const IntSetting* setting;
};
// The numeric settings, read and written as they are, with no conversion to bool.
constexpr NumberField kNumbers[] = {
    {&ViewSettings::autoInterval, &kOptAutoInterval}, {&ViewSettings::tabNum, &kOptTabNum},
    {&ViewSettings::width, &kOptWidth},               {&ViewSettings::prop, &kOptProp},
    {&ViewSettings::lineSpacing, &kOptLineSpacing},   {&ViewSettings::mru, &kOptMru},
};

struct TextField {
  std::string ViewSettings::*member;
  const TextSetting* setting;
};
// Read and written with ReadString/WriteString, unlike kDataTexts below, which go through
// ReadCp932/WriteCp932.
constexpr TextField kProgramTexts[] = {
    {&ViewSettings::asvPath, &kOptAsvPath},
    {&ViewSettings::filter, &kOptFilter},
};

// CP932 data, converted to and from its kept form.
constexpr TextField kDataTexts[] = {
    {&ViewSettings::kinLeft, &kOptKinLeft},
    {&ViewSettings::kinRight, &kOptKinRight},
    {&ViewSettings::stopAt, &kCursorStopAt},
    {&ViewSettings::stopNext, &kCursorStopNext},
};

// Reads every font field from one profile, so a whole-set read and a font-only read give the same
// values.
FontSettings ReadFont(const Profile& p) {
  FontSettings f;
  f.name = ReadString(p, kFontName);
  f.size = ReadInt(p, kFontSize);
  f.escapement = ReadInt(p, kFontEscapement);
  f.orientation = ReadInt(p, kFontOrientation);
  f.weight = ReadInt(p, kFontWeight);
  f.italic = ReadInt(p, kFontItalic);
  return f;
}

// Used both by WriteFontSettings and by WriteViewSettings, so the six font values are written the
// same way on either path.
void WriteFont(Profile& p, const FontSettings& f) {
  WriteInt(p, kFontSize, f.size);
  WriteInt(p, kFontEscapement, f.escapement);
  WriteInt(p, kFontOrientation, f.orientation);
  WriteInt(p, kFontWeight, f.weight);
  WriteInt(p, kFontItalic, f.italic);
  WriteString(p, kFontName, f.name);
}

}  // namespace

// A single snapshot, so all six font fields come from the same state of the store.
FontSettings ReadFontSettings(const ProfileStore& store) { return ReadFont(store.Snapshot()); }

FileStatus WriteFontSettings(ProfileStore& store, const FontSettings& font) {
  return store.Update([&](Profile& p) {
    WriteFont(p, font);
    return true;
  });
}

ViewSettings ReadViewSettings(const ProfileStore& store, const SystemColors& system) {
  // One snapshot, so that a window never starts with half of another process's write.
  const Profile p = store.Snapshot();
  ViewSettings v;
  // Any non-zero stored value reads as on; for example, a stored 2 reads as true and is written
  // back as 1.
  for (const FlagField& f : kFlags) v.*f.member = ReadInt(p, *f.setting) != 0;
  for (const NumberField& f : kNumbers) v.*f.member = ReadInt(p, *f.setting);
  for (const TextField& f : kProgramTexts) v.*f.member = ReadString(p, *f.setting);
  for (const TextField& f : kDataTexts) v.*f.member = ReadCp932(p, *f.setting);
  // The stored integer becomes the enum by its value: 0 FastA, 1 Standard, 2 FastB.
  v.scrMode = static_cast<ScreenMode>(ReadInt(p, kOptScrMode));
  v.font = ReadFont(p);
  // The system colours are passed through to the colour reader together with the same snapshot.
  v.colors = ReadColorSettings(p, system);
  return v;
}

FileStatus WriteViewSettings(ProfileStore& store, const ViewSettings& v) {
  // Every field goes into one Update call, in the same table order as the read, so the whole set
  // is stored in one step.
  return store.Update([&](Profile& p) {
    for (const FlagField& f : kFlags) WriteInt(p, *f.setting, v.*f.member ? 1 : 0);
    for (const NumberField& f : kNumbers) WriteInt(p, *f.setting, v.*f.member);
    for (const TextField& f : kProgramTexts) WriteString(p, *f.setting, v.*f.member);
    for (const TextField& f : kDataTexts) WriteCp932(p, *f.setting, v.*f.member);
    WriteInt(p, kOptScrMode, static_cast<int>(v.scrMode));
    WriteFont(p, v.font);
    WriteColorSettings(p, v.colors);
    return true;
  });
}

// Writes the one value through the store directly, leaving every other setting as it is.
FileStatus WriteMarkKeys(ProfileStore& store, bool on) {
  return WriteInt(store, kOptMarkKeys, on ? 1 : 0);
}

}  // namespace kibako::app
