/*
 * Drives a FormPrintRun one person per event-loop turn. The first show schedules step, and each
 * step prints the next person and schedules itself again. finish ends the run after the last
 * person, on Storno, or on an exception.
 */
#include "print/ui/FormPrintMany.h"

#include "platform/Interaction.h"
#include "print/PrintForms.h"
#include "print/Texts.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orvina::print {

TFormPrintMany::TFormPrintMany(FormPrintRun& run, PrintJob& job, QWidget* parent)
    : QDialog(parent), m_run(run), m_job(job)
{
    setObjectName(QStringLiteral("FormPrintMany"));
    setWindowTitle(texts::kPrintCaption);
    auto* layout = new QVBoxLayout(this);
    m_progress = new QProgressBar(this);
    // The bar has one unit per person; step sets it to the count already done.
    m_progress->setRange(0, run.count());
    m_progress->setValue(0);
    m_label = new QLabel(this);
    m_label->setMinimumWidth(320);
    m_button = new QPushButton(texts::kCancel, this);
    layout->addWidget(m_progress);
    layout->addWidget(m_label);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // The same button first asks to stop, then after finish serves as OK to close the dialog.
        if (m_finished)
            accept();
        else
            m_stopRequested = true;
    });
}

void TFormPrintMany::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &TFormPrintMany::step);
    }
}

void TFormPrintMany::step()
{
    // Storno is checked only here, between persons, so a person already started is printed in
    // full.
    if (m_stopRequested)
        return finish(true);
    if (m_run.atEnd())
        return finish(false);
    try {
        m_label->setText(m_run.nextName());
        m_run.printNext();
    } catch (const std::exception& e) {
        // Aborting drops what was spooled of the failing job; the error is then shown and the run
        // ends as interrupted.
        m_job.abort();
        interaction().error(QString::fromStdString(e.what()));
        return finish(true);
    }
    m_progress->setValue(m_run.done());
    QTimer::singleShot(0, this, &TFormPrintMany::step);
}

void TFormPrintMany::finish(bool interrupted)
{
    m_finished = true;
    m_interrupted = interrupted;
    m_button->setText(texts::kOk);
    if (interrupted) {
        m_label->setText(texts::kPrintInterrupted);
        MessageRequest request;
        request.kind = MessageKind::Information;
        request.caption = texts::kPrintCaption;
        request.text = texts::kPrintInterrupted;
        interaction().message(request);
        reject();
        return;
    }
    m_progress->setValue(m_progress->maximum());
    // The full bar stays visible for 111 ms before the dialog accepts itself.
    QTimer::singleShot(111, this, &QDialog::accept);
}

} // namespace orvina::print
