// Tool-bar icons: each is drawn on a 16 × 16 grid and scaled, in a few flat colours.
#include "ui/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace kibako::ui {

namespace {

// Command ids in tool-bar order. Each 0 marks a separator slot, not a command, and
// ToolBarCommands() returns the array as it stands.
constexpr int kToolBar[] = {
    411,  // 木箱ﾌｧｲﾙを開く
    402,  // データを保存
    0,
    602,  // 切り取り
    601,  // コピー
    603,  // 貼り付け
    604,  // アンドゥ
    0,
    714,  // 先頭のデータへ
    701,  // 前のデータへ
    702,  // 次のデータへ
    715,  // 最後のデータへ
    0,
    707,  // データの新規入力
    703,  // 索引・表題入力
    0,
    704,  // データ検索
    705,  // 表題一覧
    713,  // 検索該当状態の解除
    302,  // 文字検索
};

// Flat colours shared by all icons. The darker() and lighter() variants derive outlines and
// shading from them.
const QColor kInk(0x30, 0x30, 0x30);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kWood(0xC8, 0x8A, 0x3C);
const QColor kBlue(0x2F, 0x6E, 0xBA);
const QColor kGreen(0x2E, 0x8B, 0x57);
const QColor kRed(0xC0, 0x39, 0x2B);

// Draws a framed white sheet with ruled lines every 2.5 units. The lines start 3 below the top,
// stop more than 1 above the bottom, and are inset 2 from each side. For example, the sheet (1.5,
// 1.5, 8, 10) gets lines at y 4.5, 7 and 9.5; 12 is not drawn because it is not below 10.5.
void Page(QPainter& p, QRectF r) {
  p.setPen(QPen(kInk, 0.8));
  p.setBrush(kPaper);
  p.drawRect(r);
  p.setPen(QPen(kInk.lighter(180), 0.7));
  for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2.5) p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// A triangle 6 units wide spanning y 3 to 13, pointing right or left from `x`, with an outline
// darker than its fill.
void Triangle(QPainter& p, qreal x, bool right, const QColor& colour) {
  QPolygonF t;
  if (right) {
    t << QPointF(x, 3) << QPointF(x + 6, 8) << QPointF(x, 13);
  } else {
    t << QPointF(x + 6, 3) << QPointF(x, 8) << QPointF(x + 6, 13);
  }
  p.setPen(QPen(colour.darker(130), 0.8));
  p.setBrush(colour);
  p.drawPolygon(t);
}

void Magnifier(QPainter& p, const QColor& glass) {
  // The handle is drawn first, so the lens, filled afterwards, covers its inner end. The lens
  // spans 2 to 11 on both axes.
  p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(glass);
  p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
}

// The wooden box of the program: a data file.
void Box(QPainter& p) {
  // The body spans x 1.5 to 14.5 and y 6.5 to 14.5. The lighter lid is a slanted quadrilateral on
  // top of it, and a short line across the body follows.
  p.setPen(QPen(kWood.darker(160), 0.8));
  p.setBrush(kWood);
  p.drawRect(QRectF(1.5, 6.5, 13, 8));
  p.setBrush(kWood.lighter(120));
  QPolygonF lid;
  lid << QPointF(1.5, 6.5) << QPointF(4.5, 2.5) << QPointF(15, 2.5) << QPointF(14.5, 6.5);
  p.drawPolygon(lid);
  p.setPen(QPen(kWood.darker(160), 0.8));
  p.drawLine(QPointF(6, 10.5), QPointF(10, 10.5));
}

// Draws in 16-unit coordinates; the caller scales them. An id with no case draws nothing.
void Draw(QPainter& p, int id) {
  switch (id) {
    case 411: {  // an open box with a page rising out of it
      Box(p);
      // The page is drawn after the box, so it lies over the lid.
      Page(p, QRectF(5.5, 0.5, 6, 6));
      break;
    }
    case 402: {  // a box with a downward arrow
      Box(p);
      p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(8, 0.5), QPointF(8, 6));
      p.setBrush(kBlue);
      p.setPen(Qt::NoPen);
      // The arrowhead is filled without a pen, so no outline thickens it.
      p.drawPolygon(QPolygonF() << QPointF(5, 4.5) << QPointF(11, 4.5) << QPointF(8, 8));
      break;
    }
    case 602: {  // scissors
      p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(4, 1), QPointF(10.5, 11));
      p.drawLine(QPointF(12, 1), QPointF(5.5, 11));
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(kRed, 1.4));
      p.drawEllipse(QPointF(4.5, 13), 2.2, 2.2);
      p.drawEllipse(QPointF(11.5, 13), 2.2, 2.2);
      break;
    }
    case 601:  // two pages
      Page(p, QRectF(1.5, 1.5, 8, 10));
      Page(p, QRectF(6.5, 4.5, 8, 10));
      break;
    case 603: {  // a clipboard with a page
      p.setPen(QPen(kWood.darker(160), 0.8));
      p.setBrush(kWood);
      p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1, 1);
      p.setBrush(kInk.lighter(200));
      p.drawRect(QRectF(4, 1, 5, 3));
      Page(p, QRectF(7.5, 6.5, 7, 8.5));
      break;
    }
    case 604: {  // a curved arrow turning back
      QPainterPath arc;
      arc.moveTo(13, 12);
      arc.cubicTo(13, 5, 8, 4, 4.5, 6.5);
      p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      p.drawPath(arc);
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawPolygon(QPolygonF() << QPointF(1.5, 8) << QPointF(6.5, 3) << QPointF(7, 9.5));
      break;
    }
    case 714:  // |◀
      // The bar sits at x 2 to 3.8, left of the triangle that starts at 5.
      p.fillRect(QRectF(2, 3, 1.8, 10), kGreen.darker(130));
      Triangle(p, 5, false, kGreen);
      break;
    case 701:
      // Offsets 4.5 and 5.5 place the 6-wide triangles at 4.5 to 10.5 and 5.5 to 11.5, both close
      // to the middle of the 16-unit grid.
      Triangle(p, 4.5, false, kGreen);
      break;
    case 702:
      Triangle(p, 5.5, true, kGreen);
      break;
    case 715:  // ▶|
      Triangle(p, 5, true, kGreen);
      // The bar at x 12.2 to 14 sits right of the triangle, which ends at 11.
      p.fillRect(QRectF(12.2, 3, 1.8, 10), kGreen.darker(130));
      break;
    case 707: {  // a page with a plus
      Page(p, QRectF(2.5, 1.5, 9, 12.5));
      p.setPen(QPen(kGreen, 2.0));
      // Both arms of the plus are 6.5 long and cross at (12, 11.75), overlapping the page's lower
      // right corner.
      p.drawLine(QPointF(12, 8.5), QPointF(12, 15));
      p.drawLine(QPointF(8.75, 11.75), QPointF(15.25, 11.75));
      break;
    }
    case 703: {  // a tag: keywords and title
      QPolygonF tag;
      tag << QPointF(1.5, 8) << QPointF(7, 2.5) << QPointF(14.5, 2.5) << QPointF(14.5, 13.5) << QPointF(7, 13.5);
      p.setPen(QPen(kWood.darker(160), 0.8));
      p.setBrush(QColor(0xF4, 0xD0, 0x3F));
      p.drawPolygon(tag);
      p.setBrush(kPaper);
      p.drawEllipse(QPointF(6, 8), 1.3, 1.3);
      p.setPen(QPen(kInk, 0.9));
      p.drawLine(QPointF(9, 6), QPointF(13, 6));
      p.drawLine(QPointF(9, 8), QPointF(13, 8));
      p.drawLine(QPointF(9, 10), QPointF(12, 10));
      break;
    }
    case 704:  // a magnifier over a box
      Box(p);
      Magnifier(p, QColor(0xD6, 0xEA, 0xF8, 220));
      break;
    case 705: {  // a list of titles
      p.setPen(QPen(kInk, 0.8));
      p.setBrush(kPaper);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      // Four rows at y 4, 7, 10 and 13, each with a square bullet centred on its line.
      for (int i = 0; i < 4; ++i) {
        const qreal y = 4 + i * 3;
        p.fillRect(QRectF(3, y - 0.75, 1.5, 1.5), kBlue);
        p.setPen(QPen(kInk, 0.9));
        p.drawLine(QPointF(6, y), QPointF(13, y));
      }
      break;
    }
    case 713: {  // a magnifier struck out: the found state ends
      Magnifier(p, QColor(0xD6, 0xEA, 0xF8));
      p.setPen(QPen(kRed, 1.8, Qt::SolidLine, Qt::RoundCap));
      // The cross sits in the upper right corner, clear of the lens.
      p.drawLine(QPointF(9.5, 1.5), QPointF(15, 7));
      p.drawLine(QPointF(15, 1.5), QPointF(9.5, 7));
      break;
    }
    case 302: {  // a magnifier over a line of text
      Page(p, QRectF(1.5, 1.5, 10, 12));
      p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(11, 11), QPointF(15, 15));
      p.setBrush(QColor(0xFF, 0xF3, 0xB0, 200));
      p.drawEllipse(QPointF(8.5, 8.5), 3.8, 3.8);
      break;
    }
    default:
      break;
  }
}

// Zeros are skipped, so separator slots never count as icons, and HasIcon(0) is false.
bool HasIcon(int id) {
  for (int c : kToolBar) {
    if (c == id && c != 0) return true;
  }
  return false;
}

}  // namespace

std::span<const int> ToolBarCommands() { return kToolBar; }

ToolBarStyle ToolBarStyleOf(int toolBarType) {
  switch (toolBarType) {
    // Type 1 gives {24, false}, type 2 gives {24, true}, and any other value gives {16, false}.
    case 1: return {24, false};
    case 2: return {24, true};
    default: return {16, false};
  }
}

QIcon ToolBarIcon(int commandId) {
  // An id not listed in kToolBar gets a null QIcon.
  if (!HasIcon(commandId)) return {};
  QIcon icon;
  // Adds three sizes drawn from the same 16-unit drawing. For example, at 24 the scale is 1.5, so
  // the 1.8-unit bars become 2.7 pixels wide.
  for (int size : {16, 24, 32}) {
    QPixmap pixmap(size, size);
    // Without the transparent fill, the unpainted corners would hold uninitialised pixels.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    Draw(p, commandId);
    // Painting is ended before the pixmap is added, so the icon receives the finished drawing.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace kibako::ui
