// The menus and the tool bar of the main window.
#include "ui/frame_menus.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>

#include "app/command_table.h"
#include "app/mru_list.h"
#include "app/settings.h"
#include "ui/frame_messages.h"
#include "ui/toolbar_icons.h"

namespace kibako::ui {

namespace {

// Data and size are used, so the view does not need a terminating null.
QString Utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// "Ctrl+Q Ctrl+R,Home": the first binding's names, and the second's after ",".
std::string KeyNames(const app::CUmeCmd& bindings, int listNumber) {
  std::string names = app::BindingName(bindings.Binding(listNumber, 0));
  const app::KeyBinding second = bindings.Binding(listNumber, 1);
  // The second binding is appended only when the first has names. A lone second binding therefore
  // shows no keys at all.
  if (!names.empty() && !second.IsEmpty()) names += "," + app::BindingName(second);
  return names;
}

// Only the three bar items have a stored flag. CreateActions makes exactly these checkable, and
// ApplyBarSettings and ToggleBar dereference the result, so they must be called with these items
// only.
const app::IntSetting* BarSetting(FrameItem item) {
  switch (item) {
    case FrameItem::ToolBar: return &app::kCtrlBarToolBar;
    case FrameItem::ToolBarTip: return &app::kCtrlBarToolBarTip;
    case FrameItem::StatusBar: return &app::kCtrlBarStatusBar;
    default: return nullptr;
  }
}

}  // namespace

FrameMenus::FrameMenus(QMainWindow& window, platform::ProfileStore& profile, const app::CUmeCmd& bindings,
                       Hooks hooks)
    : QObject(&window), window_(window), profile_(profile), bindings_(bindings), hooks_(std::move(hooks)) {
  // Actions come first because the tool bar and the menus only add existing actions.
  // ApplyBarSettings comes last because it needs the tool bar and the checkable frame actions.
  CreateActions();
  BuildToolBar();
  // The bars are switched by the menu items alone, which store the choice.
  window_.menuBar()->setContextMenuPolicy(Qt::PreventContextMenu);
  Build(app::CurrentMenuKind(profile_));
  ApplyBarSettings();
}

FrameMenus::~FrameMenus() = default;

void FrameMenus::CreateActions() {
  for (const app::CommandInfo& c : app::CommandTable()) {
    // A command without a menu id gets no action. ActionFor then returns null, and both the tool
    // bar and the menus pass it over.
    if (c.menuId == app::kNoMenu) continue;
    auto* action = new QAction(Utf8(c.name), &window_);
    action->setIcon(ToolBarIcon(c.id));
    // The icon shows on the tool bar only; the same action appears in the menus without it.
    action->setIconVisibleInMenu(false);
    const int id = c.id;
    connect(action, &QAction::triggered, this, [this, id] { hooks_.runCommand(id); });
    commandActions_[id] = action;
  }
  // All six frame items get an action, and RecentFiles gets none, so FrameAction returns null for
  // it. The bar items toggle through ToggleBar, and the other three get their handlers below.
  struct FrameText {
    FrameItem item;
    const char* text;
  };
  const FrameText frameTexts[] = {
      {FrameItem::ClearRecent, kItemClearRecent}, {FrameItem::ToolBar, kItemToolBar},
      {FrameItem::ToolBarTip, kItemToolBarTip},   {FrameItem::StatusBar, kItemStatusBar},
      {FrameItem::MenuKind, kItemMenuKind},       {FrameItem::About, kItemAbout},
  };
  for (const FrameText& f : frameTexts) {
    auto* action = new QAction(QString::fromUtf8(f.text), &window_);
    frameActions_[f.item] = action;
    const FrameItem item = f.item;
    if (BarSetting(item) != nullptr) {
      action->setCheckable(true);
      connect(action, &QAction::triggered, this, [this, item](bool on) { ToggleBar(item, on); });
    }
  }
  connect(frameActions_[FrameItem::ClearRecent], &QAction::triggered, this, [this] {
    app::ClearRecentFiles(profile_);
    RefreshRecentFiles();
  });
  connect(frameActions_[FrameItem::MenuKind], &QAction::triggered, this,
          [this] { Build(app::SwitchMenuKind(profile_)); });
  connect(frameActions_[FrameItem::About], &QAction::triggered, this, [this] {
    QMessageBox::about(&window_, window_.windowTitle(), QString::fromUtf8(kAboutText));
  });
}

void FrameMenus::BuildToolBar() {
  toolBar_ = new QToolBar(QString::fromUtf8(kToolBarTitle), &window_);
  toolBar_->setObjectName(QStringLiteral("mainToolBar"));
  toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
  window_.addToolBar(Qt::TopToolBarArea, toolBar_);
  for (int id : ToolBarCommands()) {
    // An id of 0 in the tool-bar list stands for a separator. Ids without an action are skipped.
    if (id == 0) {
      toolBar_->addSeparator();
      continue;
    }
    QAction* action = ActionFor(id);
    if (action == nullptr) continue;
    toolBar_->addAction(action);
    // Each button is filtered so that eventFilter can swallow its tool tips while tips are off.
    if (QWidget* button = toolBar_->widgetForAction(action)) button->installEventFilter(this);
  }
}

void FrameMenus::Build(app::MenuKind kind) {
  kind_ = kind;
  window_.menuBar()->clear();
  // The old menus are deleted later because this rebuild can be running inside a signal of one of
  // them (the menu-kind item). The actions are parented to the window, so they survive.
  for (QMenu* menu : menus_) menu->deleteLater();
  menus_.clear();
  // The recent actions are parented to the old file menu and go with it. fileMenu_ becomes null so
  // that a layout without the recent list makes RefreshRecentFiles do nothing.
  recentActions_.clear();
  fileMenu_ = nullptr;
  for (const TopMenu& top : MenuLayout()) {
    QMenu* menu = window_.menuBar()->addMenu(QString::fromUtf8(top.title));
    menus_.push_back(menu);
    AddEntries(menu, top);
  }
  RefreshTexts();
  RefreshStates();
  RefreshRecentFiles();
}

void FrameMenus::AddEntries(QMenu* menu, const TopMenu& top) {
  // The stack holds the open submenus. skipDepth counts nesting inside a left-out submenu.
  // Example: hidden Submenu gives 1, a nested Submenu gives 2, its EndSubmenu gives 1, and the
  // matching EndSubmenu gives 0. Every one of these entries is skipped, including the last
  // EndSubmenu, whose submenu was never pushed.
  std::vector<QMenu*> stack{menu};
  int skipDepth = 0;  // > 0 while inside a submenu the present kind leaves out
  for (const MenuEntry& e : top.entries) {
    QMenu* current = stack.back();
    if (skipDepth > 0) {
      if (e.kind == MenuEntry::Kind::Submenu) ++skipDepth;
      if (e.kind == MenuEntry::Kind::EndSubmenu) --skipDepth;
      continue;
    }
    if (!IsShownIn(e, kind_)) {
      if (e.kind == MenuEntry::Kind::Submenu) skipDepth = 1;
      continue;
    }
    switch (e.kind) {
      case MenuEntry::Kind::Command:
        if (QAction* a = ActionFor(e.commandId)) current->addAction(a);
        break;
      case MenuEntry::Kind::Separator:
        // No separator at the top of a menu or after another one.
        if (!current->actions().isEmpty() && !current->actions().back()->isSeparator()) current->addSeparator();
        break;
      case MenuEntry::Kind::Submenu: {
        QMenu* sub = current->addMenu(QString::fromUtf8(e.title));
        stack.push_back(sub);
        connect(sub, &QMenu::aboutToShow, this, [this, sub] { MenuOpening(sub); });
        break;
      }
      case MenuEntry::Kind::EndSubmenu:
        // The top menu always stays on the stack.
        if (stack.size() > 1) stack.pop_back();
        break;
      case MenuEntry::Kind::Frame:
        if (e.frame == FrameItem::RecentFiles) {
          // The recent-file actions are inserted before the ClearRecent action by
          // RefreshRecentFiles, so ClearRecent belongs in this same menu.
          fileMenu_ = current;  // the list goes in just before 履歴削除
        } else if (QAction* a = FrameAction(e.frame)) {
          current->addAction(a);
        }
        break;
    }
  }
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { MenuOpening(menu); });
}

