/*
 * Declares the Qt implementation of Interaction; the caption passed to the constructor titles
 * every message box whose request leaves its own caption empty.
 */
#pragma once
#include "platform/Interaction.h"

namespace orvina {

// Modal Qt dialogs with Czech buttons, centred on the screen.
class QtInteraction : public Interaction {
public:
    explicit QtInteraction(QString defaultCaption) : m_defaultCaption(std::move(defaultCaption)) {}

    Answer message(const MessageRequest& request) override;
    QString chooseOpenFile(const FileRequest& request) override;
    QStringList chooseOpenFiles(const FileRequest& request) override;
    QString chooseSaveFile(const FileRequest& request) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    std::optional<QString> askText(const QString& caption, const QString& label, const QString& initial,
                                   bool password) override;

private:
    // Used only by message, never by the file or text dialogs.
    QString m_defaultCaption;
};

} // namespace orvina
