// The import wizard, the import dialogs and the settings page on the offscreen platform over a
// real embedded database; each page is saved as a screenshot.
#include "import/ImportFixture.h"
#include "import/ui/FormImport.h"
#include "import/ui/FormImportWizard.h"
#include "import/ui/SetupFrameImport.h"
#include "platform/ScriptedInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace orvina;

using test::S;

namespace {

void screenshot(QWidget* widget, const QString& name)
{
    // grab renders the widget on the offscreen platform. The save result is not checked, so a
    // failed screenshot does not fail a test.
    widget->grab().save(test::screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Clicks the button of the import dialog once its import has ended.
void closeImportDialogWhenDone(const QString& shot = {})
{
    // A visible import dialog whose Button1 reads "OK" has finished its import. Until one appears
    // the timer re-arms itself every 50 ms, and it stops after the first click.
    QTimer::singleShot(50, [shot] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<TFormImport*>(widget);
            if (dialog && dialog->isVisible() && dialog->Button1->text() == S("OK")) {
                if (!shot.isEmpty())
                    screenshot(dialog, shot);
                dialog->Button1->click();
                return;
            }
        }
        closeImportDialogWhenDone(shot);
    });
}

// Files dragged from a file manager and dropped on a widget.
void dropOn(QWidget* widget, const QStringList& paths)
{
    // The mime data can live on the stack because sendEvent delivers both events before returning.
    // The enter event comes first, as in a real drag, so the page can accept the drop that
    // follows.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    const QPoint at = widget->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
}

class ImportUiTest : public test::ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        // The caller must be the administrator, because the wizard's organisation combo has to
        // contain the organisation added for each test.
        dm().setUserId(0); // the administrator sees every organisation
        m_firma = addOrganisation();
        ASSERT_TRUE(m_dir.isValid());
    }

    // Showing the wizard and then calling restart makes the welcome page current. An empty zizaDir
    // means no Ziza folder, so the agenda page leads straight to the data page.
    std::unique_ptr<TFormImportWizard> wizard(const QString& zizaDir = {})
    {
        auto result = std::make_unique<TFormImportWizard>(dm(), m_firma, zizaDir);
        result->show();
        result->restart();
        return result;
    }

    QString copy(const QString& fixture, const QString& name)
    {
        const QString path = m_dir.filePath(name);
        // The copy result is not checked; a failed copy only shows later as a missing table.
        QFile::copy(dbf(fixture), path);
        return path;
    }

    int fileCount() { return scalar(S("select count(*) from soubory")).toInt(); }

    // The interaction records the messages and file dialogs the code would show, so tests read
    // them back instead of blocking on a window. It also hands out file choices queued with
    // pushFiles.
    ScopedScriptedInteraction m_interaction;
};

TEST_F(ImportUiTest, PagesInOrderWithScreenshots)
{
    // Copying the table as RELDP.DBF into the folder passed as the Ziza folder is what makes
    // PageZiza appear after the agenda page.
    const QString table = copy(S("pension_v10_cp852.dbf"), S("RELDP.DBF"));
    auto w = wizard(m_dir.path());
    screenshot(w.get(), S("import_wizard_welcome"));
    w->next();
    EXPECT_EQ(w->currentId(), TFormImportWizard::Page1);
    EXPECT_EQ(w->ComboFirma->currentData().toInt(), m_firma);
    EXPECT_TRUE(w->EditSoubor->text().startsWith(S("Data z ")));
    screenshot(w.get(), S("import_wizard_agenda"));
    w->next();
    EXPECT_EQ(w->currentId(), TFormImportWizard::PageZiza);
    screenshot(w.get(), S("import_wizard_ziza"));
    // A manual choice on PageZiza leads to Page2, whose label speaks of DBF or XML and of dropping
    // files from a file manager.
    w->rbManualDbf->setChecked(true);
    w->next();
    EXPECT_EQ(w->currentId(), TFormImportWizard::Page2);
    EXPECT_TRUE(w->LabelData->text().contains(S("DBF nebo XML")));
    EXPECT_TRUE(w->LabelData->text().contains(S("správce souborů")));
    w->EditFile->setText(table);
    screenshot(w.get(), S("import_wizard_data"));
    w->next();
    EXPECT_EQ(w->currentId(), TFormImportWizard::Page3);
    // The summary memo shows exactly the path typed on the data page.
    EXPECT_EQ(w->MemoPath->toPlainText(), table);
    screenshot(w.get(), S("import_wizard_summary"));
    EXPECT_TRUE(m_interaction.messages().isEmpty());
}

