// The dialogs feature: command handlers and menus for the settings, key, command list,
// maintenance and shared-use dialogs.
#include "ui/dialogs_feature.h"

#include <QCoreApplication>
#include <QActionEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTimer>

#include "app/command_table.h"
#include "app/maintenance_commands.h"
#include "app/settings.h"
#include "app/settings_commands.h"
#include "app/settings_messages.h"
#include "app/view_display_commands.h"
#include "platform/file_error.h"
#include "ui/command_list_dialog.h"
#include "ui/command_router.h"
#include "ui/editor_widget.h"
#include "ui/frame_messages.h"
#include "ui/key_cust_dialog.h"
#include "ui/main_window.h"
#include "ui/maintenance_dialogs.h"
#include "ui/settings_dialogs.h"
#include "ui/share_dialogs.h"

namespace kibako::ui {

namespace {

// The title of the 設定 menu and the labels of its fixed actions. The ruler and zoom actions add
// these mnemonic suffixes to labels that come from the app layer.
constexpr char kMenuSettings[] = "設定(&G)";
constexpr char kActionOptions[] = "オプション設定(&O)...";
constexpr char kActionKeys[] = "キーの設定(&K)...";
constexpr char kActionMenuKind[] = "メニュー形式の選択(&M)...";
constexpr char kActionConvertOld[] = "旧形式の木箱ファイルの変換(&V)...";
constexpr char kActionUserList[] = "ユーザー一覧(&U)...";
constexpr char kActionZoomKeys[] = "(&Z)...";
constexpr char kActionRulerKeys[] = "(&R)";
// The object name FeatureOf searches for among the window's direct children, which is how the free
// functions below reach the feature installed on a window.
constexpr char kFeatureName[] = "kibakoDialogsFeature";

// Passes the explicit length, so a string_view that is not null-terminated still converts whole.
QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Narrows each Qt channel (0 to 255) to a byte; the colour's alpha is dropped.
app::ColorRef ToColorRef(const QColor& c) {
  return app::MakeColorRef(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                           static_cast<uint8_t>(c.blue()));
}

// Text and Base stand for the window text and window colours, and the highlight pair is copied as
// it is.
app::SystemColors SystemColorsOf(const QPalette& palette) {
  app::SystemColors s;
  s.windowText = ToColorRef(palette.color(QPalette::Text));
  s.window = ToColorRef(palette.color(QPalette::Base));
  s.highlightText = ToColorRef(palette.color(QPalette::HighlightedText));
  s.highlight = ToColorRef(palette.color(QPalette::Highlight));
  return s;
}

// What the feature keeps per window: the window's settings as the dialogs changed them, and the
// key table the customisation edits.
class DialogsFeature : public QObject {
 public:
  // The feature becomes a QObject child of the window, so Qt deletes it with the window. The
  // palette's colours are taken first because ReadViewSettings is given them together with the
  // profile. The key bindings are loaded from the same profile.
  explicit DialogsFeature(MainWindow& window)
      : QObject(&window), window_(window), system_(SystemColorsOf(window.palette())) {
    setObjectName(QString::fromLatin1(kFeatureName));
    settings_ = app::ReadViewSettings(window.profile(), system_);
    bindings_.Load(window.profile());
  }

  const app::ViewSettings& settings() const { return settings_; }

  // Every handler captures this, so it depends on the feature living as long as the window, which
  // the QObject parent ensures.
  void Install() {
    app::CommandHandlers& handlers = window_.router().executor().handlers();
    // The maintenance commands get Qt dialog and progress factories, plus a callback that
    // refreshes the editor, the title and the status bar.
    app::MaintenanceDialogs dialogs{MakeFileCheckDialog(&window_), MakeProgressRunner(&window_)};
    app::RegisterMaintenanceCommands(handlers, window_.document(), window_.prompt(), window_.profile(),
                                     std::move(dialogs), [this] { Refresh(); });
    handlers.Register(app::cmd::kChangeLineWidth, [this](const app::CommandCall&) {
      ChangeLineWidth();
      return app::CommandOutcome::Done;
    });
    handlers.Register(app::cmd::kChangeTabStop, [this](const app::CommandCall&) {
      ChangeTabStop();
      return app::CommandOutcome::Done;
    });
    handlers.Register(app::cmd::kCommandList, [this](const app::CommandCall&) {
      // The flag false opens the command list and true opens the favourites. Both take the
      // feature's own bindings_, which is the table that CustomizeKeys edits.
      RunCommandDialogs(false, bindings_, window_.router().executor(), window_.profile(), &window_);
      return app::CommandOutcome::Done;
    });
    handlers.Register(app::cmd::kFavoriteCommands, [this](const app::CommandCall&) {
      RunCommandDialogs(true, bindings_, window_.router().executor(), window_.profile(), &window_);
      return app::CommandOutcome::Done;
    });
    // The window builds its own menus after the features; these follow them.
    QTimer::singleShot(0, this, [this] { BuildMenus(); });
  }

