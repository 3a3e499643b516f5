// The frame's commands.
#include "ui/frame_commands.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <cctype>

#include "app/command_executor.h"
#include "app/command_table.h"
#include "app/document.h"
#include "app/document_messages.h"
#include "app/settings.h"
#include "app/startup_messages.h"
#include "app/startup_plan.h"
#include "platform/file.h"
#include "storage/kib_file.h"
#include "ui/command_router.h"
#include "ui/frame_messages.h"
#include "ui/main_window.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

constexpr int kOpenText = 401;          // ﾃｷｽﾄﾌｧｲﾙを開く
constexpr int kExit = 405;              // 木箱の情報を終了
constexpr int kNewWindow = 409;         // 新規
constexpr int kOpenData = 411;          // 木箱ﾌｧｲﾙを開く
constexpr int kStretchVertically = 504;    // ｳｲﾝﾄﾞｳを上下最大化
constexpr int kStretchHorizontally = 505;  // ｳｲﾝﾄﾞｳの左右最大化
constexpr int kStorePosition = 506;     // ｳｲﾝﾄﾞｳの位置記憶
constexpr int kRestorePosition = 507;   // ｳｲﾝﾄﾞｳの位置復活
constexpr int kNewDataFile = 708;       // 新規木箱ファイル作成

constexpr int kStatusMessageMs = 3000;

ProgramStarter& Starter() {
  static ProgramStarter starter;
  return starter;
}

// The installed starter is used when there is one; otherwise a detached copy of the running
// executable is started, with each argument converted to a QString. A failure from either path
// shows the warning here and returns false.
bool StartProgram(MainWindow& window, const std::vector<std::string>& args) {
  bool started;
  if (Starter()) {
    started = Starter()(args);
  } else {
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    started = QProcess::startDetached(QCoreApplication::applicationFilePath(), list);
  }
  if (!started) window.prompt().Message(platform::MessageKind::Warning, kMsgStartFailed);
  return started;
}

// The extension is upper-cased byte by byte, so any letter case matches. The cast to unsigned char
// keeps std::toupper defined for bytes above 127. The comparison with ".KPM" expects ExtensionOf
// to return the leading dot.
bool IsDataFileName(const std::string& path) {
  std::string ext = platform::ExtensionOf(path);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".KPM";
}

// 新規: the new process finds `Mudai` and starts untitled.
void NewWindow(MainWindow& window) {
  // The flag is written before the start so that the new process can read it. If the start fails,
  // the flag is set back to 0 so that no later start picks it up.
  app::WriteInt(window.profile(), app::kOptMudai, 1);
  if (!StartProgram(window, {})) app::WriteInt(window.profile(), app::kOptMudai, 0);
}

void NewDataFile(MainWindow& window) {
  platform::FilePathRequest request;
  request.save = true;
  request.title = kNewDataFileTitle;
  request.filter = kOpenDataFileFilter;
  request.defaultExtension = "KPM";
  request.initialPath = app::ReadString(window.profile(), app::kKibakoFilePath);
  std::optional<std::string> path = window.prompt().AskFilePath(request);
  // A cancelled dialog (nullopt) or an empty answer ends here without touching the settings.
  if (!path || path->empty()) return;
  // Any other extension gets ".KPM" appended: "memo" becomes "memo.KPM", and "memo.txt" becomes
  // "memo.txt.KPM".
  if (!IsDataFileName(*path)) *path += ".KPM";
  // The folder is stored before the existence check, so the next dialog starts there even when the
  // name is refused.
  app::WriteString(window.profile(), app::kKibakoFilePath, platform::DirectoryOf(*path));
  // An existing file is never overwritten or opened by this command; the user has to run it again
  // with another name.
  if (platform::FileSystem::Default().Exists(*path)) {
    window.prompt().Message(platform::MessageKind::Warning, kMsgDataFileExists);
    return;
  }
  if (!storage::CKibFile::CreateDataFile(*path, window.prompt())) return;
  // The new file opens in this window if the window is empty, otherwise in a new process.
  OpenChosenFile(window, *path);
}

