#pragma once
#include "platform/ui/MultimediaSound.h"

#include <QApplication>
#include <QTranslator>

namespace orvina {

// The desktop program's application object (the program and the window tests share it):
// - every text of the program is Czech, so Qt's own texts (standard buttons, dialogs, context menus)
//   and the widgets' formats (month and day names, weeks from Monday) are Czech on any machine;
// - sounds are played with Qt Multimedia;
// - an exception escaping an event handler or a slot becomes the error box, and the loop goes on.
class GuiApplication : public QApplication {
    Q_OBJECT
public:
    GuiApplication(int& argc, char** argv);
    ~GuiApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
    bool qtTranslationsLoaded() const { return m_qtTranslationsLoaded; }

private:
    QTranslator m_qtTexts;
    MultimediaSound m_sound;
    bool m_qtTranslationsLoaded = false;
};

} // namespace orvina