  // The hooks let the options dialog open sub-dialogs that edit the model's settings in place. The
  // font is changed only when a font is returned, and the colours only when that dialog is
  // accepted.
  void Options() {
    OptionsDialog::Hooks hooks;
    hooks.font = [this](app::OptionDialogModel& m) {
      if (auto font = AskEditorFont(m.settings.font, &window_)) m.settings.font = *font;
    };
    hooks.keys = [this] { CustomizeKeys(); };
    hooks.colors = [this](app::OptionDialogModel& m) {
      app::ColorDialogModel model(m.settings.colors, system_);
      ColorDialog dialog(model, window_.prompt(), {}, &window_);
      if (dialog.exec() == QDialog::Accepted) m.settings.colors = model.colors;
    };
    hooks.other = [this](app::OptionDialogModel& m) {
      app::OtherSettingsCommand(m.settings, [this](app::OtherSettingsDialogModel& model) {
        OtherSettingsDialog dialog(model, window_.prompt(), &window_);
        return dialog.exec() == QDialog::Accepted;
      }, window_.profile(), window_.prompt());
    };
    const std::optional<app::ViewSettings> result = app::OptionsCommand(
        settings_,
        [this, &hooks](app::OptionDialogModel& model) {
          OptionsDialog dialog(model, window_.prompt(), hooks, &window_);
          // Any close other than Accepted counts as Cancel, whatever choice() holds.
          return dialog.exec() == QDialog::Accepted ? dialog.choice() : app::OptionsChoice::Cancel;
        },
        window_.profile(), window_.prompt());
    // Without a result, settings_, the document and the editor all stay as they were.
    if (result) Apply(*result);
  }

  void CustomizeKeys() {
    KeyCustDialog dialog(bindings_, window_.prompt(), window_.profile(), {}, &window_);
    dialog.exec();
  }

  // ルーラーの表示、非表示: stored at once, shown in the open editor at once.
  void ToggleRuler() {
    // RulerCommand flips and stores settings_.ruler. Only that flag is then copied into the
    // editor's settings.
    app::RulerCommand(settings_, window_.profile(), window_.prompt());
    UpdateEditor([this](app::ViewSettings& s) { s.ruler = settings_.ruler; });
  }

  // 表示文字ズーム: the chosen rate is stored and the editor's characters take it at once.
  void Zoom() {
    const bool changed = app::ZoomCommand(
        settings_,
        [this](app::ZoomDialogModel& model) {
          ZoomDialog dialog(model, &window_);
          return dialog.exec() == QDialog::Accepted;
        },
        window_.profile(), window_.prompt());
    // Only the zoom field prop reaches the editor, and only when ZoomCommand reports a change.
    if (changed) UpdateEditor([this](app::ViewSettings& s) { s.prop = settings_.prop; });
  }

  // The current choice is loaded from the profile and is stored only on Accepted. A failed store
  // is reported through the prompt and is not returned.
  void ChooseMenuKind() {
    app::MenuSelDialogModel model;
    model.Load(window_.profile());
    MenuSelDialog dialog(model, &window_);
    if (dialog.exec() != QDialog::Accepted) return;
    if (const platform::FileStatus s = model.Store(window_.profile()); !s) {
      platform::FileErrorReport(window_.prompt(), s);
    }
  }

 private:
  // The document receives next while settings_ still holds the old values, which are passed
  // alongside. The executor's block-deletion mode is set before settings_ is replaced and the
  // editor redrawn.
  void Apply(const app::ViewSettings& next) {
    app::ApplyViewSettingsToDocument(window_.document(), next, settings_, window_.prompt());
    window_.router().executor().SetStandardBlockDeletion(next.stdBlkDel);
    settings_ = next;
    if (EditorWidget* editor = window_.editor()) editor->ApplySettings(next);
    Refresh();
  }

  // One display setting into the editor, leaving the rest of its settings as they are.
  template <typename Change>
  void UpdateEditor(Change change) {
    // Starting from the editor's own settings keeps its other fields unchanged. With no editor
    // open, only Refresh runs.
    if (EditorWidget* editor = window_.editor()) {
      app::ViewSettings next = editor->settings();
      change(next);
      editor->ApplySettings(next);
    }
    Refresh();
  }