// Wraps a no-argument action as a command handler that ignores the call's details and always
// reports Done.
app::CommandHandler Handler(std::function<void()> f) {
  return [f = std::move(f)](const app::CommandCall&) {
    f();
    return app::CommandOutcome::Done;
  };
}

std::string PositionValueName(MainWindow& window) {
  std::string untitled = window.windowTitle().toStdString();
  const std::string prefix = std::string(app::docmsg::kAppTitle) + " - ";
  // rfind at position 0 is a prefix test, so the title loses "<app title> - " only when it starts
  // with it. For example, "<app title> - X" becomes "X".
  if (untitled.rfind(prefix, 0) == 0) untitled.erase(0, prefix.size());
  return app::WindowPosValueName(window.document().path(), untitled);
}

}  // namespace

void SetProgramStarter(ProgramStarter starter) { Starter() = std::move(starter); }

bool IsEmptyWindow(MainWindow& window) {
  return !window.document().IsOpen() && !window.document().IsModified();
}

void OpenChosenFile(MainWindow& window, const std::string& path, bool previewOnly) {
  // An empty window opens the file in place, and any failure is left to OpenPath. A preview in an
  // empty window takes the branch below.
  if (IsEmptyWindow(window) && !previewOnly) {
    window.OpenPath(path);
    return;
  }
  if (IsEmptyWindow(window)) {
    // A failed open returns at once and leaves the window empty. Otherwise a data file moves to
    // its first record, reference-only mode is entered, and the status bar is refreshed to show
    // it.
    if (!window.OpenPath(path)) return;
    if (window.document().IsDataFile()) window.document().MoveFirst();
    window.document().EnterReferenceOnly();
    window.RefreshStatus();
    return;
  }
  // One document per process: another file opens in a new process of the program.
  StartProgram(window, app::OpenArguments(path, previewOnly));
}

void OpenRecentFile(MainWindow& window, const std::string& path, bool previewOnly) {
  // A stale entry neither opens anything nor starts a process.
  if (!platform::FileSystem::Default().Exists(path)) {
    window.prompt().Message(platform::MessageKind::Warning, app::kMsgFileNotFound);
    return;
  }
  OpenChosenFile(window, path, previewOnly);
}

void OpenDataFileDialog(MainWindow& window) {
  platform::FilePathRequest request;
  request.title = kOpenDataFileTitle;
  request.filter = kOpenDataFileFilter;
  request.defaultExtension = "KPM";
  request.initialPath = app::ReadString(window.profile(), app::kKibakoFilePath);
  const std::optional<std::string> path = window.prompt().AskFilePath(request);
  if (!path || path->empty()) return;
  // The folder is remembered before the existence check, as in NewDataFile.
  app::WriteString(window.profile(), app::kKibakoFilePath, platform::DirectoryOf(*path));
  if (!platform::FileSystem::Default().Exists(*path)) {
    // A missing data file is offered for creation with Yes as the default; any other answer ends
    // the command. A failed creation shows kMsgCreateFailed and opens nothing.
    if (window.prompt().Ask(app::kMsgCreateMissingDataFile, platform::Buttons::YesNo, platform::Answer::Yes) !=
        platform::Answer::Yes) {
      return;
    }
    if (!storage::CKibFile::CreateDataFile(*path, window.prompt())) {
      window.prompt().Message(platform::MessageKind::Warning, kMsgCreateFailed);
      return;
    }
  }
  OpenChosenFile(window, *path);
}

