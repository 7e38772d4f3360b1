#pragma once
// Printing many persons: a progress bar, the person being printed and "Storno". The persons are
// printed one per turn of the event loop, so the window stays live and Storno stops between persons.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvina::print {

class FormPrintRun;
class PrintJob;

class TFormPrintMany : public QDialog {
    Q_OBJECT
public:
    TFormPrintMany(FormPrintRun& run, PrintJob& job, QWidget* parent = nullptr);

    bool interrupted() const { return m_interrupted; }
    QProgressBar* progress() const { return m_progress; }
    QLabel* label() const { return m_label; }
    QPushButton* button() const { return m_button; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void step();
    void finish(bool interrupted);

    FormPrintRun& m_run;
    PrintJob& m_job;
    QProgressBar* m_progress = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_button = nullptr;
    bool m_started = false;
    bool m_stopRequested = false;
    bool m_finished = false;
    bool m_interrupted = false;
};

} // namespace orvina::print