  // Each step still works with no editor open: the cursor and scroll bars, then the title, then
  // the status bar.
  void Refresh() {
    if (EditorWidget* editor = window_.editor()) editor->CursorOrTextChanged();
    window_.document().UpdateTitle();
    window_.RefreshStatus();
  }

  // The first lambda reports whether the dialog was accepted and fills storeAsDefault from its
  // check box. The second lambda re-lays out the lines at the new width, then refreshes and
  // returns whether that succeeded.
  void ChangeLineWidth() {
    app::LineWidthCommand(
        window_.document(),
        [this](app::LineWidthDialogModel& model, bool& storeAsDefault) {
          LineWidthDialog dialog(model, window_.prompt(), &window_);
          if (dialog.exec() != QDialog::Accepted) return false;
          storeAsDefault = dialog.storeAsDefault();
          return true;
        },
        [this](int width) {
          const bool done = window_.document().lines().Relayout(width, window_.prompt());
          Refresh();
          return done;
        },
        window_.profile(), window_.prompt());
  }

  // Same shape as the line width, but without a store-as-default flag; here it is the dialog that
  // receives the profile.
  void ChangeTabStop() {
    app::TabStopCommand(
        window_.document(),
        [this](app::TabStopDialogModel& model) {
          TabStopDialog dialog(model, window_.profile(), window_.prompt(), &window_);
          return dialog.exec() == QDialog::Accepted;
        },
        [this](int tab) {
          const bool done = window_.document().lines().SetTab(tab, window_.prompt());
          Refresh();
          return done;
        });
  }

  // RunMenuCommand also drops any pending first stroke. The refresh follows because the command
  // may have moved the cursor or changed the body.
  void RunCommand(int id) {
    window_.router().RunMenuCommand(id);
    Refresh();
  }

  // The menu of the dialogs that are no commands, and of the feature's commands that the
  // window's own menus do not show. Put back whenever the window rebuilds its menu bar.
  void BuildMenus() {
    // The menu is built only once. Later rebuilds of the menu bar only put it back, through
    // PutOnBar.
    if (menu_ != nullptr) return;
    menu_ = new QMenu(Q(kMenuSettings), &window_);
    std::vector<std::pair<int, QAction*>> commands;
    auto addCommand = [&](int id) {
      // A command the window's own menus already show is skipped, so each command appears once. An
      // id missing from the table gets an empty label.
      if (window_.ActionFor(id) != nullptr) return;
      const app::CommandInfo* info = app::FindCommand(id);
      QAction* action = menu_->addAction(Q(info ? info->name : std::string_view()));
      connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
      commands.emplace_back(id, action);
    };
    connect(menu_->addAction(Q(kActionOptions)), &QAction::triggered, this, [this] { Options(); });
    connect(menu_->addAction(Q(kActionKeys)), &QAction::triggered, this, [this] { CustomizeKeys(); });
    connect(menu_->addAction(Q(kActionMenuKind)), &QAction::triggered, this, [this] { ChooseMenuKind(); });
    menu_->addSeparator();
    QAction* ruler = menu_->addAction(Q(app::kRulerMenuLabel) + Q(kActionRulerKeys));
    ruler->setCheckable(true);
    ruler->setChecked(settings_.ruler);
    // The check mark follows the setting, not the click: the handler turns it over itself.
    connect(ruler, &QAction::triggered, this, [this, ruler] {
      ToggleRuler();
      ruler->setChecked(settings_.ruler);
    });
    connect(menu_->addAction(Q(app::ZoomDialogModel::MenuLabel()) + Q(kActionZoomKeys)), &QAction::triggered, this,
            [this] { Zoom(); });
    menu_->addSeparator();
    for (int id : {app::cmd::kChangeLineWidth, app::cmd::kChangeTabStop, app::cmd::kCommandList,
                   app::cmd::kFavoriteCommands, app::cmd::kFileCheck, app::cmd::kRebuildIndex,
                   app::cmd::kRebuildDataFile, app::cmd::kAppendToOtherFile}) {
      addCommand(id);
    }
    connect(menu_->addAction(Q(kActionConvertOld)), &QAction::triggered, this, [this] { ConvertOld(); });
    QAction* users = menu_->addAction(Q(kActionUserList));
    connect(users, &QAction::triggered, this, [this] { ShowUserList(); });
    // Runs on every opening of the menu. The ruler check is refreshed because the ruler may have
    // changed elsewhere, and each command is enabled by the executor's state check. The user list
    // needs a data file. The commands vector is copied into the lambda because it is local to
    // BuildMenus.
    connect(menu_, &QMenu::aboutToShow, this, [this, commands, users, ruler] {
      ruler->setChecked(settings_.ruler);
      for (const auto& [id, action] : commands) action->setEnabled(window_.router().executor().IsAllowed(id));
      users->setEnabled(window_.document().IsDataFile());
    });
    PutOnBar();
    // The filter watches the bar so the menu can be put back when a rebuild removes it.
    window_.menuBar()->installEventFilter(this);
  }

