#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace orvina {

// Every question, message and file chooser of the logic goes through this seam: the application
// shows Qt dialogs, tests answer from a script.
enum class MessageKind { Error, Warning, Information, Confirmation };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct MessageRequest {
    MessageKind kind = MessageKind::Information;
    QString text;    // may hold "\r" and "\r\n" line breaks
    QString caption; // empty: the product title
    Buttons buttons = Buttons::Ok;
    Answer defaultAnswer = Answer::Ok;
    // An optional check box under the text ("Do not ask again"); its state is written back.
    QString checkBoxText;
    bool* checkBoxChecked = nullptr;
};

struct FileRequest {
    QString caption;
    QString folder;
    QString filter; // "Description (*.a;*.b)|*.a;*.b|..." as the program writes filters
    QString fileName;
};

class Interaction {
public:
    virtual ~Interaction() = default;

    virtual Answer message(const MessageRequest& request) = 0;
    virtual QString chooseOpenFile(const FileRequest& request) = 0; // empty: cancelled
    // Several files at once; empty: cancelled. Without a chooser of its own, one file.
    virtual QStringList chooseOpenFiles(const FileRequest& request);
    virtual QString chooseSaveFile(const FileRequest& request) = 0; // empty: cancelled
    virtual QString chooseFolder(const QString& caption, const QString& folder) = 0;
    // A line of text (or a password, never echoed); nullopt: cancelled.
    virtual std::optional<QString> askText(const QString& caption, const QString& label, const QString& initial,
                                           bool password) = 0;

    // Short forms.
    void error(const QString& text, const QString& caption = {});
    void warning(const QString& text, const QString& caption = {});
    void information(const QString& text, const QString& caption = {});
    bool confirm(const QString& text, const QString& caption = {}, Answer defaultAnswer = Answer::Yes);
};

// The process-wide instance; the application installs the Qt one, tests a scripted one.
Interaction& interaction();
void setInteraction(Interaction* instance);

// Converts "Name (*.a;*.b)|*.a;*.b|..." into Qt's "Name (*.a *.b);;..." filter list.
QStringList qtFileFilters(const QString& filter);

} // namespace orvina