// Text files keep their own remembered folder. They have no default extension, no existence check
// and no creation step.
void OpenTextFileDialog(MainWindow& window) {
  platform::FilePathRequest request;
  request.title = kOpenTextFileTitle;
  request.filter = kOpenTextFileFilter;
  request.initialPath = app::ReadString(window.profile(), app::kReadTextFilePath);
  const std::optional<std::string> path = window.prompt().AskFilePath(request);
  if (!path || path->empty()) return;
  app::WriteString(window.profile(), app::kReadTextFilePath, platform::DirectoryOf(*path));
  OpenChosenFile(window, *path);
}

void SaveWindowPosition(MainWindow& window) {
  const QRect g = window.geometry();
  // geometry() is the client area without the frame. It is stored as left, top, right, bottom with
  // right = x + width (x 100, width 800 gives right 900), and RestoreWindowPosition subtracts
  // back, so the round trip is exact.
  const app::WindowRect rect{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
  window.profile().SetString(app::kWindowPosSection, PositionValueName(window), app::FormatWindowPos(rect));
}

bool RestoreWindowPosition(MainWindow& window) {
  const std::string value = window.profile().GetString(app::kWindowPosSection, PositionValueName(window), "");
  const std::optional<app::WindowRect> r = app::ParseWindowPos(value);
  // When nothing parses, the window is left unchanged and false is returned.
  if (!r) return false;
  // A maximised or full-screen window is first made normal so that the stored geometry is what the
  // user sees.
  if (window.isMaximized() || window.isFullScreen()) window.showNormal();
  window.setGeometry(r->left, r->top, r->right - r->left, r->bottom - r->top);
  return true;
}

void StretchWindow(MainWindow& window, bool vertically) {
  QScreen* screen = window.screen();
  if (screen == nullptr) return;
  if (window.isMaximized()) window.showNormal();
  const QRect area = screen->availableGeometry();
  // The frame (title bar and borders) stays on the screen as well.
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  // The gaps between frame and client are kept. Example: frame top 0, client top 30, frame height
  // 630, client height 600, screen area top 0 and height 1040. The client gets top 30 and height
  // 1010, so the frame spans 0 to 1040.
  const int extraTop = client.top() - frame.top();
  const int extraLeft = client.left() - frame.left();
  const int extraHeight = frame.height() - client.height();
  const int extraWidth = frame.width() - client.width();
  QRect g = client;
  if (vertically) {
    // setTop keeps the bottom edge, and the following setHeight then sizes from the new top. The
    // horizontal branch works the same way with left and width.
    g.setTop(area.top() + extraTop);
    g.setHeight(area.height() - extraHeight);
  } else {
    g.setLeft(area.left() + extraLeft);
    g.setWidth(area.width() - extraWidth);
  }
  window.setGeometry(g);
  window.statusBar()->showMessage(QString::fromUtf8(vertically ? kStretchVertical : kStretchHorizontal),
                                  kStatusMessageMs);
}

// Each handler holds the window's address, so the handlers may run only while the window exists.
void InstallFrameCommands(MainWindow& window) {
  app::CommandHandlers& h = window.router().executor().handlers();
  MainWindow* w = &window;
  h.Register(kOpenData, Handler([w] { OpenDataFileDialog(*w); }));
  h.Register(kOpenText, Handler([w] { OpenTextFileDialog(*w); }));
  h.Register(kNewWindow, Handler([w] { NewWindow(*w); }));
  h.Register(kNewDataFile, Handler([w] { NewDataFile(*w); }));
  h.Register(kStretchVertically, Handler([w] { StretchWindow(*w, true); }));
  h.Register(kStretchHorizontally, Handler([w] { StretchWindow(*w, false); }));
  h.Register(kStorePosition, Handler([w] { SaveWindowPosition(*w); }));
  h.Register(kRestorePosition, Handler([w] { RestoreWindowPosition(*w); }));
  // Ends this window; the end of every window of the program comes with the instances' requests.
  h.Register(kExit, Handler([w] { QTimer::singleShot(0, w, &QWidget::close); }));
}

}  // namespace kibako::ui