  // The menu goes before ヘルプ, which stays last.
  void PutOnBar() {
    // Takes the last top-level menu titled ヘルプ. If there is none, help stays null and insertMenu
    // appends the menu at the end.
    QAction* help = nullptr;
    for (QAction* a : window_.menuBar()->actions()) {
      if (a->menu() != nullptr && a->text() == Q(kMenuTitleHelp)) help = a;
    }
    window_.menuBar()->insertMenu(help, menu_);
  }

 public:
  void ShowUserList() {
    // The document's path is passed only for a data file; otherwise an empty string.
    UserListDialog dialog(window_.document().IsDataFile() ? window_.document().path() : std::string(), &window_);
    dialog.exec();
  }

  void ConvertOld() {
    const std::optional<std::string> path =
        app::ConvertOldFormatCommand(window_.prompt(), window_.profile(), MakeProgressRunner(&window_));
    if (!path) return;
    app::CUmeDoc& doc = window_.document();
    // This window is reused only when no document is open and there is nothing unsaved in it.
    if (!doc.IsOpen() && !doc.IsModified()) {
      window_.OpenPath(*path);
    } else {
      // One document per process: the converted file opens in a new process of the program.
      QProcess::startDetached(QCoreApplication::applicationFilePath(), {QString::fromStdString(*path)});
    }
  }

 protected:
  // When the bar drops this menu's action, putting it back is deferred so that the window's
  // rebuild finishes first. It is reinserted only if it is still missing, so it never appears
  // twice. The event always passes on to the base filter.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (menu_ != nullptr && watched == window_.menuBar() && event->type() == QEvent::ActionRemoved &&
        static_cast<QActionEvent*>(event)->action() == menu_->menuAction()) {
      QTimer::singleShot(0, this, [this] {
        if (menu_ != nullptr && !window_.menuBar()->actions().contains(menu_->menuAction())) PutOnBar();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  MainWindow& window_;
  app::SystemColors system_;
  app::ViewSettings settings_;
  app::CUmeCmd bindings_;
  QMenu* menu_ = nullptr;
};

// Searches only the direct children, by name; the result is null when the feature was never
// installed on this window.
DialogsFeature* FeatureOf(MainWindow& window) {
  return window.findChild<DialogsFeature*>(QString::fromLatin1(kFeatureName), Qt::FindDirectChildrenOnly);
}

}  // namespace

// Nothing keeps the pointer; the window owns the feature through its QObject parent.
void InstallDialogsFeature(MainWindow& window) {
  auto* feature = new DialogsFeature(window);
  feature->Install();
}

// Does nothing without the feature, or when the profile shows the question has already been
// answered.
void AskMenuKindIfNeeded(MainWindow& window) {
  DialogsFeature* feature = FeatureOf(window);
  if (feature != nullptr && app::MenuKindChoiceNeeded(window.profile())) feature->ChooseMenuKind();
}

void ShowOptionsDialog(MainWindow& window) {
  if (DialogsFeature* feature = FeatureOf(window)) feature->Options();
}

void ShowKeyCustDialog(MainWindow& window) {
  if (DialogsFeature* feature = FeatureOf(window)) feature->CustomizeKeys();
}

void ShowUserListDialog(MainWindow& window) {
  if (DialogsFeature* feature = FeatureOf(window)) feature->ShowUserList();
}

void ConvertOldFormatFile(MainWindow& window) {
  if (DialogsFeature* feature = FeatureOf(window)) feature->ConvertOld();
}

// Points into the feature's settings_, which lives as long as the window; null when the feature is
// absent.
const app::ViewSettings* DialogsFeatureSettings(MainWindow& window) {
  DialogsFeature* feature = FeatureOf(window);
  return feature ? &feature->settings() : nullptr;
}

}  // namespace kibako::ui
