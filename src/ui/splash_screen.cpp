// The splash window.
#include "ui/splash_screen.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>
#include <QTimer>

#include "app/document_messages.h"

namespace kibako::ui {

namespace {

// Paints the 420 × 220 picture fresh on each call. A vertical gradient fills it first. Four white
// cards follow, each 16 pixels right of and 6 pixels above the one before, so they fan upward. The
// box is painted after the cards, so it covers their lower ends. The title, the second line and a
// frame come last.
QPixmap SplashPicture() {
  QPixmap pixmap(420, 220);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 220);
  sky.setColorAt(0, QColor(0xFB, 0xF6, 0xEC));
  sky.setColorAt(1, QColor(0xEE, 0xDF, 0xC4));
  p.fillRect(pixmap.rect(), sky);
  // A wooden box with cards standing in it.
  const QColor wood(0xC8, 0x8A, 0x3C);
  p.setPen(QPen(wood.darker(170), 2));
  for (int i = 0; i < 4; ++i) {
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawRect(QRectF(46 + i * 16, 58 - i * 6, 60, 70));
  }
  p.setBrush(wood);
  p.drawRect(QRectF(30, 110, 130, 70));
  p.setPen(QPen(wood.darker(170), 1.5));
  // The grain lines fall at y = 125, 139, 153 and 167, all inside the box's span from 110 to 180.
  for (int y = 125; y < 180; y += 14) p.drawLine(QPointF(34, y), QPointF(156, y));
  // The name.
  p.setPen(QColor(0x3A, 0x2A, 0x18));
  QFont title = p.font();
  title.setPixelSize(30);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRect(175, 70, 240, 50), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(app::docmsg::kAppTitle));
  QFont small = p.font();
  small.setPixelSize(13);
  small.setBold(false);
  p.setFont(small);
  p.drawText(QRect(178, 120, 240, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kibako PRO"));
  p.setPen(QPen(wood.darker(150), 3));
  // Adjusting by (1, 1, -2, -2) keeps the whole 3-pixel border inside the pixmap.
  p.drawRect(pixmap.rect().adjusted(1, 1, -2, -2));
  return pixmap;
}

}  // namespace

QSplashScreen* ShowSplash(int milliseconds) {
  auto* splash = new QSplashScreen(SplashPicture(), Qt::WindowStaysOnTopHint);
  // Together with the timed close below, this makes the splash free itself. The returned pointer
  // must not be used once the time is up.
  splash->setAttribute(Qt::WA_DeleteOnClose);
  splash->show();
  // The splash is passed as the timer's context, so if it closes and is deleted earlier, the
  // pending call is dropped rather than made on a deleted widget.
  QTimer::singleShot(milliseconds, splash, &QWidget::close);
  return splash;
}

}  // namespace kibako::ui
