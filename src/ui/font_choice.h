// The editor font: the stored font settings mapped onto a Japanese font installed here.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include "app/view_settings.h"

namespace kibako::ui {

// The installed family to use for a stored font name. An installed family is used as it
// stands; a missing one is replaced by an installed Japanese font of the same kind: a name that
// says mincho (明朝, Mincho, Serif) gets a mincho family, any other a gothic family. Among the
// candidates the first installed one wins; `installed` is the list of installed families (for
// tests; QFontDatabase::families() in the program).
QString InstalledFamilyFor(const QString& storedName, const QStringList& installed);

// The editor font for the settings at a pixel height (the zoomed character height): the chosen
// family, weight and italic of the settings, fixed pitch preferred, no kerning so that every
// character keeps its cell.
QFont EditorFont(const app::FontSettings& settings, int pixelHeight);

}  // namespace kibako::ui
