// The build window and the save window driven with QTest over a real database and real certificates.
#include "SubmissionFixture.h"

#include "common/TestSupport.h"
#include "submission/Texts.h"
#include "submission/ui/FormPodaniSave.h"
#include "submission/ui/FormXML.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orvina;
using namespace orvina::test;

namespace {

void screenshot(QWidget* widget, const QString& name)
{
    // Saves the widget's rendering as a PNG named after the test step in the screenshot folder.
    widget->grab().save(screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class SubmissionWindowsTest : public SubmissionFixture {};

TEST_F(SubmissionWindowsTest, BuildWindowShowsTheOutcomeAndClosesWithContinue)
{
    for (const char* name : {"Novák", "Svoboda", "Dvořák"})
        addCheckedPerson(m_file, QString::fromUtf8(name));
    std::unique_ptr<TSoubor> file = loadFile(m_file);
    bool seen = false;
    // The runner replaces the headless run: it shows the build window modally while the generator
    // works.
    const GeneratorRunner runner = [&](SubmissionGenerator& generator) {
        TFormXML form(generator);
        QObject::connect(&generator, &SubmissionGenerator::envelopeDone, &form, [&](bool stored) {
            EXPECT_TRUE(stored);
            // Checked once the window has finished its own handling of the same signal.
            QTimer::singleShot(0, &form, [&] {
                seen = true;
                EXPECT_EQ(form.Label1->text(), QStringLiteral("Vytvořený soubor podání obsahuje 3 jednotlivá podání"));
                EXPECT_TRUE(form.Label2->text().isEmpty());
                EXPECT_EQ(form.ProgressBar->value(), form.ProgressBar->maximum());
                EXPECT_EQ(form.ButtonStorno->text(), texts::kGenContinueButton);
                EXPECT_TRUE(form.ButtonStorno->isEnabled());
                screenshot(&form, QStringLiteral("FormXML"));
                // Clicking the button, which now reads as continue, accepts the dialog, so exec
                // returns Accepted.
                QTest::mouseClick(form.ButtonStorno, Qt::LeftButton);
            });
        });
        EXPECT_EQ(form.exec(), QDialog::Accepted);
    };
    EXPECT_EQ(BuildSubmission(*file, *m_firma, runner, settings(), database()), kBuildStored);
    EXPECT_TRUE(seen);
    // No message was raised through the scripted interaction on a successful build.
    EXPECT_TRUE(m_script.messages().isEmpty());
}

TEST_F(SubmissionWindowsTest, InterruptDuringTheWalkKeepsTheEarlierSubmission)
{
    const int person = addCheckedPerson(m_file, QStringLiteral("Novák"));
    addCheckedPerson(m_file, QStringLiteral("Svoboda"));
    storeEarlierSubmission(m_file, person);
    // A Yes is queued for the scripted interaction to answer during the interrupted run.
    m_script.pushAnswer(Answer::Yes);
    const GeneratorRunner runner = [&](SubmissionGenerator& generator) {
        TFormXML form(generator);
        // The first person reported: the walk is under way and its end not yet handled.
        QObject::connect(&generator, &SubmissionGenerator::personStarted, &form, [&form](int, const QString&) {
            // Clicks only while the button still offers abort, so later persons reported after the
            // interrupt do not click again.
            if (form.ButtonStorno->text() == texts::kGenAbort)
                QTest::mouseClick(form.ButtonStorno, Qt::LeftButton);
        });
        EXPECT_EQ(form.exec(), QDialog::Rejected);
        EXPECT_EQ(form.Label1->text(), texts::kGenInterrupted);
    };
    EXPECT_EQ(build(m_file, runner), kBuildNothing);
    EXPECT_EQ(m_script.messages().last().text, texts::kGenInterrupted);
    // The interrupted build leaves the earlier submission and the person's modif of 2 untouched.
    EXPECT_EQ(storedSubmission(m_file), QByteArray("OLD"));
    EXPECT_EQ(
        scalar(QStringLiteral("select modif from p_eldp where id = :id"), {{QStringLiteral("id"), person}}).toInt(), 2);
}

TEST_F(SubmissionWindowsTest, SaveWindowTellsSuccessAndFailure)
{
    // A headless build first stores a submission for the save window to write out.
    ASSERT_EQ(build(m_file), kBuildStored);
    // A no-op print handler keeps the print action from printing; it is static, so it is reset at
    // the end.
    TFormPodaniSave::setPrintHandler([](const TSoubor&) {});
    std::unique_ptr<TSoubor> file = loadFile(m_file);
    const QString path = m_home.filePath(QStringLiteral("ELDP - Firma s.r.o.xml"));
    {
        TFormPodaniSave form(*file, path, m_home.path(), database());
        QTimer::singleShot(0, &form, [&form] {
            // The screenshot and Escape run only after two passes of the dialog's event loop,
            // after whatever the dialog queued on its first pass.
            QTimer::singleShot(0, &form, [&form] {
                screenshot(&form, QStringLiteral("FormPodaniSave"));
                QTest::keyClick(&form, Qt::Key_Escape);
            });
        });
        form.exec();
        // The form is still in scope, so its state after exec can be checked before it is
        // destroyed.
        EXPECT_TRUE(form.saveResult().ok);
        EXPECT_EQ(form.LabelInfo->text(), texts::kSaveDone.arg(path));
        EXPECT_TRUE(form.StatusBar->currentMessage().startsWith(QStringLiteral("Velikost souboru: ")));
        EXPECT_TRUE(form.actPrint->isEnabled());
        EXPECT_TRUE(form.ButtonPrint->isEnabled());
    }
    EXPECT_TRUE(QFile::exists(path));
    // A successful save leaves the file in state 1.
    EXPECT_EQ(file->stav(), 1);

    // Nothing stored for another file: the error, no size line, no printing.
    const int empty = addFile(m_firma->id, 1, QStringLiteral("prázdný"));
    std::unique_ptr<TSoubor> other = loadFile(empty);
    TFormPodaniSave form(*other, m_home.filePath(QStringLiteral("x.xml")), m_home.path(), database());
    QTimer::singleShot(0, &form, [&form] {
        QTimer::singleShot(0, &form, [&form] {
            EXPECT_TRUE(form.ButtonStop->hasFocus());
            screenshot(&form, QStringLiteral("FormPodaniSave-error"));
            QTest::mouseClick(form.ButtonStop, Qt::LeftButton);
        });
    });
    form.exec();
    EXPECT_EQ(form.LabelInfo->text(), texts::kSaveFailed.arg(texts::kGenBadXml));
    EXPECT_TRUE(form.StatusBar->currentMessage().isEmpty());
    EXPECT_FALSE(form.actPrint->isEnabled());
    // The failed save leaves the file in state 0.
    EXPECT_EQ(other->stav(), 0);
    TFormPodaniSave::setPrintHandler({});
}

} // namespace
