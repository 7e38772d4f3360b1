/*
 * Tests the report preview dialog and the helpers that open it. The first test builds a preview
 * from a small prepared report and checks that it opens maximised, with the save-as-PDF action on
 * its toolbar. It then drives that action through scripted file answers: a name without an
 * extension, a folder that cannot be written, and a cancel. The second test uses a database
 * fixture and closes each modal preview from a zero-delay timer, so that the blocking preview
 * calls return and the shown title can be checked.
 */
#include "print/ui/ReportPreview.h"
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "platform/ScriptedInteraction.h"
#include "print/PdfText.h"
#include "print/Texts.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace orvina::print {
namespace {

// The html carries accented Czech letters so that the PDF text check can see that they survive
// rendering.
PreparedReport sample()
{
    PreparedReport report;
    report.name = QStringLiteral("sample");
    report.title = texts::kTitleOverview;
    report.footer = QStringLiteral("Orvina v7.0.0");
    report.html = QStringLiteral("<h1>Přehled souboru podání</h1><table border=\"1\"><thead><tr><th>Příjmení</th>"
                                 "</tr></thead><tr><td>Žluťoučký</td></tr></table>");
    return report;
}

TEST(ReportPreview, MaximisedWithSaveAsPdf)
{
    ScopedScriptedInteraction scripted;
    QTemporaryDir dir;
    ReportPreview preview(sample());
    preview.resize(1280, 900); // the offscreen platform has no screen to maximise to
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(preview.windowTitle(), texts::kTitleOverview);
    auto* toolBar = preview.findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_TRUE(toolBar->actions().contains(preview.savePdfAction()));
    EXPECT_EQ(preview.savePdfAction()->text(), QStringLiteral("Uložit jako PDF"));
    // The screenshot is only saved for inspection and nothing is asserted on it.
    preview.grab().save(test::screenshotDir() + QStringLiteral("/report_preview.png"));

    // The chosen name gets its extension; the file holds the report's text.
    scripted.pushFile(dir.filePath(QStringLiteral("přehled")));
    preview.savePdfAction()->trigger();
    // The PDF is read right after trigger returns, so the save has to finish inside that call.
    const QString text = test::pdfText(dir.filePath(QStringLiteral("přehled.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("Žluťoučký"))) << text.toStdString();
    // The footer's page counter shows that page numbering reached the PDF of this single-page
    // report.
    EXPECT_TRUE(text.contains(QStringLiteral("strana 1 z 1")));

    // A folder that cannot be written is told; the preview stays.
    scripted.pushFile(dir.filePath(QStringLiteral("není/tu.pdf")));
    preview.savePdfAction()->trigger();
    EXPECT_TRUE(scripted.lastMessageText().contains(QStringLiteral("Nelze zapsat soubor PDF")));
    EXPECT_TRUE(preview.isVisible());

    // Cancelled: nothing written, nothing said.
    scripted.clear();
    preview.savePdfAction()->trigger();
    // No message at all is shown, not even an error.
    EXPECT_TRUE(scripted.messages().isEmpty());
}

using ReportWindowTest = test::DatabaseFixture;

TEST_F(ReportWindowTest, FileReportsOpenTheirPreviewOrTellWhyNot)
{
    ScopedScriptedInteraction scripted;
    const int file = addFile(addFirma(QStringLiteral("Pekárna U Zdeňka 'Na rohu'")), 1, QStringLiteral("Mzdy"));
    addPerson(file, 1, QStringLiteral("Žluťoučký"));
    QString shownTitle;
    // A zero-delay timer fires inside the modal preview's event loop, takes its title and rejects
    // it; without the timer the preview calls below would never return.
    const auto closeAndTakeTitle = [&] {
        QTimer::singleShot(0, [&] {
            if (auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget())) {
                shownTitle = preview->windowTitle();
                preview->reject();
            }
        });
    };
    closeAndTakeTitle();
    previewFileReport(dm(), ReportKind::Copy, file, nullptr);
    EXPECT_EQ(shownTitle, QStringLiteral("Opis souboru podání"));
    closeAndTakeTitle();
    previewDefaultReport(dm(), file, {}, nullptr);
    EXPECT_EQ(shownTitle, QStringLiteral("Doplnění podání"));
    EXPECT_TRUE(scripted.messages().isEmpty());

    // An id 1000 past the only file does not exist. The overview kind reports the failure as a
    // message, while the accompanying kind below lets std::runtime_error escape.
    previewFileReport(dm(), ReportKind::Overview, file + 1000, nullptr);
    EXPECT_TRUE(scripted.lastMessageText().startsWith(QStringLiteral("Při vytváření sestavy došlo k chybě")));
    EXPECT_THROW(previewFileReport(dm(), ReportKind::Accompanying, file + 1000, nullptr), std::runtime_error);
}

} // namespace
} // namespace orvina::print
