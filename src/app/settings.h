// Every user setting of the program: its section, name, type and default, and the reads and
// writes through the profile store that take a value at the point of use.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/file_error.h"
#include "platform/profile_store.h"

namespace kibako::app {

// The settings root. The application key is the maker's key followed by the application title,
// which ends in a blank.
inline constexpr std::string_view kSettingsKey = "Software/VORNIK/KibPro ";

// Sections.
inline constexpr std::string_view kOptSection = "OptSection";
inline constexpr std::string_view kFontSection = "FontSection";
inline constexpr std::string_view kColorSection = "ColorSection";
inline constexpr std::string_view kCursorSection = "Cursor";
inline constexpr std::string_view kKibOptSection = "KibOpt";
inline constexpr std::string_view kPrintSection = "Print";
inline constexpr std::string_view kCtrlBarSection = "CtrlBar";
inline constexpr std::string_view kKeyCustSection = "KeyCust";          // Job%04d
inline constexpr std::string_view kMyMenuSection = "MyMenu";            // Cmd#%d
inline constexpr std::string_view kWindowPosSection = "WindowPos";      // one value per file name
inline constexpr std::string_view kRecentFileListSection = "Recent File List";  // File1..File8
inline constexpr std::string_view kMyselfSection = "Myself";
inline constexpr std::string_view kKibakoSection = "Kibako";
inline constexpr std::string_view kReadTextSection = "ReadText";
inline constexpr std::string_view kWriteTextSection = "WriteText";
inline constexpr std::string_view kBskSection = "BSK";

// A COLORREF: 0x00BBGGRR.
using ColorRef = uint32_t;
constexpr ColorRef MakeColorRef(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<ColorRef>(red) | (static_cast<ColorRef>(green) << 8) |
         (static_cast<ColorRef>(blue) << 16);
}

// The system colours that the colour settings default to.
enum class SystemColor { WindowText, Window, HighlightText, Highlight };

// The platform's present system colours; the user interface supplies them. The defaults are the
// classic ones, for callers without a user interface.
struct SystemColors {
  ColorRef windowText = MakeColorRef(0, 0, 0);
  ColorRef window = MakeColorRef(255, 255, 255);
  ColorRef highlightText = MakeColorRef(255, 255, 255);
  ColorRef highlight = MakeColorRef(0, 0, 128);

  ColorRef Of(SystemColor c) const;
};

// An int value. Values outside [minValue, maxValue], or off the step counted from minValue, are
// never produced by the dialogs; a stored one is read as the default.
struct IntSetting {
  std::string_view section;
  std::string_view name;
  int defaultValue = 0;
  int minValue = INT_MIN;
  int maxValue = INT_MAX;
  int step = 1;
  // Read with the sentinel 137 and written with the default at once when absent.
  bool createdOnFirstRun = false;