void FrameMenus::MenuOpening(QMenu* menu) {
  // Only the file menu rereads the stored list. Every menu refreshes texts and states on opening,
  // and tool buttons change too because they share the actions.
  if (menu == fileMenu_) RefreshRecentFiles();
  RefreshTexts();
  RefreshStates();
}

QAction* FrameMenus::ActionFor(int commandId) const {
  const auto it = commandActions_.find(commandId);
  return it == commandActions_.end() ? nullptr : it->second;
}

QAction* FrameMenus::FrameAction(FrameItem item) const {
  const auto it = frameActions_.find(item);
  return it == frameActions_.end() ? nullptr : it->second;
}

// Tool buttons use the same actions, so a greyed command is greyed on the tool bar as well.
void FrameMenus::RefreshStates() {
  for (auto& [id, action] : commandActions_) action->setEnabled(hooks_.isAllowed(id));
}

void FrameMenus::RefreshTexts() {
  for (auto& [id, action] : commandActions_) {
    // Every id in commandActions_ was taken from CommandTable in CreateActions. Example: name "X"
    // and keys "Ctrl+S" give the text "X\tCtrl+S" and the tip "X (Ctrl+S)". A name that already
    // holds a tab keeps its text.
    const app::CommandInfo* c = app::FindCommand(id);
    QString text = Utf8(c->name);
    QString tip = text;
    const std::string keys = KeyNames(bindings_, c->listNumber);
    if (!keys.empty() && !text.contains(QLatin1Char('\t'))) {
      text += QLatin1Char('\t') + QString::fromStdString(keys);
      tip += QStringLiteral(" (") + QString::fromStdString(keys) + QLatin1Char(')');
    }
    if (action->text() != text) action->setText(text);
    action->setToolTip(tip);
  }
}

