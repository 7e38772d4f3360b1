#include "platform/ScriptedInteraction.h"

namespace orvina {

Answer ScriptedInteraction::message(const MessageRequest& request)
{
    m_shown.append({QStringLiteral("message"), request, request.caption});
    if (request.checkBoxChecked && !request.checkBoxText.isEmpty() && !m_checkBoxes.empty()) {
        *request.checkBoxChecked = m_checkBoxes.front();
        m_checkBoxes.pop_front();
    }
    if (m_answers.empty())
        return request.defaultAnswer;
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QString ScriptedInteraction::chooseOpenFile(const FileRequest& request)
{
    m_shown.append({QStringLiteral("open"), {}, request.caption});
    if (m_files.empty())
        return {};
    const QString file = m_files.front().section(QLatin1Char('\n'), 0, 0);
    m_files.pop_front();
    return file;
}

QStringList ScriptedInteraction::chooseOpenFiles(const FileRequest& request)
{
    m_shown.append({QStringLiteral("open-many"), {}, request.caption});
    if (m_files.empty())
        return {};
    const QString files = m_files.front();
    m_files.pop_front();
    return files.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ScriptedInteraction::chooseSaveFile(const FileRequest& request)
{
    m_shown.append({QStringLiteral("save"), {}, request.caption});
    if (m_files.empty())
        return {};
    const QString file = m_files.front().section(QLatin1Char('\n'), 0, 0);
    m_files.pop_front();
    return file;
}

QString ScriptedInteraction::chooseFolder(const QString& caption, const QString&)
{
    m_shown.append({QStringLiteral("folder"), {}, caption});
    if (m_files.empty())
        return {};
    QString folder = m_files.front();
    m_files.pop_front();
    return folder;
}

std::optional<QString> ScriptedInteraction::askText(const QString& caption, const QString&, const QString&, bool)
{
    m_shown.append({QStringLiteral("text"), {}, caption});
    if (m_texts.empty())
        return std::nullopt;
    const auto [answered, text] = m_texts.front();
    m_texts.pop_front();
    if (!answered)
        return std::nullopt;
    return text;
}

QList<MessageRequest> ScriptedInteraction::messages() const
{
    QList<MessageRequest> result;
    for (const Shown& shown : m_shown)
        if (shown.what == QStringLiteral("message"))
            result.append(shown.request);
    return result;
}

QString ScriptedInteraction::lastMessageText() const
{
    const auto all = messages();
    return all.isEmpty() ? QString() : all.last().text;
}

void ScriptedInteraction::clear()
{
    m_answers.clear();
    m_files.clear();
    m_texts.clear();
    m_checkBoxes.clear();
    m_shown.clear();
}

ScopedScriptedInteraction::ScopedScriptedInteraction()
{
    setInteraction(this);
}
ScopedScriptedInteraction::~ScopedScriptedInteraction()
{
    setInteraction(nullptr);
}

} // namespace orvina
