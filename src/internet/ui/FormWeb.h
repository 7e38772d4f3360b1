#pragma once
// "Nová verze" while the package downloads: the progress and "Přerušit".
#include "internet/Download.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvina::internet {

class TFormWeb : public QDialog {
    Q_OBJECT
public:
    TFormWeb(const QString& version, qint64 size, QWidget* parent = nullptr);

    // Runs the download on a thread of its own while the window is shown; one at a time.
    DownloadOutcome run(TDownload& download);
    void setReceived(qint64 received);

private:
    QProgressBar* m_bar = nullptr;
    QPushButton* m_abort = nullptr;
    TDownload* m_download = nullptr;
};

} // namespace orvina::internet
