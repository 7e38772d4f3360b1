#include "platform/ErrorReport.h"

#include "platform/Interaction.h"
#include "platform/StartupLog.h"

#include <QtGlobal>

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
    logEntry(QStringLiteral("Exception"), text);
    try {
        interaction().error(text);
    } catch (const std::exception& error) {
        // No box can be shown (none installed, or the box itself failed): the text goes to the console.
        qWarning("%s (%s)", qUtf8Printable(text), error.what());
    }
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
