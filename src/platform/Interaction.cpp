/*
 * Holds the process-wide Interaction pointer and the helpers built on its virtual message call.
 * interaction() throws std::logic_error when nothing is installed, so callers can catch that. Each
 * short form builds a MessageRequest with fixed buttons, and qtFileFilters converts pipe-separated
 * filters into Qt's form.
 */
#include "platform/Interaction.h"

#include <atomic>
#include <stdexcept>

namespace orvina {

QStringList Interaction::chooseOpenFiles(const FileRequest& request)
{
    const QString path = chooseOpenFile(request);
    return path.isEmpty() ? QStringList() : QStringList{path};
}

namespace {
std::atomic<Interaction*> g_interaction{nullptr};
}

Interaction& interaction()
{
    Interaction* current = g_interaction.load();
    if (!current)
        throw std::logic_error("No interaction installed");
    return *current;
}

void setInteraction(Interaction* instance)
{
    g_interaction.store(instance);
}

void Interaction::error(const QString& text, const QString& caption)
{
    message({MessageKind::Error, text, caption, Buttons::Ok, Answer::Ok});
}

void Interaction::warning(const QString& text, const QString& caption)
{
    message({MessageKind::Warning, text, caption, Buttons::Ok, Answer::Ok});
}

void Interaction::information(const QString& text, const QString& caption)
{
    message({MessageKind::Information, text, caption, Buttons::Ok, Answer::Ok});
}

bool Interaction::confirm(const QString& text, const QString& caption, Answer defaultAnswer)
{
    // Only Yes counts: No or Cancel gives false.
    return message({MessageKind::Confirmation, text, caption, Buttons::YesNo, defaultAnswer}) == Answer::Yes;
}

QStringList qtFileFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Name and patterns come in pairs, and a trailing name without patterns is dropped: "Text
    // (*.txt)|*.txt;*.csv" gives "Text (*.txt *.csv)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts.at(i);
        const QString patterns = QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        // The name's own parenthesised list is cut off so that the patterns are not listed twice.
        if (const qsizetype open = name.indexOf(QLatin1Char('(')); open >= 0)
            name = name.left(open).trimmed();
        result << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return result;
}

} // namespace orvina
