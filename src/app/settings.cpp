// The table of all settings and their typed reads and writes.
#include "app/settings.h"

#include <cassert>

#include "platform/cp932.h"
#include "platform/text_format.h"

namespace kibako::app {

using platform::FileStatus;
using platform::Profile;
using platform::ProfileStore;

ColorRef SystemColors::Of(SystemColor c) const {
  switch (c) {
    case SystemColor::WindowText: return windowText;
    case SystemColor::Window: return window;
    case SystemColor::HighlightText: return highlightText;
    case SystemColor::Highlight: return highlight;
  }
  // Reached only when `c` holds a value outside the four enumerators, such as one cast from an
  // int; window text is the fallback then.
  return windowText;
}

bool IntSetting::Accepts(int value) const {
  if (value < minValue || value > maxValue) return false;
  // The step is counted from minValue. For Prop (50..200, step 10), 120 gives (120-50)%10 = 0 and
  // is accepted, while 125 gives 5 and is refused. For LineSpacing (2..8, step 3), only 2, 5 and 8
  // pass. The subtraction is done in long long so it cannot overflow for any range.
  return step <= 1 || (static_cast<long long>(value) - minValue) % step == 0;
}

// %04d pads to four digits: command 12 gives "Job0012"; an id of five digits keeps all of them.
std::string KeyCustValueName(int commandId) { return platform::Printf("Job%04d", commandId); }
std::string MyMenuValueName(int row) { return platform::Printf("Cmd#%d", row); }
std::string RecentFileValueName(int n) { return platform::Printf("File%d", n); }

std::string_view SectionOf(const SettingRef& s) {
  // Each of the three setting structs has `section` and `name` fields, so one generic lambda
  // serves every alternative of the variant.
  return std::visit([](const auto* p) { return p->section; }, s);
}

std::string_view NameOf(const SettingRef& s) {
  return std::visit([](const auto* p) { return p->name; }, s);
}

const std::vector<SettingRef>& AllSettings() {
  // Built once, on the first call, and thread-safe under C++11 static initialisation. It holds
  // addresses of the inline constexpr settings, which have static storage, so the pointers stay
  // valid. Families (KeyCust, MyMenu, WindowPos, recent files), folder settings and the SearchKeys
  // values are not in it, so FindSetting does not find them.
  static const std::vector<SettingRef> all = {
      &kOptKinsoku, &kOptAutoIndent, &kOptAutoSave, &kOptAutoInterval, &kOptBackup,
      &kOptFreeCur, &kOptUseTabCode, &kOptTabNum, &kOptWidth, &kOptRegExp, &kOptEmptyWin,
      &kOptScrMode, &kOptMarkKeys, &kOptKinLeft, &kOptKinRight, &kOptWordWrap, &kOptWordComp,
      &kOptJustification, &kOptStdBlkDel, &kOptFastScr, &kOptListAfterSearch, &kOptAsvPath,
      &kOptInitDialog, &kOptProp, &kOptLineSpacing, &kOptIme, &kOptBinSearch, &kOptMru,
      &kOptRuler, &kOptUseScrBar, &kOptShowCr, &kOptResume, &kOptHoshie, &kOptFilter,
      &kOptDontShowOpening, &kOptDontShowUserInput, &kOptUserName, &kOptStdMenu, &kOptStdDlg,
      &kOptInitMenu, &kOptToolBarType, &kOptGrepString, &kOptResumeFile, &kOptResumeFileRecord,
      &kOptMudai, &kOptGotOld,
      &kFontSize, &kFontEscapement, &kFontOrientation, &kFontWeight, &kFontItalic, &kFontName,
      &kColorText, &kColorTextBk, &kColorCr, &kColorBlockText, &kColorBlockBk, &kColorMarkText,
      &kColorMarkBk,
      &kCursorStopAt, &kCursorStopNext,
      &kKibOptAutoDate, &kKibOptAutoDateType, &kKibOptTextTitle,
      &kPrintRight, &kPrintLeft, &kPrintTop, &kPrintBottom, &kPrintPage, &kPrintTitle,
      &kPrintDataNum, &kPrintFName,
      &kCtrlBarToolBar, &kCtrlBarToolBarTip, &kCtrlBarStatusBar, &kCtrlBarSdBar,
      &kMyselfExe, &kKibakoFilePath, &kReadTextFilePath, &kWriteTextFilePath, &kBskWordToSearch,
  };
  return all;
}

namespace {

// Only ASCII A-Z are folded; every other byte, including the bytes of UTF-8 characters, must match
// exactly. For example, "optsection" matches "OptSection".
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The reads are the same over a store (which checks its file first) and over a profile already
// in memory (inside an update).
template <typename Source>
int ReadIntFrom(const Source& src, const IntSetting& s) {
  // The default is passed to GetInt as well, so an absent value and a refused one both end as the
  // default.
  const int v = src.GetInt(s.section, s.name, s.defaultValue);
  // A value no dialog can produce (a hand edit, a damaged file) would reach layout and display
  // code that divides by it or loops over it; the default is always safe.
  return s.Accepts(v) ? v : s.defaultValue;
}

// For a Cp932Data setting the text returned is the kept form, not the CP932 bytes; ReadCp932From
// does that conversion.
template <typename Source>
std::string ReadStringFrom(const Source& src, const TextSetting& s) {
  // For CP932 data the kept form of each default is the default text itself: every character
  // of it exists in CP932.
  return src.GetString(s.section, s.name, s.defaultValue);
}

template <typename Source>
std::string ReadCp932From(const Source& src, const TextSetting& s) {
  const auto v = src.Get(s.section, s.name);
  // Absent: the UTF-8 default is converted to CP932 bytes.
  if (!v) return platform::Cp932Literal(s.defaultValue);
  // A value stored as a number is returned as its decimal text, so 42 becomes "42".
  if (v->type == platform::ProfileValue::Type::Int) return std::to_string(v->number);
  return platform::ProfileTextToCp932(v->text);
}

template <typename Source>
ColorRef ReadColorFrom(const Source& src, const ColorSetting& s, const SystemColors& system) {
  const auto v = src.Get(s.section, s.name);
  // Absent: the system colour that the caller supplied.
  if (!v) return system.Of(s.defaultColor);
  const int32_t fallback = static_cast<int32_t>(system.Of(s.defaultColor));
  // The system colour is also GetInt's default. The round trip through int32_t keeps the bit
  // pattern, so 0x00BBGGRR comes back unchanged.
  return static_cast<ColorRef>(src.GetInt(s.section, s.name, fallback));
}

}  // namespace

std::optional<SettingRef> FindSetting(std::string_view section, std::string_view name) {
  for (const SettingRef& s : AllSettings()) {
    // A linear scan in AllSettings order that returns the first entry whose section and name both
    // match with ASCII case ignored.
    if (EqualsIgnoreCase(SectionOf(s), section) && EqualsIgnoreCase(NameOf(s), name)) return s;
  }
  return std::nullopt;
}

int ReadInt(const ProfileStore& store, const IntSetting& s) { return ReadIntFrom(store, s); }
int ReadInt(const Profile& profile, const IntSetting& s) { return ReadIntFrom(profile, s); }
// The range check runs first, so an out-of-range stored value yields the default before the test
// against zero.
bool ReadFlag(const ProfileStore& store, const IntSetting& s) { return ReadInt(store, s) != 0; }

FileStatus WriteInt(ProfileStore& store, const IntSetting& s, int value) {
  // The value is stored as given, without Accepts. A value the setting refuses is written, but
  // ReadInt will later return the default for it.
  return store.SetInt(s.section, s.name, value);
}
void WriteInt(Profile& profile, const IntSetting& s, int value) {
  profile.SetInt(s.section, s.name, value);
}

std::string ReadString(const ProfileStore& store, const TextSetting& s) {
  return ReadStringFrom(store, s);
}
std::string ReadString(const Profile& profile, const TextSetting& s) {
  return ReadStringFrom(profile, s);
}
FileStatus WriteString(ProfileStore& store, const TextSetting& s, std::string_view utf8) {
  // The text is stored as given. For a Cp932Data setting the caller must pass the kept form;
  // WriteCp932 converts bytes for it.
  return store.SetString(s.section, s.name, utf8);
}
void WriteString(Profile& profile, const TextSetting& s, std::string_view utf8) {
  profile.SetString(s.section, s.name, utf8);
}

std::string ReadCp932(const ProfileStore& store, const TextSetting& s) {
  return ReadCp932From(store, s);
}
std::string ReadCp932(const Profile& profile, const TextSetting& s) {
  return ReadCp932From(profile, s);
}
FileStatus WriteCp932(ProfileStore& store, const TextSetting& s, std::string_view cp932) {
  // Bytes are converted to the kept form before storing; ReadCp932 turns them back with
  // ProfileTextToCp932.
  return store.SetString(s.section, s.name, platform::Cp932ToProfileText(cp932));
}
void WriteCp932(Profile& profile, const TextSetting& s, std::string_view cp932) {
  profile.SetString(s.section, s.name, platform::Cp932ToProfileText(cp932));
}

ColorRef ReadColor(const ProfileStore& store, const ColorSetting& s, const SystemColors& system) {
  return ReadColorFrom(store, s, system);
}
ColorRef ReadColor(const Profile& profile, const ColorSetting& s, const SystemColors& system) {
  return ReadColorFrom(profile, s, system);
}
FileStatus WriteColor(ProfileStore& store, const ColorSetting& s, ColorRef value) {
  return store.SetInt(s.section, s.name, static_cast<int32_t>(value));
}
void WriteColor(Profile& profile, const ColorSetting& s, ColorRef value) {
  profile.SetInt(s.section, s.name, static_cast<int32_t>(value));
}

std::optional<CharWithoutCp932> FindCharWithoutCp932(std::string_view keptText) {
  for (size_t i = 0; i < keptText.size();) {
    const auto b0 = static_cast<uint8_t>(keptText[i]);
    // The sequence length comes from the lead byte: below 0x80 is 1, 0xC0..0xDF is 2, 0xE0..0xEF
    // is 3, 0xF0 and above is 4. A lone 0x80..0xBF byte counts as 1.
    const size_t n = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
    const std::string_view ch = keptText.substr(i, n);
    i += ch.size();
    if (b0 < 0x80 || ch.size() != n) continue;
    // The lead byte's payload bits, extended by six bits per following byte. For "あ" (E3 81 82):
    // 0x03, then (0x03<<6)|0x01 = 0xC1, then (0xC1<<6)|0x02 = 0x3042.
    char32_t cp = b0 & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    // Starts false for n == 1, so a lone non-ASCII byte is never taken as a character. Each
    // following byte must have the form 10xxxxxx.
    bool valid = n > 1;
    for (size_t k = 1; k < ch.size(); ++k) {
      valid = valid && (static_cast<uint8_t>(ch[k]) & 0xC0) == 0x80;
      cp = (cp << 6) | (static_cast<uint8_t>(ch[k]) & 0x3F);
    }
    // Bytes that are not UTF-8 are taken as CP932 bytes as they stand.
    if (!valid) continue;
    if (cp >= 0xF700 && cp <= 0xF7FF) continue;  // an escaped byte
    // Returns the first character in text order that has no CP932 form, together with its code
    // point.
    if (!platform::Utf8ToCp932(ch)) return CharWithoutCp932{std::string(ch), cp};
  }
  return std::nullopt;
}

int ReadFirstRunInt(ProfileStore& store, const IntSetting& s) {
  assert(s.createdOnFirstRun);
  // The first read is done without the lock, so the common case of a value already present needs
  // no update. A stored 137 cannot be told from an absent value, and it is replaced with the
  // default.
  const int seen = store.GetInt(s.section, s.name, kFirstRunSentinel);
  if (seen != kFirstRunSentinel) return seen;
  // Decided under the store's lock, so that of two processes starting together only one writes
  // the default, and neither overwrites a value the other has just stored.
  int result = s.defaultValue;
  (void)store.Update([&](Profile& p) {
    const int now = p.GetInt(s.section, s.name, kFirstRunSentinel);
    if (now != kFirstRunSentinel) {
      result = now;
      return false;
    }
    p.SetInt(s.section, s.name, s.defaultValue);
    return true;
  });
  return result;
}

}  // namespace kibako::app
