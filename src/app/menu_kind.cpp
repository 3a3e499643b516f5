// The menu-kind choice.
#include "app/menu_kind.h"

#include "app/settings_messages.h"

namespace kibako::app {

namespace {

void WriteKind(platform::Profile& p, MenuKind kind) {
  // Menus and dialog buttons are always written with the same value, 1 for standard and 0 for
  // extended.
  const int standard = kind == MenuKind::Standard ? 1 : 0;
  WriteInt(p, kOptStdMenu, standard);
  WriteInt(p, kOptStdDlg, standard);
}

}  // namespace

bool MenuKindChoiceNeeded(const platform::ProfileStore& store) {
  // Only an `InitMenu` value of 0 asks for the choice.
  return ReadInt(store, kOptInitMenu) == 0;
}

MenuKind CurrentMenuKind(const platform::ProfileStore& store) {
  return ReadInt(store, kOptStdMenu) == 0 ? MenuKind::Extended : MenuKind::Standard;
}

bool StandardDialogButtons(const platform::ProfileStore& store) {
  return ReadInt(store, kOptStdDlg) != 0;
}

MenuKind SwitchMenuKind(platform::ProfileStore& store, platform::FileStatus* status) {
  MenuKind next = MenuKind::Standard;
  // Decided on the latest stored kind, so that two windows switching in turn alternate.
  const platform::FileStatus s = store.Update([&](platform::Profile& p) {
    next = ReadInt(p, kOptStdMenu) == 0 ? MenuKind::Standard : MenuKind::Extended;
    WriteKind(p, next);
    return true;
  });
  // `status` is optional; the kind is returned either way.
  if (status) *status = s;
  // On a failed write the kind read back from the store is returned, not the one intended.
  return s ? next : CurrentMenuKind(store);
}

std::string_view MenuSelDialogModel::Caption() { return kMenuSelCaption; }

std::string_view MenuSelDialogModel::Label(MenuKind kind) {
  return kind == MenuKind::Standard ? kMenuSelStandard : kMenuSelExtended;
}

platform::FileStatus MenuSelDialogModel::Store(platform::ProfileStore& store) const {
  // `InitMenu` and the chosen kind go into one update, so a failure cannot record the choice as
  // made without the kind.
  return store.Update([&](platform::Profile& p) {
    WriteInt(p, kOptInitMenu, 1);
    WriteKind(p, choice);
    return true;
  });
}

}  // namespace kibako::app