TEST_F(ImportUiTest, DataPageRefusals)
{
    const QString xml = document(S("reldp_complete.xml"));
    auto w = wizard();
    w->next();
    // Agenda 2 accepts only DBF, so the XML document below must be refused.
    w->SetAgenda(2);
    w->next();
    ASSERT_EQ(w->currentId(), TFormImportWizard::Page2); // no VELT Ziza folder: no quick choice
    w->EditFile->setText(xml);
    w->next();
    // A refused file keeps the wizard on the data page and shows the same message that
    // CheckDataFile returns.
    EXPECT_EQ(w->currentId(), TFormImportWizard::Page2);
    EXPECT_EQ(m_interaction.lastMessageText(),
              S("Tento formát souboru nelze pro import použít.\rPřípustné jsou pouze formáty Dbf."));

    // Two files dropped from a file manager: refused, the field stays.
    dropOn(w->currentPage(), {dbf(S("sickness_v1.dbf")), xml});
    EXPECT_EQ(m_interaction.lastMessageText(), S("Nelze importovat najednou více souborů."));
    EXPECT_EQ(w->EditFile->text(), xml);
    dropOn(w->currentPage(), {dbf(S("sickness_v1.dbf"))});
    // A single dropped file replaces the field's text with its path.
    EXPECT_EQ(w->EditFile->text(), dbf(S("sickness_v1.dbf")));
}

TEST_F(ImportUiTest, AutomaticZizaTableTicksCollection)
{
    auto w = wizard(m_dir.path());
    w->next();
    w->SetAgenda(2);
    w->next();
    ASSERT_EQ(w->currentId(), TFormImportWizard::PageZiza);
    // With no sickness table in the folder yet, the wizard stays on PageZiza and warns instead of
    // moving on.
    w->next(); // no NEM table in the folder yet
    EXPECT_EQ(w->currentId(), TFormImportWizard::PageZiza);
    EXPECT_TRUE(m_interaction.lastMessageText().startsWith(S("Soubor NEM.dbf nebyl ve složce ")));

    // The table is copied as NEM.dbf, a spelling other than the one FindZizaTable was shown with
    // for agenda 2.
    copy(S("sickness_v1.dbf"), S("NEM.dbf"));
    w->next();
    EXPECT_EQ(w->currentId(), TFormImportWizard::Page3); // the data page is passed over
    EXPECT_TRUE(w->CheckSber->isChecked());
    EXPECT_TRUE(w->collection());
}

TEST_F(ImportUiTest, FailedImportLeavesNoFile)
{
    const int before = fileCount();
    const QString table = copy(S("pension_v9.dbf"), S("mzdy.dbf"));
    // RunImportWizard blocks in the wizard's modal loop, so the page steps are queued on a timer
    // that fires inside that loop. The dialog closer must be armed before accept, because the
    // import dialog then runs a loop of its own.
    QTimer::singleShot(50, [&] {
        auto* w = qobject_cast<TFormImportWizard*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->next();
        w->SetAgenda(1);
        w->next();
        w->EditFile->setText(table);
        w->next();
        closeImportDialogWhenDone(S("import_dbf_failed"));
        w->accept();
    });
    // No value back and an unchanged file count mean the failed import left no file. The version
    // message reaches the user through the interaction.
    EXPECT_EQ(RunImportWizard(dm(), m_firma), std::nullopt);
    EXPECT_EQ(fileCount(), before);
    EXPECT_EQ(m_interaction.lastMessageText(), S("Nesprávná verze DBF souboru (9).\nJe vyžadována verze 10 až 13."));
    // The history keeps the path even so.
    importwiz::ImportHistory history;
    history.Load(dm().cfg(), 1);
    // The path goes into agenda 1's history even though the import failed.
    EXPECT_EQ(history.entries(), QStringList{table});
}

TEST_F(ImportUiTest, SuccessfulImportsReturnTheFile)
{
    QTimer::singleShot(50, [&] {
        auto* w = qobject_cast<TFormImportWizard*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        // Two steps with no Ziza folder reach the data page while leaving the agenda at 1, which
        // is where the XML document below belongs.
        w->next();
        w->next();
        w->EditFile->setText(document(S("reldp_complete.xml")));
        w->next();
        closeImportDialogWhenDone(S("import_xml_done"));
        w->accept();
    });
    const auto id = RunImportWizard(dm(), m_firma);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(scalar(S("select count(*) from p_eldp where soubor = :f"), {{S("f"), *id}}).toInt(), 1);

    TSoubor file;
    // The file row comes from the fixture, and only its id, type and year are set here. ImportDbf
    // blocks until its dialog closes, so the closer is armed first.
    file.id = addFile(m_firma, 1, S("dbf"));
    file.typ = 1;
    file.SetRok(2026);
    closeImportDialogWhenDone(S("import_dbf_done"));
    EXPECT_TRUE(ImportDbf(dm(), file, dbf(S("pension_v10_cp852.dbf"))));
    // All 3 rows of the pension table reach the existing file.
    EXPECT_EQ(scalar(S("select count(*) from p_eldp where soubor = :f"), {{S("f"), file.id}}).toInt(), 3);
}

