// Draws the form pictures of the resource bundle from the forms' field tables:
//   orvina-formpictures <output folder>
// writes ELDP_FORM.zbmp, PRODHL_FORM.zbmp (colour) and ELDP_FORM_BW.zbmp, PRODHL_FORM_BW.zbmp (1-bit), each a BMP in a
// zlib stream.
#include "forms/FormPicture.h"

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
    return ok ? 0 : 1;
}
