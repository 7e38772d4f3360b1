/*
 * Closes the database connection when first shown, runs TMaintenance on a std::thread and mirrors
 * its progress on a label and a bar. The worker never touches widgets: its step callback and its
 * final result are posted to the dialog's thread as queued calls, ending in threadEnded.
 * threadEnded joins the thread, reopens the connection and starts a one-second countdown that
 * accepts the dialog at zero. m_finished gates closeEvent and reject, so the window can only be
 * dismissed after reopening.
 */
#include "db/ui/FormDbMaintenance.h"

#include "db/DbConnect.h"
#include "db/Texts.h"
#include "platform/Interaction.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvina::db {

// The step callback runs on the worker thread; queued invokeMethod with this as context moves
// showStep onto the dialog's thread.
TFormDbMaintenance::TFormDbMaintenance(TDbConnection& connection, QWidget* parent)
    : QDialog(parent), m_connection(connection),
      m_maintenance(connection, {[this](int step, const QString& status) {
                                     QMetaObject::invokeMethod(
                                         this, [this, step, status] { showStep(step, status); }, Qt::QueuedConnection);
                                 },
                                 {}})
{
    setObjectName(QStringLiteral("FormDbMaintenance"));
    setWindowTitle(texts::kMaintenanceCaption);
    // Leaving out the system-menu and close hints removes the title bar's close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(texts::kMaintenanceProgressLabel, this));
    m_step = new QLabel(this);
    m_step->setObjectName(QStringLiteral("lblStep"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    // The range matches the step count, so a reported step number is used directly as the bar
    // value.
    m_bar->setRange(0, TMaintenance::kSteps);
    m_bar->setValue(0);
    m_close = new QPushButton(texts::kMaintenanceClose, this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    // Enabled only by threadEnded.
    m_close->setEnabled(false);
    layout->addWidget(m_step);
    layout->addWidget(m_bar);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    setMinimumWidth(360);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TFormDbMaintenance::tick);
}

TFormDbMaintenance::~TFormDbMaintenance()
{
    // A joinable std::thread being destroyed calls std::terminate, and the worker lambda uses
    // this.
    if (m_thread.joinable())
        m_thread.join();
}

QString TFormDbMaintenance::status() const
{
    return m_step->text();
}

void TFormDbMaintenance::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent fires on every show; m_started limits the maintenance to a single run.
    if (m_started)
        return;
    m_started = true;
    m_connection.Close();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_thread = std::thread([this] {
        QString failure;
        int failedStep = 0;
        try {
            m_maintenance.run();
        } catch (const EDbMaintenance& error) {
            failure = error.text();
            failedStep = error.step();
        }
        QMetaObject::invokeMethod(
            this,
            [this, failure, failedStep] {
                if (!failure.isEmpty())
                    showFailure(failure, failedStep);
                threadEnded();
            },
            Qt::QueuedConnection);
    });
}

void TFormDbMaintenance::showStep(int step, const QString& status)
{
    m_step->setText(status);
    m_bar->setValue(step);
}

void TFormDbMaintenance::showFailure(const QString& text, int step)
{
    // The label names the failed step number.
    m_step->setText(formatText(texts::kMaintenanceStepFailed, {QString::number(step)}));
    // The normal cursor is restored while the error message is up, then the wait cursor is set
    // again for threadEnded to restore.
    QApplication::restoreOverrideCursor();
    interaction().error(text, texts::kMaintenanceCaption);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TFormDbMaintenance::threadEnded()
{
    // Called from the worker's last posted closure, so the join returns at once.
    if (m_thread.joinable())
        m_thread.join();
    QApplication::restoreOverrideCursor();
    m_step->setText(texts::kMaintenanceConnecting);
    // Paints the connecting text before Open blocks.
    QApplication::processEvents();
    const QString result = m_connection.Open();
    // Any result other than "OK" is reported, but the dialog still finishes.
    if (result != QLatin1String("OK"))
        interaction().error(result, texts::kMaintenanceCaption);
    m_step->setText(texts::kMaintenanceDone);
    m_finished = true;
    m_close->setEnabled(true);
    m_close->setText(formatText(texts::kMaintenanceCloseIn, {QString::number(m_countdown)}));
    m_timer.start();
}

void TFormDbMaintenance::tick()
{
    --m_countdown;
    // For example, setCountdown(0) gives -1 on the first tick; the label shows 0 and the dialog is
    // accepted.
    m_close->setText(formatText(texts::kMaintenanceCloseIn, {QString::number(std::max(m_countdown, 0))}));
    if (m_countdown <= 0) {
        m_timer.stop();
        accept();
    }
}

void TFormDbMaintenance::closeEvent(QCloseEvent* event)
{
    if (!m_finished)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TFormDbMaintenance::reject()
{
    // Escape routes here and is swallowed until finished.
    if (m_finished)
        QDialog::reject();
}

} // namespace orvina::db
