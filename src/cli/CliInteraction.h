#pragma once
#include "platform/Interaction.h"

#include <QTextStream>
#include <deque>

namespace orvina::cli {

// Nothing asks: messages go to stderr, a question takes its default answer (yes with --yes) and
// says so, choosers cancel, and a password prompt takes the one password handed over for it.
class CliInteraction : public Interaction {
public:
    explicit CliInteraction(QTextStream& err) : m_err(err) {}

    void setAnswerYes(bool yes) { m_yes = yes; }
    // The answer of the next password prompt; a second prompt (after a wrong password) cancels.
    void offerPassword(const QString& password)
    {
        m_passwords.push_back(password);
        m_passwordOffered = true;
    }

    Answer message(const MessageRequest& request) override;
    QString chooseOpenFile(const FileRequest&) override { return {}; }
    QString chooseSaveFile(const FileRequest&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> askText(const QString& caption, const QString& label, const QString& initial,
                                   bool password) override;

    // "\r" and "\r\n" of the program's texts as plain line ends.
    static QString plain(const QString& text);

private:
    QTextStream& m_err;
    bool m_yes = false;
    std::deque<QString> m_passwords;
    bool m_passwordOffered = false;
};

} // namespace orvina::cli
