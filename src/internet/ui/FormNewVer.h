#pragma once
// "Nová verze": the offer of a newer version with its release notes and what to do with it.
#include "internet/ReleaseNotes.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QTextBrowser;

namespace orvina::internet {

class TFormNewVer : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Install, Download, WebPage, Later, Disable };

    TFormNewVer(const QString& version, qint64 size, const ReleaseNotes& notes, bool installPossible,
                QWidget* parent = nullptr);

    Choice choice() const;
    QTextBrowser* notesView() const { return m_notes; }

    // Links of the notes open in the browser only when they are web pages or e-mail addresses.
    static void openLink(const QUrl& url);

private:
    void print();

    QString m_version;
    QTextBrowser* m_notes = nullptr;
    QButtonGroup* m_choices = nullptr;
};

} // namespace orvina::internet
