// Mapping of stored font names onto installed Japanese fonts.
#include "ui/font_choice.h"

#include <QFontDatabase>

namespace kibako::ui {

namespace {

// Fixed-pitch families first: the grid is drawn cell by cell, but a fixed-pitch font keeps the
// half-width characters inside their cells.
const char* const kMinchoFamilies[] = {"IPAMincho", "IPAex明朝", "Noto Serif CJK JP", "IPAGothic",
                                       "Noto Sans Mono CJK JP", "Noto Sans CJK JP"};
const char* const kGothicFamilies[] = {"IPAGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP",
                                       "IPAexGothic", "IPAMincho", "Noto Serif CJK JP"};

bool LooksMincho(const QString& name) {
  return name.contains(QStringLiteral("明朝")) || name.contains(QStringLiteral("Mincho"), Qt::CaseInsensitive) ||
         name.contains(QStringLiteral("Serif"), Qt::CaseInsensitive);
}

}  // namespace

QString InstalledFamilyFor(const QString& storedName, const QStringList& installed) {
  if (!storedName.isEmpty() && installed.contains(storedName, Qt::CaseInsensitive)) return storedName;
  const bool mincho = LooksMincho(storedName);
  for (const char* family : mincho ? kMinchoFamilies : kGothicFamilies) {
    const QString f = QString::fromUtf8(family);
    if (installed.contains(f, Qt::CaseInsensitive)) return f;
  }
  // Nothing Japanese is installed: the platform's fixed font is the best left.
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QFont EditorFont(const app::FontSettings& settings, int pixelHeight) {
  QFont font(InstalledFamilyFor(QString::fromStdString(settings.name), QFontDatabase::families()));
  font.setPixelSize(pixelHeight > 0 ? pixelHeight : 15);
  // The stored weight is on the 0-1000 scale of the settings; Qt 6 takes the same scale.
  const int weight = settings.weight <= 0 ? 400 : settings.weight;
  font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
  font.setItalic(settings.italic != 0);
  font.setKerning(false);
  font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
  font.setFixedPitch(true);
  return font;
}

}  // namespace kibako::ui
