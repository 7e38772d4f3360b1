#include "platform/ErrorReport.h"

#include "platform/Interaction.h"
#include "platform/StartupLog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace orvina {

namespace {

const QString kUnknownError = QStringLiteral("Neznámá chyba.");

ErrorTextHook& hook()
{
    static ErrorTextHook instance;
    return instance;
}

void show(const QString& text)
{
    // Boxes are shown on the main thread only.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [text] { show(text); }, Qt::QueuedConnection);
        return;
    }
    logEntry(QStringLiteral("Exception"), text);
    // A handler that fails again while its box is open (a paint event, say) would stack boxes
    // without end: the repeats are only logged.
    static bool showing = false;
    if (showing) {
        qWarning("%s", qUtf8Printable(text));
        return;
    }
    showing = true;
    try {
        interaction().error(text);
    } catch (const std::exception& error) {
        // No box can be shown (none installed, or the box itself failed): the text goes to the console.
        qWarning("%s (%s)", qUtf8Printable(text), error.what());
    }
    showing = false;
}

} // namespace

void setErrorTextHook(ErrorTextHook instance)
{
    hook() = std::move(instance);
}

QString errorText(const std::exception& error)
{
    if (hook())
        if (const std::optional<QString> text = hook()(error))
            return *text;
    return QString::fromUtf8(error.what());
}

void reportError(const std::exception& error)
{
    show(errorText(error));
}

void reportCurrentException()
{
    try {
        throw;
    } catch (const std::exception& error) {
        reportError(error);
    } catch (...) {
        show(kUnknownError);
    }
}

bool runGuarded(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

} // namespace orvina
