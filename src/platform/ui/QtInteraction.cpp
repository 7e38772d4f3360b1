/*
 * Implements the Interaction dialogs with modal Qt widgets, each parented to the active window
 * when there is one. message builds a QMessageBox from a request with its own Czech button labels
 * and maps the clicked button back to an Answer. The file, folder and text methods wrap the static
 * QFileDialog and QInputDialog helpers and pass the request's filter through qtFileFilters. Every
 * call blocks in the dialog's own event loop until the user closes it.
 */
#include "platform/ui/QtInteraction.h"

#include "core/Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace orvina {

namespace {
QWidget* activeParent()
{
    // Returns null when none of the program's windows is active; the dialog is then top-level and
    // is centred by message itself.
    return QApplication::activeWindow();
}
} // namespace

Answer QtInteraction::message(const MessageRequest& request)
{
    QMessageBox box(activeParent());
    // When the request has no caption, the caption given to the constructor is used.
    box.setWindowTitle(request.caption.isEmpty() ? m_defaultCaption : request.caption);
    box.setText(displayText(request.text));
    switch (request.kind) {
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    // Each button is made from an answer, a label and a role; the "&" before a letter makes it the
    // Alt shortcut.
    struct Choice {
        Answer answer;
        QString label;
        QMessageBox::ButtonRole role;
    };
    QList<Choice> choices;
    switch (request.buttons) {
    case Buttons::Ok:
        choices = {{Answer::Ok, QStringLiteral("OK"), QMessageBox::AcceptRole}};
        break;
    case Buttons::OkCancel:
        choices = {{Answer::Ok, QStringLiteral("OK"), QMessageBox::AcceptRole},
                   {Answer::Cancel, QStringLiteral("Storno"), QMessageBox::RejectRole}};
        break;
    case Buttons::YesNo:
        choices = {{Answer::Yes, QStringLiteral("&Ano"), QMessageBox::YesRole},
                   {Answer::No, QStringLiteral("&Ne"), QMessageBox::NoRole}};
        break;
    case Buttons::YesNoCancel:
        choices = {{Answer::Yes, QStringLiteral("&Ano"), QMessageBox::YesRole},
                   {Answer::No, QStringLiteral("&Ne"), QMessageBox::NoRole},
                   {Answer::Cancel, QStringLiteral("Storno"), QMessageBox::RejectRole}};
        break;
    }
    QList<QPair<QAbstractButton*, Answer>> buttons;
    for (const Choice& choice : choices) {
        QPushButton* button = box.addButton(choice.label, choice.role);
        buttons.append({button, choice.answer});
        // If defaultAnswer matches none of the buttons, no default is set here and QMessageBox
        // picks its own.
        if (choice.answer == request.defaultAnswer)
            box.setDefaultButton(button);
        // Escape goes to the Storno button when there is one, to the only button of Ok, and to
        // "Ne" for YesNo, which has no reject role.
        if (choice.role == QMessageBox::RejectRole || choices.size() == 1 ||
            (request.buttons == Buttons::YesNo && choice.answer == Answer::No))
            box.setEscapeButton(button);
    }
    if (!request.checkBoxText.isEmpty()) {
        auto* checkBox = new QCheckBox(request.checkBoxText, &box);
        // checkBoxChecked is both input and output: it sets the starting state and receives the
        // final one at 441.
        if (request.checkBoxChecked)
            checkBox->setChecked(*request.checkBoxChecked);
        box.setCheckBox(checkBox);
    }
    // Without a parent the box is moved so that its centre meets the centre of the primary
    // screen's available area.
    if (!box.parentWidget()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            box.move(screen->availableGeometry().center() - box.rect().center());
    }
    box.exec();
    if (request.checkBoxChecked && box.checkBox())
        *request.checkBoxChecked = box.checkBox()->isChecked();
    for (const auto& [button, answer] : buttons)
        if (box.clickedButton() == button)
            return answer;
    // If no listed button was clicked (for example the title bar's close), a single-button box
    // answers Ok and any other box answers Cancel.
    return request.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

QString QtInteraction::chooseOpenFile(const FileRequest& request)
{
    // ";;" is the separator QFileDialog expects between filters; an empty string means the user
    // cancelled.
    return QFileDialog::getOpenFileName(activeParent(), request.caption, request.folder,
                                        qtFileFilters(request.filter).join(QStringLiteral(";;")));
}

QStringList QtInteraction::chooseOpenFiles(const FileRequest& request)
{
    return QFileDialog::getOpenFileNames(activeParent(), request.caption, request.folder,
                                         qtFileFilters(request.filter).join(QStringLiteral(";;")));
}

QString QtInteraction::chooseSaveFile(const FileRequest& request)
{
    // With a file name the dialog starts at folder/fileName, e.g. "C:/data" and "a.xml" give
    // "C:/data/a.xml"; without one it starts at the folder.
    const QString start =
        request.fileName.isEmpty() ? request.folder : request.folder + QLatin1Char('/') + request.fileName;
    return QFileDialog::getSaveFileName(activeParent(), request.caption, start,
                                        qtFileFilters(request.filter).join(QStringLiteral(";;")));
}

QString QtInteraction::chooseFolder(const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(activeParent(), caption, folder);
}

std::optional<QString> QtInteraction::askText(const QString& caption, const QString& label, const QString& initial,
                                              bool password)
{
    bool ok = false;
    const QString text = QInputDialog::getText(activeParent(), caption, displayText(label),
                                               password ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    // A cancelled dialog gives nullopt, so callers can tell it apart from text the user left
    // empty.
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace orvina
