// Draws the form pictures of the resource bundle from the forms' field tables:
//   orvina-formpictures <output folder>
// writes ELDP_FORM.zbmp, PRODHL_FORM.zbmp (colour) and ELDP_FORM_BW.zbmp, PRODHL_FORM_BW.zbmp (1-bit), each a BMP in a
// zlib stream, and the print dialog's previews ELDP_A4, ELDP_A4X2, ELDP_A5, PRODHL_A4 + E (boxes only), G (grey
// picture, for printers of one colour) or 0 (colour picture) as PNG.
#include "forms/FormPicture.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

using namespace orvina;

namespace {

bool write(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Fonts need a GUI application, but the build machine has no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvina-formpictures <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    const struct {
        const char* name;
        QImage (*render)(PictureInk, qreal);
    } forms[] = {{"ELDP_FORM", renderEldpForm}, {"PRODHL_FORM", renderProdhlForm}};
    bool ok = true;
    for (const auto& form : forms) {
        const QString name = QString::fromLatin1(form.name);
        ok = ok &&
             write(out.filePath(name + QStringLiteral(".zbmp")), packFormPicture(form.render(PictureInk::Colour, 1.0)));
        ok = ok && write(out.filePath(name + QStringLiteral("_BW.zbmp")),
                         packFormPicture(form.render(PictureInk::BlackAndWhite, 1.0)));
    }
    const struct {
        const char* name;
        const FormLayout& layout;
        QImage picture;
        PreviewPage page;
    } previews[] = {{"ELDP_A4", eldpLayout(), renderEldpForm(PictureInk::Colour, 1.0), PreviewPage::A4},
                    {"ELDP_A4X2", eldpLayout(), renderEldpForm(PictureInk::Colour, 1.0), PreviewPage::A4x2},
                    {"ELDP_A5", eldpLayout(), renderEldpForm(PictureInk::Colour, 1.0), PreviewPage::A5},
                    {"PRODHL_A4", prodhlLayout(), renderProdhlForm(PictureInk::Colour, 1.0), PreviewPage::A4}};
    for (const auto& preview : previews) {
        const QString name = QString::fromLatin1(preview.name);
        const QImage grey = preview.picture.convertToFormat(QImage::Format_Grayscale8);
        const QList<std::pair<QString, QImage>> kinds = {
            {QStringLiteral("E"), QImage()}, {QStringLiteral("G"), grey}, {QStringLiteral("0"), preview.picture}};
        for (const auto& [suffix, picture] : kinds) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            renderPrintPreview(preview.layout, picture, preview.page).save(&buffer, "PNG");
            ok = ok && write(out.filePath(name + suffix + QStringLiteral(".png")), png);
        }
    }
    return ok ? 0 : 1;
}
