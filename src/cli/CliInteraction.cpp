/*
 * Answers the program's dialogs without a person at the keyboard. plain flattens line ends for
 * printing. message writes each text to the error stream and picks an answer, which is the default
 * unless --yes applies. askText hands out the passwords queued by offerPassword, first in, first
 * out. A prompt that is not for a password, or a password prompt when none was ever offered, is
 * cancelled with a note. A password prompt after the offered ones are used up is cancelled
 * silently.
 */
#include "cli/CliInteraction.h"

#include "cli/Texts.h"

namespace orvina::cli {

namespace {
// Gives the word printed after a question; a value outside the four cases gives an empty string.
QString answerName(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return texts::kAnswerOk;
    case Answer::Yes:
        return texts::kAnswerYes;
    case Answer::No:
        return texts::kAnswerNo;
    case Answer::Cancel:
        return texts::kAnswerCancel;
    }
    return {};
}
} // namespace

// "\r\n" is replaced before lone "\r", so "a\r\nb" keeps a single break; the result is then
// trimmed of surrounding whitespace.
QString CliInteraction::plain(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result.trimmed();
}

Answer CliInteraction::message(const MessageRequest& request)
{
    if (request.buttons == Buttons::Ok) {
        m_err << plain(request.text) << Qt::endl;
        return Answer::Ok;
    }
    // Every button set except OkCancel counts as having Yes, so with OkCancel the --yes switch
    // cannot choose and the default answer stands.
    const bool hasYes = request.buttons != Buttons::OkCancel;
    const Answer answer = m_yes && hasYes ? Answer::Yes : request.defaultAnswer;
    // The hint to use --yes is appended only when a Yes button exists and the chosen answer is not
    // Yes.
    m_err << texts::kQuestionAnswered.arg(plain(request.text), answerName(answer),
                                          answer == Answer::Yes || !hasYes ? QString() : texts::kUseYes)
          << Qt::endl;
    return answer;
}

std::optional<QString> CliInteraction::askText(const QString& caption, const QString& label, const QString&,
                                               bool password)
{
    // Asked again after the one password given: the caller tells what went wrong.
    if (password && m_passwords.empty() && m_passwordOffered)
        return std::nullopt;
    // The note names the caption and the label, so the user sees which prompt was refused.
    if (!password || m_passwords.empty()) {
        m_err << texts::kPasswordPromptCancelled.arg(plain(caption), plain(label)) << Qt::endl;
        return std::nullopt;
    }
    const QString answer = m_passwords.front();
    m_passwords.pop_front();
    return answer;
}

} // namespace orvina::cli
