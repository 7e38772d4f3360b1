/*
 * Shows the progress of a package download and runs the download on a worker thread inside the
 * window's own modal loop. run gives the TDownload a progress callback that queues setReceived
 * onto the window's thread, and starts a QThread whose end accepts the dialog. When exec returns,
 * run sets the abort flag, joins and deletes the thread, and clears the callback and the pointer.
 * The Abort button only sets the download's abort flag.
 */
#include "internet/ui/FormWeb.h"

#include "db/DbConnect.h"
#include "internet/Texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace orvina::internet {

TFormWeb::TFormWeb(const QString& version, qint64 size, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormWeb"));
    setWindowTitle(texts::kNewVersionCaption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(db::formatText(texts::kDownloadProgress, {version}), this));
    m_bar = new QProgressBar(this);
    // The bar counts kilobytes: a package may be larger than an int of bytes.
    m_bar->setRange(0, int(std::max<qint64>(1, size / 1024)));
    layout->addWidget(m_bar);
    m_abort = new QPushButton(texts::kAbort, this);
    // Abort stays disabled until the first progress report reaches setReceived.
    m_abort->setEnabled(false);
    connect(m_abort, &QPushButton::clicked, this, [this] {
        if (m_download)
            m_download->abort = true;
    });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_abort);
    layout->addLayout(row);
    resize(420, 120);
}

void TFormWeb::setReceived(qint64 received)
{
    // The value is clamped to the maximum, so receiving more than the announced size leaves the
    // bar full instead of out of range.
    m_bar->setValue(int(std::min<qint64>(received / 1024, m_bar->maximum())));
    m_abort->setEnabled(true);
}

DownloadOutcome TFormWeb::run(TDownload& download)
{
    m_download = &download;
    download.onProgress = [this](qint64 received) {
        // onProgress is called on the worker thread; the queued invocation makes setReceived run
        // on the window's thread.
        QMetaObject::invokeMethod(
            this, [this, received] { setReceived(received); }, Qt::QueuedConnection);
    };
    DownloadOutcome outcome;
    // download and outcome are captured by reference, which holds because run waits for the thread
    // before it returns.
    QThread* thread = QThread::create([&download, &outcome] { outcome = download.run(); });
    connect(thread, &QThread::finished, this, &QDialog::accept);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    thread->start();
    exec();
    // Closing the window by other means than the end of the thread is an abort.
    download.abort = true;
    // The thread must have ended before it is deleted and before outcome is read.
    thread->wait();
    delete thread;
    QApplication::restoreOverrideCursor();
    // The callback captured this window, so it is cleared before the window can go away while the
    // TDownload lives on.
    download.onProgress = nullptr;
    m_download = nullptr;
    return outcome;
}

} // namespace orvina::internet
