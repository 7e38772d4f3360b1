/*
 * Draws the pictures of the ELDP and PRODHL agency forms from their layouts and packs a picture
 * for storage. Each paint function fills a white page, shades its sections, draws heading bands
 * and fixed captions, then a box with its caption for each printed field of the layout, and a
 * frame last. The helpers share an Inks palette chosen by PictureInk. render runs a paint function
 * on an image sized from the layout's picture and scale, and for black and white reduces it to one
 * bit per pixel. packFormPicture stores a picture as zlib-compressed BMP bytes.
 */
#include "forms/FormPicture.h"

#include "core/Zlib.h"

#include <QBuffer>
#include <QPainter>

namespace orvina {

namespace {

// The five colours every helper draws with: rules and outlines, band fill, band text, caption text
// and section shading.
struct Inks {
    QColor line, band, bandText, text, shade;
};

Inks inksFor(PictureInk ink)
{
    // On paper without colour the headings are black text over a rule: white text on black
    // loses its thin strokes at one bit per pixel.
    if (ink == PictureInk::BlackAndWhite)
        return {Qt::black, Qt::white, Qt::black, Qt::black, Qt::white};
    // The colour set keeps white text on the band fill; only the black and white set makes shading
    // white, so sections drop out there.
    return {QColor(0x1f, 0x5e, 0x8c), QColor(0x1f, 0x5e, 0x8c), Qt::white, QColor(0x12, 0x3a, 0x57),
            QColor(0xe6, 0xef, 0xf7)};
}

// Sizes are in pixels, so text keeps its place on the picture; render's painter scale enlarges it
// together with the boxes.
QFont pixelFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// A heading strip 13 pixels high, inset 6 pixels on both sides, with a 2-pixel rule in the line
// ink along its bottom. The default width is the ELDP picture's, so other forms pass their own.
void band(QPainter& p, const Inks& inks, int top, const QString& text, int pictureWidth = 827)
{
    const QRect area(6, top, pictureWidth - 12, 13);
    p.fillRect(area, inks.band);
    p.fillRect(QRect(area.left(), area.bottom() - 1, area.width(), 2), inks.line);
    p.setPen(inks.bandText);
    p.setFont(pixelFont(9, true));
    p.drawText(area.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void caption(QPainter& p, const Inks& inks, const QRect& area, const QString& text,
             Qt::Alignment align = Qt::AlignLeft | Qt::AlignBottom, int pixels = 8)
{
    p.setPen(inks.text);
    p.setFont(pixelFont(pixels));
    // Word wrapping breaks long captions inside their rectangle instead of letting them run past
    // it.
    p.drawText(area, align | Qt::TextWordWrap, text);
}

void box(QPainter& p, const Inks& inks, const QRect& r)
{
    // The white fill clears the section shading under the box. The half-pixel shift, with
    // antialiasing off, puts the 1-pixel outline on the box's own edge pixels.
    p.fillRect(r, Qt::white);
    p.setPen(QPen(inks.line, 1));
    p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
}

void paintHeader(QPainter& p, const Inks& inks)
{
    p.setPen(inks.text);
    p.setFont(pixelFont(14, true));
    p.drawText(QRect(14, 6, 340, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("EVIDENČNÍ LIST"));
    p.drawText(QRect(14, 24, 340, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("DŮCHODOVÉHO POJIŠTĚNÍ"));
    caption(p, inks, QRect(14, 44, 340, 14), QStringLiteral("Česká správa sociálního zabezpečení"),
            Qt::AlignLeft | Qt::AlignVCenter, 9);
}

void paintPeriodHeader(QPainter& p, const Inks& inks, const FormLayout& layout)
{
    // Column captions sit in the strip above the first period row. Each is as wide as the named
    // row-1 field plus 6 pixels on both sides, so a caption wider than its box still centres over
    // it. byName's result is dereferenced directly, so these names must exist in the layout.
    const int top = 196, bottom = 212;
    auto over = [&](const QString& name, const QString& text) {
        const QRect r = layout.byName(name)->rect;
        caption(p, inks, QRect(r.left() - 6, top - 2, r.width() + 12, bottom - top + 2), text,
                Qt::AlignHCenter | Qt::AlignBottom, 7);
    };
    over(QStringLiteral("Edit21Kod"), QStringLiteral("Kód"));
    over(QStringLiteral("Edit21Od"), QStringLiteral("Od"));
    over(QStringLiteral("Edit21Do"), QStringLiteral("Do"));
    over(QStringLiteral("Edit21Dny"), QStringLiteral("Dny"));
    over(QStringLiteral("Edit21VylDoby"), QStringLiteral("Vyloučené doby"));
    over(QStringLiteral("Edit21VymZakl"), QStringLiteral("Vyměřovací základ v Kč"));
    over(QStringLiteral("Edit21DobyOd"), QStringLiteral("Doby od"));
    over(QStringLiteral("Edit21Zn"), QStringLiteral("Z"));
    // The heading spans from month 1's left edge to month 13's right edge; the + 1 is needed
    // because QRect::right() is inclusive.
    const QRect first = layout.byName(eldpMonthField(1, 1))->rect;
    const QRect last = layout.byName(eldpMonthField(1, 13))->rect;
    caption(p, inks, QRect(first.left(), top - 1, last.right() - first.left() + 1, 9), QStringLiteral("Měsíce"),
            Qt::AlignHCenter | Qt::AlignTop, 7);
    for (int month = 1; month <= 13; ++month) {
        const QRect r = layout.byName(eldpMonthField(1, month))->rect;
        // Each month number gets a 17-pixel column centred on its box, below the heading.
        caption(p, inks, QRect(r.center().x() - 8, top + 8, 17, bottom - top - 8), QString::number(month),
                Qt::AlignHCenter | Qt::AlignBottom, 7);
    }
    // Thin rules between the period rows, as on the paper form.
    p.setPen(QPen(inks.shade.darker(115), 1));
    // The rule colour in black and white is white darkened by 115, a grey of about 221, which the
    // threshold of 200 in render turns white again, so these rules appear only in colour.
    for (int y : {245, 280})
        p.drawLine(6, y, 820, y);
}

void paintExclusionsAndTotals(QPainter& p, const Inks& inks, const FormLayout& layout)
{
    caption(p, inks, QRect(6, 312, 88, 28), QStringLiteral("Vyloučené doby:"), Qt::AlignLeft | Qt::AlignVCenter, 8);
    const QRect totals = layout.byName(QStringLiteral("Edit2SVylDoby"))->rect;
    // The caption sits 12 pixels above the totals box.
    caption(p, inks, QRect(totals.left(), totals.top() - 12, 80, 10), QStringLiteral("Úhrnem"),
            Qt::AlignLeft | Qt::AlignBottom, 7);
    p.setPen(QPen(inks.line, 1));
    p.drawLine(590, 314, 770, 314);
}

// Each box with its caption above it (a radio mark's to its right).
void paintBoxes(QPainter& p, const Inks& inks, const FormLayout& layout)
{
    for (const FormField& f : layout.fields) {
        // Unprinted fields and labels get neither a box nor a caption.
        if (!f.printed || f.kind == FieldKind::Label)
            continue;
        box(p, inks, f.rect);
        if (f.caption.isEmpty())
            continue;
        // Radio marks take a 48-pixel caption to their right. Period-row fields (row set) get a
        // 7-pixel caption 11 pixels above the box; other fields get an 8-pixel caption 12 pixels
        // above. Both captions are 12 pixels wider than the box.
        if (f.kind == FieldKind::RadioMark)
            caption(p, inks, QRect(f.rect.right() + 4, f.rect.top(), 48, f.rect.height()), f.caption,
                    Qt::AlignLeft | Qt::AlignVCenter);
        else if (f.row == 0)
            caption(p, inks, QRect(f.rect.left(), f.rect.top() - 12, f.rect.width() + 12, 11), f.caption);
        else
            caption(p, inks, QRect(f.rect.left(), f.rect.top() - 11, f.rect.width() + 12, 10), f.caption,
                    Qt::AlignLeft | Qt::AlignBottom, 7);
    }
}

void frame(QPainter& p, const Inks& inks, const FormLayout& layout)
{
    p.setPen(QPen(inks.line, 1));
    // The 2.5-pixel inset puts the 1-pixel frame two pixels inside each edge of the picture.
    p.drawRect(QRectF(QRect(QPoint(0, 0), layout.pictureSize)).adjusted(2.5, 2.5, -2.5, -2.5));
}

// Colour pictures as drawn; 1-bit ones by a light threshold, since small captions have strokes
// thinner than a pixel.
QImage render(const FormLayout& layout, PictureInk ink, qreal scale, void (*paint)(QPainter&, PictureInk))
{
    // The painter is scaled by the same factor, so paint functions work in picture pixels.
    // Example: 827 x 569 at scale 2 gives 1654 x 1138.
    QImage image(layout.pictureSize * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it is ended before the pixels are read.
        QPainter painter(&image);
        painter.scale(scale, scale);
        paint(painter, ink);
    }
    if (ink == PictureInk::Colour)
        return image;
    // Colour index 0 is white and 1 is black. A pixel turns black when its grey level is under
    // 200, so the grey antialiased edges of thin text become black and the strokes survive.
    // Example: grey 150 becomes black, 230 becomes white.
    QImage mono(image.size(), QImage::Format_Mono);
    mono.setColorCount(2);
    mono.setColor(0, QColor(Qt::white).rgb());
    mono.setColor(1, QColor(Qt::black).rgb());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            mono.setPixel(x, y, qGray(image.pixel(x, y)) < 200 ? 1 : 0);
    return mono;
}

void paintFooter(QPainter& p, const Inks& inks)
{
    // Two outlined boxes at the bottom of the sheet, for the preparer's note and the employer's
    // stamp.
    const QRect note(15, 478, 250, 70);
    const QRect stamp(536, 478, 275, 70);
    for (const QRect& r : {note, stamp}) {
        p.setPen(QPen(inks.line, 1));
        p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    caption(p, inks, note.adjusted(4, 2, -4, 0), QStringLiteral("Vyhotovil (jméno, telefon)"),
            Qt::AlignLeft | Qt::AlignTop, 8);
    caption(p, inks, stamp.adjusted(4, 2, -4, 0), QStringLiteral("Podpis a razítko zaměstnavatele"),
            Qt::AlignLeft | Qt::AlignTop, 8);
}

} // namespace

void paintEldpForm(QPainter& p, PictureInk ink)
{
    const FormLayout& layout = eldpLayout();
    const Inks inks = inksFor(ink);
    // save and restore leave the caller's painter state unchanged. Lines are drawn without
    // antialiasing so they stay one pixel sharp, while text stays antialiased.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRect(QPoint(0, 0), layout.pictureSize), Qt::white);
    // Shaded sections behind the boxes.
    p.fillRect(QRect(6, 77, 815, 110), inks.shade);
    p.fillRect(QRect(6, 194, 815, 148), inks.shade);
    p.fillRect(QRect(6, 357, 815, 112), inks.shade);
    paintHeader(p, inks);
    band(p, inks, 64, QStringLiteral("1. Údaje o pojištěnci"));
    band(p, inks, 181, QStringLiteral("2. Údaje o době pojištění a vyměřovacích základech"));
    band(p, inks, 344, QStringLiteral("3. Údaje o zaměstnavateli"));
    paintPeriodHeader(p, inks, layout);
    paintExclusionsAndTotals(p, inks, layout);
    paintBoxes(p, inks, layout);
    paintFooter(p, inks);
    frame(p, inks, layout);
    p.restore();
}

QImage renderEldpForm(PictureInk ink, qreal scale)
{
    return render(eldpLayout(), ink, scale, paintEldpForm);
}

void paintProdhlForm(QPainter& p, PictureInk ink)
{
    const FormLayout& layout = prodhlLayout();
    const Inks inks = inksFor(ink);
    const int width = layout.pictureSize.width();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRect(QPoint(0, 0), layout.pictureSize), Qt::white);
    // The sections of the official form: band top, shaded height below it, heading.
    const struct {
        int top, height;
        const char* heading;
    } sections[] = {
        {96, 232, "1. Údaje o pojištěnci"},
        {347, 90, "2. Adresa pobytu na území České republiky"},
        {455, 162, "3. Údaje o zaměstnavateli"},
        {633, 56, "4. Údaje o výdělečné činnosti"},
        {705, 56, "5. Údaje o důchodu"},
        {778, 162, "6. Cizozemský nositel pojištění"},
        {959, 52, "7. Příslušná okresní správa sociálního zabezpečení"},
        {1030, 130, "8. Vyhotovení"},
    };
    // Each shade begins 13 pixels below its band's top, where the band ends, and runs for height
    // minus 13. Example: section 1's band covers y 96–108 and its shade covers y 109–327.
    for (const auto& s : sections)
        p.fillRect(QRect(6, s.top + 13, width - 12, s.height - 13), inks.shade);
    p.setPen(inks.text);
    p.setFont(pixelFont(13, true));
    p.drawText(QRect(14, 8, 280, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PŘIHLÁŠKA"));
    p.drawText(QRect(14, 26, 280, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("K NEMOCENSKÉMU POJIŠTĚNÍ"));
    p.drawText(QRect(14, 44, 280, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("– ODHLÁŠKA"));
    caption(p, inks, QRect(14, 64, 280, 14), QStringLiteral("Česká správa sociálního zabezpečení"),
            Qt::AlignLeft | Qt::AlignVCenter, 9);
    caption(p, inks, QRect(333, 40, 240, 12), QStringLiteral("Druh akce (označte X)"), Qt::AlignLeft | Qt::AlignTop);
    // Bands are drawn after all shading. The headings are UTF-8 literals, hence fromUtf8.
    for (const auto& s : sections)
        band(p, inks, s.top, QString::fromUtf8(s.heading), width);
    paintBoxes(p, inks, layout);
    // The stamp box is drawn after the field boxes, so its outline lies over them.
    const QRect stamp(500, 1046, 333, 108);
    p.setPen(QPen(inks.line, 1));
    p.drawRect(QRectF(stamp).adjusted(0.5, 0.5, -0.5, -0.5));
    caption(p, inks, stamp.adjusted(4, 2, -4, 0), QStringLiteral("Podpis a razítko zaměstnavatele"),
            Qt::AlignLeft | Qt::AlignTop);
    frame(p, inks, layout);
    p.restore();
}

QImage renderProdhlForm(PictureInk ink, qreal scale)
{
    return render(prodhlLayout(), ink, scale, paintProdhlForm);
}

QByteArray packFormPicture(const QImage& picture)
{
    // The picture is encoded as BMP into memory and those bytes are zlib-compressed, so a reader
    // must first decompress and then decode the BMP.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return zlibCompress(bmp);
}

} // namespace orvina
