/*
 * Draws the tree and status-bar images with QPainter on a 16-unit grid and hands them out as
 * pixmaps or as cached icons. pixmap makes a transparent square of the asked size, scales the
 * painter by size/16 and lets drawImage choose the picture. Firma and Status have drawings of
 * their own; every other image starts from the folded sheet (dashed for FileEmpty), adds text
 * lines and then a state mark. icon draws each image once, at 16 and 32 pixels in normal and
 * selected modes, and keeps the result in a function-local hash so later calls return the stored
 * QIcon.
 */
#include "app/ui/NodeIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace orvina {

using mainwin::NodeImage;

namespace {

// All drawing is on a 16 × 16 grid, scaled to the pixmap size.
void drawSheet(QPainter& p, bool selected, bool dashed)
{
    // The outline cuts the top-right corner from (9.5, 1.5) to (12.5, 4.5) for the fold; half-unit
    // coordinates put the 1-unit pen on pixel centres at 16 pixels.
    QPainterPath sheet;
    sheet.moveTo(2.5, 1.5);
    sheet.lineTo(9.5, 1.5);
    sheet.lineTo(12.5, 4.5);
    sheet.lineTo(12.5, 14.5);
    sheet.lineTo(2.5, 14.5);
    sheet.closeSubpath();
    // Selected items get a dark blue outline on light blue, others a grey outline on white.
    QPen outline(selected ? QColor(0x1f, 0x3f, 0x8f) : QColor(0x60, 0x60, 0x60), 1.0);
    // drawImage passes dashed only for FileEmpty, the one sheet drawn with nothing on it.
    if (dashed)
        outline.setStyle(Qt::DashLine);
    p.setPen(outline);
    p.setBrush(selected ? QColor(0xcf, 0xe0, 0xff) : QColor(Qt::white));
    p.drawPath(sheet);
    // These two lines draw the crease of the folded corner as an L from the top edge down to the
    // cut.
    p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
}

void drawLines(QPainter& p, bool selected)
{
    // Three text lines at y 6.5, 8.5 and 10.5 from x 4.5 to 10.5, inside the sheet's 2.5 to 12.5;
    // the badges drawn later cover their lower right ends.
    p.setPen(QPen(selected ? QColor(0x1f, 0x3f, 0x8f) : QColor(0x80, 0x90, 0xb0), 1.0));
    for (double y : {6.5, 8.5, 10.5})
        p.drawLine(QPointF(4.5, y), QPointF(10.5, y));
}

// A round badge at the bottom right that tells the state.
void drawBadge(QPainter& p, const QColor& colour)
{
    // Centre (11.5, 11.5) and radius 4.2 reach from 7.3 to 15.7, so the badge stays inside the
    // grid; the white rim separates it from the sheet beneath.
    p.setPen(QPen(Qt::white, 1.0));
    p.setBrush(colour);
    p.drawEllipse(QPointF(11.5, 11.5), 4.2, 4.2);
}

// A white tick on a green badge: accepted, or a session that has finished.
void drawTick(QPainter& p)
{
    drawBadge(p, QColor(0x20, 0xa0, 0x30));
    // A thicker 1.5 pen for the tick, drawn over the badge from left through the low point at
    // (11.0, 13.0) up to the right.
    p.setPen(QPen(Qt::white, 1.5));
    p.drawPolyline(QPolygonF({QPointF(9.5, 11.5), QPointF(11.0, 13.0), QPointF(13.5, 10.0)}));
}

void drawImage(QPainter& p, NodeImage image, bool selected)
{
    // Set once here for every helper, since they all draw with this painter.
    p.setRenderHint(QPainter::Antialiasing);
    // Firma and Status return early, so neither draws the sheet.
    if (image == NodeImage::Firma) {
        // A building with a flat roof and rows of windows.
        p.setPen(QPen(QColor(0x30, 0x40, 0x60), 1.0));
        p.setBrush(selected ? QColor(0x8f, 0xb4, 0xf0) : QColor(0xb8, 0xc4, 0xd8));
        p.drawRect(QRectF(2.5, 3.5, 11, 11));
        p.setBrush(QColor(0x30, 0x40, 0x60));
        // The roof strip is 13 wide over walls 11 wide, overhanging by one unit on each side.
        p.drawRect(QRectF(1.5, 2.0, 13, 1.5));
        p.setPen(Qt::NoPen);
        p.setBrush(selected ? QColor(Qt::white) : QColor(0xf0, 0xd0, 0x60));
        // Six windows in two rows of three, white when selected so they show on the blue walls.
        for (double y : {5.0, 8.0})
            for (double x : {4.0, 7.0, 10.0})
                p.drawRect(QRectF(x, y, 2, 2));
        p.setBrush(QColor(0x30, 0x40, 0x60));
        // The door, in the roof's colour, sits between the window columns at the bottom.
        p.drawRect(QRectF(7.0, 11.0, 2, 3.5));
        return;
    }
    if (image == NodeImage::Status) {
        // An envelope with a green tick: a session has finished.
        p.setPen(QPen(QColor(0x80, 0x60, 0x10), 1.0));
        p.setBrush(QColor(0xff, 0xe0, 0x80));
        // The envelope's body; the two lines below form the flap meeting at (6.5, 8.5), and the
        // tick badge is drawn over its lower right.
        p.drawRect(QRectF(0.5, 3.5, 12, 9));
        p.drawLine(QPointF(0.5, 3.5), QPointF(6.5, 8.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(6.5, 8.5));
        drawTick(p);
        return;
    }
    // Every image other than Firma and Status arrives here; FileEmpty gets only the dashed sheet
    // and stops, with no lines or mark.
    drawSheet(p, selected, image == NodeImage::FileEmpty);
    if (image == NodeImage::FileEmpty)
        return;
    drawLines(p, selected);
    // The state mark comes last, over the lines; an image with no case here keeps just the sheet
    // and lines.
    switch (image) {
    case NodeImage::FileNew:
        // A pencil: the file is being edited.
        p.setPen(QPen(QColor(0xd0, 0x70, 0x10), 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8.5, 14.0), QPointF(14.5, 8.0));
        break;
    case NodeImage::FileSaved:
        // Blue badge with two white rectangles, one above the other.
        drawBadge(p, QColor(0x30, 0x60, 0xc0));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9.8, 9.3, 3.4, 2.0));
        p.drawRect(QRectF(10.3, 12.3, 2.4, 1.6));
        break;
    case NodeImage::FileCommunication:
        // Teal badge with two white arrows: the upper one points right (barb at 14.0, 10.3), the
        // lower one points left (barb at 9.0, 12.8).
        drawBadge(p, QColor(0x10, 0x90, 0xa0));
        p.setPen(QPen(Qt::white, 1.2));
        p.drawLine(QPointF(9.0, 10.3), QPointF(14.0, 10.3));
        p.drawLine(QPointF(12.5, 9.0), QPointF(14.0, 10.3));
        p.drawLine(QPointF(9.0, 12.8), QPointF(14.0, 12.8));
        p.drawLine(QPointF(9.0, 12.8), QPointF(10.5, 14.1));
        break;
    case NodeImage::FileSent:
        // A clock: sent, the confirmation is awaited.
        drawBadge(p, QColor(0xe0, 0x90, 0x10));
        // Two hands from the badge centre, one straight up to 8.8 and one to the lower right.
        p.setPen(QPen(Qt::white, 1.2));
        p.drawLine(QPointF(11.5, 11.5), QPointF(11.5, 8.8));
        p.drawLine(QPointF(11.5, 11.5), QPointF(13.5, 12.5));
        break;
    case NodeImage::FileAccepted:
        drawTick(p);
        break;
    case NodeImage::FileRefused:
        // Red badge with a white cross drawn as its two diagonals.
        drawBadge(p, QColor(0xd0, 0x20, 0x20));
        p.setPen(QPen(Qt::white, 1.5));
        p.drawLine(QPointF(9.8, 9.8), QPointF(13.2, 13.2));
        p.drawLine(QPointF(13.2, 9.8), QPointF(9.8, 13.2));
        break;
    default:
        break;
    }
}

} // namespace

// The transparent fill leaves everything outside the drawing see-through; with size 32 the scale
// is 2, so a 4.2 badge radius becomes 8.4 pixels.
QPixmap NodeIcons::pixmap(NodeImage image, int size, bool selected)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.scale(size / 16.0, size / 16.0);
    drawImage(painter, image, selected);
    return pixmap;
}

// Keyed by the enum's integer value; the first call for an image draws its four pixmaps, and every
// later call returns the stored icon without drawing.
QIcon NodeIcons::icon(NodeImage image)
{
    static QHash<int, QIcon> cache;
    const auto it = cache.constFind(int(image));
    if (it != cache.constEnd())
        return *it;
    QIcon icon;
    // Both sizes go in so Qt can pick the nearer one, and the Selected-mode pixmaps are the ones
    // views show for selected items.
    for (int size : {16, 32}) {
        icon.addPixmap(pixmap(image, size, false), QIcon::Normal);
        icon.addPixmap(pixmap(image, size, true), QIcon::Selected);
    }
    cache.insert(int(image), icon);
    return icon;
}

} // namespace orvina
