/*
 * Drives a SubmissionGenerator from a modal progress window. On the first show it prepares the
 * generator and starts the walk, then updates the progress bar and two labels from the generator's
 * signals. The single button cancels while the walk runs. After walkBuilt it is disabled while the
 * envelope is made, and once envelopeDone re-enables it, it closes the window, accepting only a
 * stored result. A wait cursor set in onBuilt is tracked by m_busyCursor, so it is restored
 * exactly once: in onEnvelopeDone or, failing that, in the destructor.
 */
#include "submission/ui/FormXML.h"

#include "core/Text.h"
#include "submission/Texts.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orvina {

TFormXML::TFormXML(SubmissionGenerator& generator, QWidget* parent) : QDialog(parent), m_generator(generator)
{
    setObjectName(QStringLiteral("FormXML"));
    setWindowTitle(texts::kGenCaption);
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    // A placeholder range of 0..1 until start() learns the real maximum from the prepared
    // generator.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ButtonStorno = new QPushButton(texts::kGenCancel, this);
    ButtonStorno->setObjectName(QStringLiteral("ButtonStorno"));
    ButtonStorno->setDefault(true);
    layout->addWidget(ProgressBar);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(ButtonStorno, 0, Qt::AlignHCenter);

    connect(ButtonStorno, &QPushButton::clicked, this, &TFormXML::buttonClicked);
    connect(&m_generator, &SubmissionGenerator::personStarted, this,
            [this](int, const QString& name) { Label1->setText(name); });
    // Values go straight to the bar; its range is set in start() and again in onBuilt.
    connect(&m_generator, &SubmissionGenerator::progressed, ProgressBar, &QProgressBar::setValue);
    connect(&m_generator, &SubmissionGenerator::walkInterrupted, this, [this] {
        Label1->setText(texts::kGenInterrupted);
        // The warning box comes from the generator first; the window then closes by itself.
        QTimer::singleShot(0, this, &QDialog::reject);
    });
    connect(&m_generator, &SubmissionGenerator::walkBuilt, this, &TFormXML::onBuilt);
    connect(&m_generator, &SubmissionGenerator::status, this, &TFormXML::onStatus);
    connect(&m_generator, &SubmissionGenerator::envelopeDone, this, &TFormXML::onEnvelopeDone);
}

TFormXML::~TFormXML()
{
    // Restores the cursor set in onBuilt if the window is destroyed before envelopeDone arrives.
    if (m_busyCursor)
        QApplication::restoreOverrideCursor();
}

void TFormXML::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        // Deferred with a zero-delay timer so the window is on screen before Prepare and the walk
        // begin.
        QTimer::singleShot(0, this, &TFormXML::start);
    }
}

void TFormXML::start()
{
    // A failed Prepare closes the window without starting the walk.
    if (!m_generator.Prepare()) {
        reject();
        return;
    }
    // std::max keeps the range non-empty; a maximum of 0 would otherwise give a 0..0 range, which
    // QProgressBar shows as a busy indicator.
    ProgressBar->setRange(0, std::max(1, m_generator.progressMax()));
    ButtonStorno->setText(texts::kGenAbort);
    m_generator.StartWalk();
}

void TFormXML::buttonClicked()
{
    // While the generator runs, the button only requests cancellation; the window stays open until
    // the walk reports its end.
    if (!m_generator.finished()) {
        m_generator.Cancel();
        return;
    }
    // Only kBuildStored accepts; any other finished result closes the window as rejected.
    if (m_generator.result() == kBuildStored)
        accept();
    else
        reject();
}

void TFormXML::onBuilt(int count)
{
    // With count 0 the range becomes 0..1 with value 1, so the bar shows full rather than busy.
    ProgressBar->setRange(0, std::max(1, count));
    ProgressBar->setValue(std::max(1, count));
    Label1->setText(czechPlural(count, texts::kGenBuiltOne, texts::kGenBuiltFew, texts::kGenBuilt).arg(count));
    ButtonStorno->setText(texts::kGenContinueButton);
    // Disabled while the envelope is built on this thread; onEnvelopeDone enables it again.
    ButtonStorno->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Records the override so onEnvelopeDone or the destructor restores it exactly once.
    m_busyCursor = true;
}

void TFormXML::onStatus(const QString& text)
{
    Label2->setText(text);
    // The envelope is made on this thread: let the step be seen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormXML::onEnvelopeDone(bool)
{
    if (m_busyCursor) {
        // Cleared here so the destructor does not restore the cursor a second time.
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
    ButtonStorno->setEnabled(true);
    ButtonStorno->setFocus();
}

void TFormXML::reject()
{
    // Escape or closing while the walk runs interrupts it; the window closes when the walk has ended.
    if (m_generator.walkPending()) {
        m_generator.Cancel();
        return;
    }
    QDialog::reject();
}

GeneratorRunner WindowRunner(QWidget* parent)
{
    // The parent is captured by value; each run builds a fresh window on the stack and blocks in
    // exec until that window closes.
    return [parent](SubmissionGenerator& generator) {
        TFormXML form(generator, parent);
        form.exec();
    };
}

} // namespace orvina
