#pragma once
// The progress window of a build: shows what the generator reports and lets the user interrupt the
// walk or close the window when the envelope is stored.
#include "submission/Generator.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvina {

class TFormXML : public QDialog {
    Q_OBJECT
public:
    explicit TFormXML(SubmissionGenerator& generator, QWidget* parent = nullptr);
    ~TFormXML() override;

    QProgressBar* ProgressBar = nullptr;
    QLabel* Label1 = nullptr; // the current person, then the outcome of the walk
    QLabel* Label2 = nullptr; // the envelope steps
    QPushButton* ButtonStorno = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void start();
    void buttonClicked();
    void onBuilt(int count);
    void onStatus(const QString& text);
    void onEnvelopeDone(bool stored);

    SubmissionGenerator& m_generator;
    bool m_started = false;
    bool m_busyCursor = false;
};

// Runs builds in this window, modal over the parent.
GeneratorRunner WindowRunner(QWidget* parent);

} // namespace orvina
