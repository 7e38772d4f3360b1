#pragma once
// The drawn agency form behind the fields: painted from the form's field table in picture pixels,
// so the same drawing serves the screen bitmap and, scaled, the printed page.
#include "forms/FormLayout.h"

#include <QByteArray>
#include <QImage>

class QPainter;

namespace orvina {

enum class PictureInk { Colour, BlackAndWhite };

// Paints the ELDP form into a painter whose coordinates are picture pixels.
void paintEldpForm(QPainter& painter, PictureInk ink);
// The picture: 827 x 569 at scale 1 (the screen's), drawn afresh at a larger scale for paper.
QImage renderEldpForm(PictureInk ink, qreal scale = 1.0);
// The PRODHL form: 850 x 1197 at scale 1.
void paintProdhlForm(QPainter& painter, PictureInk ink);
QImage renderProdhlForm(PictureInk ink, qreal scale = 1.0);
// What the bundle stores: the picture as BMP in a zlib stream.
QByteArray packFormPicture(const QImage& picture);

} // namespace orvina
