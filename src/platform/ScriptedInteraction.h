#pragma once
#include "platform/Interaction.h"

#include <QList>
#include <deque>
#include <variant>

namespace orvina {

// Answers questions from a queue prepared by a test and records everything that was shown.
// An empty queue answers with the request's default (messages) or cancels (choosers).
class ScriptedInteraction : public Interaction {
public:
    struct Shown {
        QString what; // "message", "open", "save", "folder", "text"
        MessageRequest request;
        QString caption; // for choosers and text prompts
    };

    void pushAnswer(Answer answer) { m_answers.push_back(answer); }
    void pushFile(const QString& path) { m_files.push_back(path); }
    // The answer of the next chooser of several files (a single chooser takes the first).
    void pushFiles(const QStringList& paths) { m_files.push_back(paths.join(QLatin1Char('\n'))); }
    void pushText(const QString& text) { m_texts.emplace_back(true, text); }
    void pushCancel() { m_texts.emplace_back(false, QString()); }
    // The state the next message's check box is left in.
    void pushCheckBox(bool checked) { m_checkBoxes.push_back(checked); }

    Answer message(const MessageRequest& request) override;
    QString chooseOpenFile(const FileRequest& request) override;
    QStringList chooseOpenFiles(const FileRequest& request) override;
    QString chooseSaveFile(const FileRequest& request) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    std::optional<QString> askText(const QString& caption, const QString& label, const QString& initial,
                                   bool password) override;

    const QList<Shown>& shown() const { return m_shown; }
    QList<MessageRequest> messages() const;
    QString lastMessageText() const;
    void clear();

private:
    std::deque<Answer> m_answers;
    std::deque<QString> m_files;
    std::deque<std::pair<bool, QString>> m_texts;
    std::deque<bool> m_checkBoxes; // false: the prompt is cancelled
    QList<Shown> m_shown;
};

// Installs a scripted interaction for the lifetime of the object.
class ScopedScriptedInteraction : public ScriptedInteraction {
public:
    ScopedScriptedInteraction();
    ~ScopedScriptedInteraction() override;
};

} // namespace orvina
