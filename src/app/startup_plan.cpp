// The start-up choice of the file to open, the start dialog's model, the window-position value.
#include "app/startup_plan.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "app/mru_list.h"
#include "app/settings.h"
#include "app/startup_messages.h"
#include "platform/file.h"
#include "platform/text_format.h"

namespace kibako::app {

// Returns the status of the profile write, so a caller can tell a failed store.
platform::FileStatus StoreProgramPath(platform::ProfileStore& store, std::string_view exePath) {
  return WriteString(store, kMyselfExe, exePath);
}

// Yields nothing when no resume path is stored or `exists` rejects it; kOptResumeFileRecord is
// read before it is reset to -1.
std::optional<StartupPlan> TakeResumeFile(platform::ProfileStore& store,
                                          const std::function<bool(const std::string&)>& exists) {
  const std::string path = ReadString(store, kOptResumeFile);
  if (path.empty() || !exists(path)) return std::nullopt;
  StartupPlan plan;
  plan.kind = StartupPlan::Kind::Open;
  plan.path = path;
  plan.resumeRecord = ReadInt(store, kOptResumeFileRecord);
  // A second window started before this one closes must not go to the same record again.
  WriteInt(store, kOptResumeFileRecord, -1);
  return plan;
}

// Checks run in this order: kOptMudai, then resume, then a file named on the command line, then
// the start dialog; without any of these the plan keeps its default kind.
StartupPlan PlanStartup(platform::ProfileStore& store, const CommandLine& commandLine,
                        const std::function<bool(const std::string&)>& exists) {
  StartupPlan plan;
  // The flag is reset before returning, so only this one start skips the rest.
  if (ReadInt(store, kOptMudai) != 0) {
    WriteInt(store, kOptMudai, 0);
    return plan;
  }
  // A file named on the command line wins over resuming; a stored file that no longer exists falls
  // through to the later checks.
  if (!commandLine.NamesFile() && ReadFlag(store, kOptResume)) {
    if (std::optional<StartupPlan> resumed = TakeResumeFile(store, exists)) return *resumed;
  }
  if (commandLine.NamesFile()) {
    plan.kind = StartupPlan::Kind::Open;
    plan.path = commandLine.path;
    plan.commandLine = commandLine;
    return plan;
  }
  if (ReadFlag(store, kOptInitDialog)) plan.kind = StartupPlan::Kind::AskFile;
  return plan;
}

std::string_view StartFileDialogModel::Caption() { return kStartFileCaption; }

// Each of the four choices has its label; any other value gives an empty view.
std::string_view StartFileDialogModel::Label(StartFileChoice choice) {
  switch (choice) {
    case StartFileChoice::LastDataFile: return kStartFileLast;
    case StartFileChoice::DataFile: return kStartFileData;
    case StartFileChoice::TextFile: return kStartFileText;
    case StartFileChoice::RecentList: return kStartFileRecent;
  }
  return {};
}

std::string_view StartFileDialogModel::DontShowLabel() { return kStartFileDontShow; }

// The first choice is LastDataFile only when that file still exists, otherwise DataFile; the
// recent list is offered only when it holds at least one file.
void StartFileDialogModel::Load(const platform::ProfileStore& store,
                                const std::function<bool(const std::string&)>& exists) {
  lastFile = ReadString(store, kOptResumeFile);
  lastAvailable_ = !lastFile.empty() && exists(lastFile);
  recentAvailable_ = !ReadRecentFiles(store).empty();
  choice = lastAvailable_ ? StartFileChoice::LastDataFile : StartFileChoice::DataFile;
}

bool StartFileDialogModel::IsEnabled(StartFileChoice c) const {
  if (c == StartFileChoice::LastDataFile) return lastAvailable_;
  if (c == StartFileChoice::RecentList) return recentAvailable_;
  return true;
}

// Writes only when the box is ticked: unticking never turns the dialog back on, and then success
// is returned.
platform::FileStatus StartFileDialogModel::Store(platform::ProfileStore& store) const {
  if (!dontShowAgain) return {};
  return WriteInt(store, kOptInitDialog, 0);
}

// Fields are written top, bottom, left, right as lowercase hex of at least four digits, negatives
// as 0: top 10, bottom 300, left -5, right 400 give "000a 012c 0000 0190".
std::string FormatWindowPos(const WindowRect& r) {
  auto field = [](int v) { return static_cast<unsigned>(v < 0 ? 0 : v); };
  return platform::Printf("%04x %04x %04x %04x", field(r.top), field(r.bottom), field(r.left), field(r.right));
}

std::optional<WindowRect> ParseWindowPos(std::string_view value) {
  long fields[4];
  size_t i = 0;
  for (long& f : fields) {
    while (i < value.size() && value[i] == ' ') ++i;
    const size_t start = i;
    f = 0;
    while (i < value.size() && std::isxdigit(static_cast<unsigned char>(value[i]))) {
      // Seven digits at most keep each field below 16^7, well within int.
      if (i - start >= 7) return std::nullopt;  // beyond any screen
      const char c = value[i];
      // OR-ing 0x20 turns 'A'..'F' into 'a'..'f', so either case parses.
      f = f * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
      ++i;
    }
    // A field must have at least one digit; any other character where a field starts refuses the
    // whole value.
    if (i == start) return std::nullopt;
  }
  while (i < value.size() && value[i] == ' ') ++i;
  if (i != value.size()) return std::nullopt;
  WindowRect r{static_cast<int>(fields[2]), static_cast<int>(fields[0]), static_cast<int>(fields[3]),
               static_cast<int>(fields[1])};
  // An empty or inverted rectangle is refused, for example one whose left and right were both
  // clamped to 0.
  if (r.right <= r.left || r.bottom <= r.top) return std::nullopt;
  return r;
}

// An untitled document has no file name and uses `untitledName` as the value name.
std::string WindowPosValueName(std::string_view documentPath, std::string_view untitledName) {
  const std::string name = platform::FileNameOf(documentPath);
  return name.empty() ? std::string(untitledName) : name;
}

}  // namespace kibako::app