// The XML import window takes several documents from one choice of files, each into the same file;
// a cancelled choice imports nothing.
TEST_F(ImportUiTest, SeveralXmlDocumentsChosenAtOnce)
{
    QFile golden(document(S("reldp_complete.xml")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The two documents are the golden one with its surname replaced, so they differ in one
    // person's surname.
    const QString text = QString::fromUtf8(golden.readAll());
    QStringList paths;
    for (const char* surname : {"Dvořáková", "Nováková"}) {
        QFile out(m_dir.filePath(QString::fromUtf8(surname) + S(".xml")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(
            QString(text).replace(S("sur=\"Dvořáková\""), S("sur=\"%1\"").arg(QString::fromUtf8(surname))).toUtf8());
        paths << out.fileName();
    }
    TSoubor file;
    file.id = addFile(m_firma, 1, S("xml"));
    file.typ = 1;
    file.firma = m_firma;
    file.SetRok(2026);
    // With no files queued, the scripted open dialog returns no choice, and the import reports
    // failure with nothing stored.
    EXPECT_FALSE(ImportXml(dm(), file, {})); // nothing chosen
    m_interaction.pushFiles(paths);
    closeImportDialogWhenDone();
    EXPECT_TRUE(ImportXml(dm(), file, {}));
    const auto& shown = m_interaction.shown();
    // Two "open-many" dialogs were shown, one for each ImportXml call, the cancelled one included.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const auto& s) { return s.what == S("open-many"); }), 2);
    EXPECT_EQ(scalar(S("select count(*) from p_eldp where soubor = :f"), {{S("f"), file.id}}).toInt(), 2);
    // Both persons went into the same file, one row each, and the second surname is stored as
    // written.
    EXPECT_EQ(scalar(S("select count(*) from p_eldp where soubor = :f and prijmeni = 'Nováková'"), {{S("f"), file.id}})
                  .toInt(),
              1);
}

// A windows-1250 table marked as DOS Latin 2: the code page chosen on the data page reads it right.
TEST_F(ImportUiTest, ChosenCodePageReadsAWronglyMarkedTable)
{
    const QString table = copy(S("pension_cp1250_marked_cp852.dbf"), S("mzdy.dbf"));
    QTimer::singleShot(50, [&] {
        auto* w = qobject_cast<TFormImportWizard*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->next();
        w->SetAgenda(1);
        w->next();
        w->EditFile->setText(table);
        // The combo is searched by its item data; the chosen code page overrides the DOS Latin 2
        // marking, so the surname reads with its windows-1250 letters.
        w->ComboCodePage->setCurrentIndex(w->ComboCodePage->findData(S("windows-1250")));
        w->next();
        closeImportDialogWhenDone(S("import_dbf_codepage"));
        w->accept();
    });
    const auto id = RunImportWizard(dm(), m_firma);
    ASSERT_TRUE(id.has_value()) << m_interaction.lastMessageText().toStdString();
    EXPECT_EQ(scalar(S("select prijmeni from p_eldp where soubor = :f"), {{S("f"), *id}}).toString(),
              S("Šťastná-Řeháková"));
}

TEST_F(ImportUiTest, TheWizardRunsInPlaceOfTheHiddenWindow)
{
    QWidget window;
    window.move(40, 30);
    window.show();
    // The position is taken after show, because that is where the wizard must appear.
    const QPoint where = window.pos();
    bool checked = false;
    QTimer::singleShot(50, [&] {
        auto* w = qobject_cast<TFormImportWizard*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(w->pos(), where);
        checked = true;
        // The window is hidden while the modal wizard stands at its place. Rejecting returns no
        // file and shows the window again.
        w->reject();
    });
    EXPECT_EQ(RunImportWizardInPlaceOf(dm(), m_firma, &window), std::nullopt);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ImportUiTest, SettingsPageOfTheDefaultName)
{
    TSetupFrameImport page(dm());
    page.Load();
    EXPECT_EQ(page.cboxNames->currentText(), S("\"Data z \"d.m.yyyy"));
    // The surrounding spaces count as an edit here but are trimmed by Save, as the stored setting
    // below shows.
    page.cboxNames->setEditText(S(" \"Import \"yyyy-mm-dd "));
    EXPECT_TRUE(page.IsModified());
    page.Preview();
    // Preview shows its result as a message, recorded by the interaction, captioned "Náhled".
    EXPECT_EQ(m_interaction.messages().last().caption, S("Náhled"));
    ASSERT_TRUE(page.Save());
    EXPECT_EQ(dm().cfg().ReadString(S("Settings\\Import"), QString()), S("\"Import \"yyyy-mm-dd"));
    EXPECT_EQ(dm().switches().importName, S("\"Import \"yyyy-mm-dd"));
    QStringList history;
    dm().cfg().ReadStrings(S("Settings\\Import\\History"), history);
    // The saved name goes first in the stored history and the default follows it, as
    // SaveNameFormats orders them.
    EXPECT_EQ(history, (QStringList{S("\"Import \"yyyy-mm-dd"), S("\"Data z \"d.m.yyyy")}));
    page.show();
    screenshot(&page, S("setup_import"));
    // SetDefaults leaves a single entry, the default format.
    page.SetDefaults();
    EXPECT_EQ(page.cboxNames->count(), 1);
    EXPECT_EQ(page.cboxNames->currentText(), S("\"Data z \"d.m.yyyy"));
}

} // namespace
