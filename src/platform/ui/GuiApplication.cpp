#include "platform/ui/GuiApplication.h"

#include "platform/ErrorReport.h"

#include <QLibraryInfo>
#include <QLocale>

namespace orvina {

GuiApplication::GuiApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    QLocale::setDefault(czech);
    // "qt" is the catalogue that pulls in qtbase, qtmultimedia and the other modules' texts.
    m_qtTranslationsLoaded = m_qtTexts.load(czech, QStringLiteral("qt"), QStringLiteral("_"),
                                            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (m_qtTranslationsLoaded)
        installTranslator(&m_qtTexts);
    installSoundOutput(&m_sound);
}

GuiApplication::~GuiApplication()
{
    installSoundOutput(nullptr);
}

bool GuiApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The innermost event in progress is abandoned; the window that raised it stays as it was.
        reportCurrentException();
        return false;
    }
}

} // namespace orvina