  bool Accepts(int value) const;
  bool HasRange() const { return minValue != INT_MIN || maxValue != INT_MAX; }
};

// How a string value is used by the program.
enum class TextKind {
  Program,    // a program string: a path, a font or user name; UTF-8
  Cp932Data,  // data compared with record text: CP932 bytes, kept as text in the profile
};

// A string value; the default is UTF-8 text.
struct TextSetting {
  std::string_view section;
  std::string_view name;
  std::string_view defaultValue;
  TextKind kind = TextKind::Program;
};

// A colour value (an int holding a COLORREF) whose default is a system colour.
struct ColorSetting {
  std::string_view section;
  std::string_view name;
  SystemColor defaultColor;
};

// ---- OptSection: general options, read when a view is created ----
inline constexpr IntSetting kOptKinsoku{kOptSection, "Kinsoku", 1};
inline constexpr IntSetting kOptAutoIndent{kOptSection, "AutoIndent", 0};
inline constexpr IntSetting kOptAutoSave{kOptSection, "AutoSave", 1};
inline constexpr IntSetting kOptAutoInterval{kOptSection, "AutoInterval", 90, 1, 360};
inline constexpr IntSetting kOptBackup{kOptSection, "Backup", 1};
inline constexpr IntSetting kOptFreeCur{kOptSection, "FreeCur", 0};
inline constexpr IntSetting kOptUseTabCode{kOptSection, "UseTabCode", 1};
inline constexpr IntSetting kOptTabNum{kOptSection, "TabNum", 8, 1, 16};
inline constexpr IntSetting kOptWidth{kOptSection, "Width", 76, 5, 255};
inline constexpr IntSetting kOptRegExp{kOptSection, "RegExp", 0};
inline constexpr IntSetting kOptEmptyWin{kOptSection, "EmptyWin", 0};
inline constexpr IntSetting kOptScrMode{kOptSection, "ScrMode", 0, 0, 2};  // see ScreenMode
inline constexpr IntSetting kOptMarkKeys{kOptSection, "MarkKeys", 0};
inline constexpr TextSetting kOptKinLeft{kOptSection, "KinLeft",
                                         "、。．，？！々ヽヾゝゞー－）〕｝」』】)}]｣ﾞﾟ",
                                         TextKind::Cp932Data};
inline constexpr TextSetting kOptKinRight{kOptSection, "KinRight", "［｛（「￥＄〔『【({[｢",
                                          TextKind::Cp932Data};
inline constexpr IntSetting kOptWordWrap{kOptSection, "WordWrap", 0};
inline constexpr IntSetting kOptWordComp{kOptSection, "WordComp", 0};
inline constexpr IntSetting kOptJustification{kOptSection, "Justification", 0};
inline constexpr IntSetting kOptStdBlkDel{kOptSection, "StdBlkDel", 1};
inline constexpr IntSetting kOptFastScr{kOptSection, "FastScr", 1};
inline constexpr IntSetting kOptListAfterSearch{kOptSection, "ListAfterSearch", 0};
inline constexpr TextSetting kOptAsvPath{kOptSection, "AsvPath", ""};
inline constexpr IntSetting kOptInitDialog{kOptSection, "InitDialog", 1};
inline constexpr IntSetting kOptProp{kOptSection, "Prop", 100, 50, 200, 10};
// 8 = 小, 5 = 中(標準), 2 = 大: the values 2, 5 and 8 only.
inline constexpr IntSetting kOptLineSpacing{kOptSection, "LineSpacing", 5, 2, 8, 3};
inline constexpr IntSetting kOptIme{kOptSection, "IME", 1};
inline constexpr IntSetting kOptBinSearch{kOptSection, "BinSearch", 0, INT_MIN, INT_MAX, 1, true};
inline constexpr IntSetting kOptMru{kOptSection, "MRU", 8, 1, 8};
inline constexpr IntSetting kOptRuler{kOptSection, "Ruler", 0};
inline constexpr IntSetting kOptUseScrBar{kOptSection, "UseScrBar", 1};
inline constexpr IntSetting kOptShowCr{kOptSection, "ShowCr", 1};
inline constexpr IntSetting kOptResume{kOptSection, "Resume", 1};
inline constexpr IntSetting kOptHoshie{kOptSection, "Hoshie", 0};
inline constexpr TextSetting kOptFilter{kOptSection, "Filter", ""};
inline constexpr IntSetting kOptDontShowOpening{kOptSection, "DontShowOpening", 0};
inline constexpr IntSetting kOptDontShowUserInput{kOptSection, "DontShowUserInput", 0};
inline constexpr TextSetting kOptUserName{kOptSection, "UserName", ""};
inline constexpr IntSetting kOptStdMenu{kOptSection, "StdMenu", 1};
inline constexpr IntSetting kOptStdDlg{kOptSection, "StdDlg", 1};
inline constexpr IntSetting kOptInitMenu{kOptSection, "InitMenu", 0};
inline constexpr IntSetting kOptToolBarType{kOptSection, "ToolBarType", 0};
inline constexpr TextSetting kOptGrepString{kOptSection, "GrepString", "", TextKind::Cp932Data};
inline constexpr TextSetting kOptResumeFile{kOptSection, "ResumeFile", ""};
inline constexpr IntSetting kOptResumeFileRecord{kOptSection, "ResumeFile#", -1};
inline constexpr IntSetting kOptMudai{kOptSection, "Mudai", 0};
inline constexpr IntSetting kOptGotOld{kOptSection, "GotOld", 0};

// ---- FontSection: the editor font (a LOGFONT's fields) ----
inline constexpr IntSetting kFontSize{kFontSection, "Size", -15};
inline constexpr IntSetting kFontEscapement{kFontSection, "Escapement", 0};
inline constexpr IntSetting kFontOrientation{kFontSection, "Orientation", 0};
inline constexpr IntSetting kFontWeight{kFontSection, "Weight", 400};
inline constexpr IntSetting kFontItalic{kFontSection, "Italic", 0};
inline constexpr TextSetting kFontName{kFontSection, "Name", "ＭＳ 明朝"};

// ---- ColorSection: screen colours ----
inline constexpr ColorSetting kColorText{kColorSection, "TextColor", SystemColor::WindowText};
inline constexpr ColorSetting kColorTextBk{kColorSection, "TextBkColor", SystemColor::Window};
inline constexpr ColorSetting kColorCr{kColorSection, "CrColor", SystemColor::WindowText};
inline constexpr ColorSetting kColorBlockText{kColorSection, "BlockTextColor",
                                              SystemColor::HighlightText};
inline constexpr ColorSetting kColorBlockBk{kColorSection, "BlockBkColor", SystemColor::Highlight};
inline constexpr ColorSetting kColorMarkText{kColorSection, "MarkTextColor",
                                             SystemColor::HighlightText};
inline constexpr ColorSetting kColorMarkBk{kColorSection, "MarkBkColor", SystemColor::Highlight};

// ---- Cursor: where word-wise cursor moves stop ----
inline constexpr TextSetting kCursorStopAt{kCursorSection, "StopAt", "@&#$", TextKind::Cp932Data};
inline constexpr TextSetting kCursorStopNext{
    kCursorSection, "StopNext", "、。．？！（）〔〕［］｛｝「」『』【】，てにをは({[｢,.'\"",
    TextKind::Cp932Data};

// ---- KibOpt: record options ----
inline constexpr IntSetting kKibOptAutoDate{kKibOptSection, "AutoDate", 1};
inline constexpr IntSetting kKibOptAutoDateType{kKibOptSection, "AutoDateType", 0, 0, 1};
inline constexpr IntSetting kKibOptTextTitle{kKibOptSection, "TextTitle", 1};

// ---- Print: margins and what the page header shows ----
inline constexpr IntSetting kPrintRight{kPrintSection, "Right", 15};
inline constexpr IntSetting kPrintLeft{kPrintSection, "Left", 15};
inline constexpr IntSetting kPrintTop{kPrintSection, "Top", 22};
inline constexpr IntSetting kPrintBottom{kPrintSection, "Bottom", 20};
inline constexpr IntSetting kPrintPage{kPrintSection, "Page", 1};
inline constexpr IntSetting kPrintTitle{kPrintSection, "Title", 0};
inline constexpr IntSetting kPrintDataNum{kPrintSection, "DataNum", 0};
inline constexpr IntSetting kPrintFName{kPrintSection, "FName", 0};

// ---- CtrlBar: bars of the main window ----
inline constexpr IntSetting kCtrlBarToolBar{kCtrlBarSection, "ToolBar", 1};
inline constexpr IntSetting kCtrlBarToolBarTip{kCtrlBarSection, "ToolBarTip", 1};
inline constexpr IntSetting kCtrlBarStatusBar{kCtrlBarSection, "StatusBar", 1};
inline constexpr IntSetting kCtrlBarSdBar{kCtrlBarSection, "SDBar", 1, INT_MIN, INT_MAX, 1, true};

// ---- Single values of the other sections ----
inline constexpr TextSetting kMyselfExe{kMyselfSection, "Exe", ""};
inline constexpr TextSetting kKibakoFilePath{kKibakoSection, "FilePath", ""};
inline constexpr TextSetting kReadTextFilePath{kReadTextSection, "FilePath", ""};
inline constexpr TextSetting kWriteTextFilePath{kWriteTextSection, "FilePath", ""};
inline constexpr TextSetting kBskWordToSearch{kBskSection, "WordToSearch", "", TextKind::Cp932Data};

// Value names of the families of values.
std::string KeyCustValueName(int commandId);   // "Job%04d"
std::string MyMenuValueName(int row);          // "Cmd#%d"
std::string RecentFileValueName(int n);        // "File%d", n from 1
// The remembered folder of a dialog: value `FilePath` of a section named after the command.
inline TextSetting FolderSetting(std::string_view section) { return {section, "FilePath", ""}; }

// The sentinel with which first-run values are read.
inline constexpr int kFirstRunSentinel = 137;

// One entry of the table of all settings.
using SettingRef = std::variant<const IntSetting*, const TextSetting*, const ColorSetting*>;
std::string_view SectionOf(const SettingRef& s);
std::string_view NameOf(const SettingRef& s);

// Every single-valued setting above, section by section in the order listed.
const std::vector<SettingRef>& AllSettings();
// The setting of that section and value name (ASCII case ignored), or nullopt.
std::optional<SettingRef> FindSetting(std::string_view section, std::string_view name);

// ---- Reads and writes at the point of use ----
// Every read takes the stored value now (the store re-reads its file when another process has
// changed it); an absent value, or an int outside the setting's accepted values, yields the
// default. Writes return the store's status.

int ReadInt(const platform::ProfileStore& store, const IntSetting& s);
int ReadInt(const platform::Profile& profile, const IntSetting& s);
bool ReadFlag(const platform::ProfileStore& store, const IntSetting& s);  // ReadInt != 0
platform::FileStatus WriteInt(platform::ProfileStore& store, const IntSetting& s, int value);
void WriteInt(platform::Profile& profile, const IntSetting& s, int value);

// A string value as UTF-8 text. For a CP932 data setting this is its kept form (see
// platform::Cp932ToProfileText).
std::string ReadString(const platform::ProfileStore& store, const TextSetting& s);
std::string ReadString(const platform::Profile& profile, const TextSetting& s);
platform::FileStatus WriteString(platform::ProfileStore& store, const TextSetting& s,
                                 std::string_view utf8);
void WriteString(platform::Profile& profile, const TextSetting& s, std::string_view utf8);

// A CP932 data setting as CP932 bytes (the default converted from its text).
std::string ReadCp932(const platform::ProfileStore& store, const TextSetting& s);
std::string ReadCp932(const platform::Profile& profile, const TextSetting& s);
platform::FileStatus WriteCp932(platform::ProfileStore& store, const TextSetting& s,
                                std::string_view cp932);
void WriteCp932(platform::Profile& profile, const TextSetting& s, std::string_view cp932);

ColorRef ReadColor(const platform::ProfileStore& store, const ColorSetting& s,
                   const SystemColors& system);
ColorRef ReadColor(const platform::Profile& profile, const ColorSetting& s,
                   const SystemColors& system);
platform::FileStatus WriteColor(platform::ProfileStore& store, const ColorSetting& s,
                                ColorRef value);
void WriteColor(platform::Profile& profile, const ColorSetting& s, ColorRef value);

// A character of text meant for a CP932 data setting that code page 932 cannot hold.
struct CharWithoutCp932 {
  std::string utf8;
  char32_t codePoint;
};
// The first such character of `keptText` (UTF-8, in the kept form: escaped bytes U+F700..U+F7FF
// are fine), or nullopt when every character converts.
std::optional<CharWithoutCp932> FindCharWithoutCp932(std::string_view keptText);

// A first-run value (`SDBar`, `BinSearch`): read with the sentinel; when the sentinel comes
// back, the real default is written at once (exactly once, whichever process comes first) and
// returned. A failed write still returns the default.
// Requires: s.createdOnFirstRun.
int ReadFirstRunInt(platform::ProfileStore& store, const IntSetting& s);

}  // namespace kibako::app
