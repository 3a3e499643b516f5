// What the first window of a process opens: the untitled start requested by 新規, the data file
// of the last session, the file named on the command line, or the start dialog "ファイルの選択";
// with the dialog's model and the window-position value of ｳｲﾝﾄﾞｳの位置記憶.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "platform/file_error.h"
#include "platform/profile_store.h"

namespace kibako::app {

// Stores the program's own path as `Exe` in section `Myself` (other programs read it there).
platform::FileStatus StoreProgramPath(platform::ProfileStore& store, std::string_view exePath);

struct StartupPlan {
  enum class Kind {
    Untitled,  // an empty window; nothing is opened
    Open,      // open `path`
    AskFile,   // show the start dialog "ファイルの選択"
  };
  Kind kind = Kind::Untitled;
  std::string path;
  // The record shown after opening: the window moves forward this many records from the new
  // position 0, which shows that record; 0 or less: the file's usual first record.
  int resumeRecord = -1;
  // The start line, " -PO" and the search text; set only when the command line named the file.
  CommandLine commandLine;
};

// The data file of the last session as the start takes it: `ResumeFile` with its record
// `ResumeFile#`. The record value is set back to -1 at once (the window stores it again when it
// closes). nullopt, with nothing written, when no file is stored or it no longer exists.
std::optional<StartupPlan> TakeResumeFile(platform::ProfileStore& store,
                                          const std::function<bool(const std::string&)>& exists);

// Chooses what the first window opens, in this order:
//  1. `Mudai` non-zero (a process started by 新規): `Mudai` is reset to 0 and the window starts
//     untitled, whatever else is stored or named.
//  2. With the option ファイル自動読み込み (`Resume`) on and no file on the command line, the
//     stored `ResumeFile` when it still exists (see TakeResumeFile).
//  3. The file named on the command line.
//  4. Without a file: the start dialog when the option 起動時のファイル指定 (`InitDialog`) is on,
//     else an untitled window.
StartupPlan PlanStartup(platform::ProfileStore& store, const CommandLine& commandLine,
                        const std::function<bool(const std::string&)>& exists);

// The choices of the start dialog "ファイルの選択" (`CTextOrKmm`).
enum class StartFileChoice { LastDataFile, DataFile, TextFile, RecentList };

class StartFileDialogModel {
 public:
  static std::string_view Caption();
  static std::string_view Label(StartFileChoice choice);
  static std::string_view DontShowLabel();

  // Reads what the choices need: whether the last data file still exists, whether the recent
  // list has entries. The first enabled choice is preselected.
  void Load(const platform::ProfileStore& store, const std::function<bool(const std::string&)>& exists);
  // 最後に使った木箱ファイルを開く needs a stored file that still exists; 最近使ったファイル一覧
  // needs a list with entries.
  bool IsEnabled(StartFileChoice choice) const;
  std::optional<std::string> Validate() const { return std::nullopt; }
  // OK: "次回からこのダイアログを表示しない" turns the option 起動時のファイル指定 off.
  platform::FileStatus Store(platform::ProfileStore& store) const;

  StartFileChoice choice = StartFileChoice::DataFile;
  bool dontShowAgain = false;
  std::string lastFile;  // `ResumeFile`, "" when none

 private:
  bool lastAvailable_ = false;
  bool recentAvailable_ = false;
};

// The window's rectangle as ｳｲﾝﾄﾞｳの位置記憶 stores it (right and bottom exclusive).
struct WindowRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const WindowRect&) const = default;
};

// "%04x %04x %04x %04x": top, bottom, left, right. A negative coordinate is stored as 0 (the
// fields hold no sign).
std::string FormatWindowPos(const WindowRect& rect);
// The reverse: four hexadecimal fields separated by blanks. nullopt for anything else, or for
// a rectangle without area.
std::optional<WindowRect> ParseWindowPos(std::string_view value);
// The value name of a window's position in section `WindowPos`: the file name of the document's
// path, or the untitled name when it has none.
std::string WindowPosValueName(std::string_view documentPath, std::string_view untitledName);

}  // namespace kibako::app
