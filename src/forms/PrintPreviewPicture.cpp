#include "forms/FormLayout.h"

#include <QPainter>

namespace orvina {

QImage renderPrintPreview(const FormLayout& layout, const QImage& picture, PreviewPage page, int pageHeight)
{
    // A4 is 210 x 297 mm, A5 landscape 210 x 148.
    const bool landscape = page == PreviewPage::A5;
    const int pageWidth = landscape ? pageHeight : pageHeight * 210 / 297;
    const int height = landscape ? pageHeight * 148 / 210 : pageHeight;
    QImage image(pageWidth, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The same mapping as the printout: the form area's base onto the page, halved in portrait.
    const double scaleX = double(pageWidth) / layout.printBase.width();
    double scaleY = double(height) / layout.printBase.height();
    if (!landscape)
        scaleY /= 2;
    const int formHeight = qRound(layout.pictureSize.height() * scaleY);
    QList<int> tops{0};
    if (page == PreviewPage::A4x2)
        tops << height - formHeight;
    for (const int top : tops) {
        painter.save();
        painter.translate(0, top);
        painter.scale(scaleX, scaleY);
        if (!picture.isNull()) {
            painter.drawImage(QRect(QPoint(0, 0), layout.pictureSize), picture);
        } else {
            // Only what is printed on the agency's paper: the contents of the boxes.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(90, 90, 90));
            for (const FormField& f : layout.fields)
                if (f.printed && f.kind != FieldKind::Label)
                    painter.drawRect(f.rect.adjusted(1, f.rect.height() / 3, -1, -f.rect.height() / 3));
        }
        painter.restore();
    }
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, pageWidth - 1, height - 1);
    return image;
}

} // namespace orvina