void FrameMenus::RefreshRecentFiles() {
  if (fileMenu_ == nullptr) return;
  for (QAction* a : recentActions_) {
    fileMenu_->removeAction(a);
    // deleteLater is used because a recent action may be the one whose signal is running now.
    a->deleteLater();
  }
  recentActions_.clear();
  QAction* before = FrameAction(FrameItem::ClearRecent);
  const app::RecentFileList list = app::ReadRecentFiles(profile_);
  int n = 0;
  for (const std::string& path : list.entries()) {
    // Entries are numbered from 1 in stored order.
    auto* a = new QAction(QString::fromStdString(app::RecentFileMenuText(++n, path)), fileMenu_);
    a->setData(QString::fromStdString(path));
    connect(a, &QAction::triggered, this, [this, path] { hooks_.openRecent(path); });
    fileMenu_->insertAction(before, a);
    recentActions_.push_back(a);
  }
  // Clearing is greyed while the list is empty.
  before->setEnabled(!list.empty());
}

void FrameMenus::ApplyBarSettings() {
  // The stored ToolBarType chooses the icon size and whether text sits under each icon.
  const ToolBarStyle style = ToolBarStyleOf(app::ReadInt(profile_, app::kOptToolBarType));
  toolBar_->setIconSize(QSize(style.iconSize, style.iconSize));
  toolBar_->setToolButtonStyle(style.textUnderIcon ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  for (FrameItem item : {FrameItem::ToolBar, FrameItem::ToolBarTip, FrameItem::StatusBar}) {
    const bool on = app::ReadFlag(profile_, *BarSetting(item));
    FrameAction(item)->setChecked(on);
    if (item == FrameItem::ToolBar) toolBar_->setVisible(on);
    if (item == FrameItem::ToolBarTip) tips_ = on;
    if (item == FrameItem::StatusBar) window_.statusBar()->setVisible(on);
  }
}

void FrameMenus::ToggleBar(FrameItem item, bool on) {
  if (item == FrameItem::ToolBar) toolBar_->setVisible(on);
  if (item == FrameItem::ToolBarTip) tips_ = on;
  if (item == FrameItem::StatusBar) window_.statusBar()->setVisible(on);
  // The change applies at once and is stored as 1 or 0, so the next start shows the same bars.
  app::WriteInt(profile_, *BarSetting(item), on ? 1 : 0);
}

bool FrameMenus::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes the tool-tip event. The filter sits only on tool-bar buttons, so other
  // widgets are unaffected, and all other events pass through.
  if (event->type() == QEvent::ToolTip && !tips_) return true;
  return QObject::eventFilter(watched, event);
}

}  // namespace kibako::ui
