// The organisation and file editors, the organisation panel, the target chooser and the OSSZ page,
// driven with QTest on a real database.
#include "FormsFixture.h"
#include "UiTestSupport.h"

#include "datamodule/CfgTree.h"
#include "forms/Texts.h"
#include "forms/ui/Cis4ComboBox.h"
#include "forms/ui/FormCis.h"
#include "forms/ui/FormCopyMove.h"
#include "forms/ui/FormOrgEdit.h"
#include "forms/ui/FormSoubEdit.h"

#include "forms/ui/FormsEntry.h"
#include "forms/ui/FrameFirma.h"
#include "forms/ui/SetupFrameOSSZ.h"
#include "platform/ScriptedInteraction.h"
#include "records/Soubor.h"
#include "records/Texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace orvina;

namespace {

using test::onModal;
using test::screenshot;

class EditorsUiTest : public test::FormsFixture {
protected:
    QVariant column(int firmaId, const char* name)
    {
        return scalar(QStringLiteral("select %1 from firmy where id = %2").arg(QLatin1String(name)).arg(firmaId));
    }
};

// Builds a new organisation through the editor. It checks the order in which required fields are
// reported, the digit filters, the panel that depends on the district, and the formats written by
// the save.
TEST_F(EditorsUiTest, NewOrganisationWithAddressAndJesenikDistrict)
{
    // The scripted interaction records message boxes instead of showing them, so accept() on an
    // incomplete form returns with the message text available to lastMessageText().
    ScopedScriptedInteraction script;
    TFirma firma;
    firma.uziv = 0;
    TFormOrgEdit editor(*m_dm, firma);
    editor.show();
    // A new record opens on the name tab, with CZ already chosen as the state.
    EXPECT_EQ(editor.Tabs->currentIndex(), TFormOrgEdit::TabName);
    EXPECT_EQ(SelectedCode(editor.ComboStat), QStringLiteral("CZ"));

    // Required fields in order, each on its tab.
    editor.accept();
    EXPECT_EQ(script.lastMessageText(), QStringLiteral("Položka \"Název\" musí být vyplněna."));
    EXPECT_EQ(script.messages().last().caption, QStringLiteral("Organizace"));
    QTest::keyClicks(editor.EditOrgNazev, QStringLiteral("Kelvora"));
    QTest::keyClicks(editor.EditOrgNazevOrg, QStringLiteral("Kelvora s.r.o."));
    editor.accept();
    // Once both names are filled in, the next missing field is IČ. The editor switches to the tab
    // that holds it and does not close.
    EXPECT_EQ(script.lastMessageText(), QStringLiteral("Položka \"IČ\" musí být vyplněna."));
    EXPECT_EQ(editor.Tabs->currentIndex(), TFormOrgEdit::TabIdent);
    EXPECT_TRUE(editor.isVisible());

    // Digits only in the IČ, VS and postal code.
    QTest::keyClicks(editor.ComboIco, QStringLiteral("12a34b5678"));
    // The IČ filter drops letters as they are typed, so "12a34b5678" keeps its eight digits,
    // "12345678".
    EXPECT_EQ(editor.ComboIco->text(), QStringLiteral("12345678"));
    QTest::keyClicks(editor.EditOrgPsc, QStringLiteral("1 234"));
    // The postal code filter also drops the space, giving "1234". The value stored later is "012
    // 34": padded to five digits, with a space after the third.
    EXPECT_EQ(editor.EditOrgPsc->text(), QStringLiteral("1234"));

    // isVisibleTo asks about the panel relative to the editor, so the result depends only on the
    // editor's own show/hide logic. Only the district code 884 reveals the panel.
    EXPECT_FALSE(editor.PanelJesenik->isVisibleTo(&editor));
    SelectCode(editor.ComboOkres, QStringLiteral("884"));
    EXPECT_TRUE(editor.PanelJesenik->isVisibleTo(&editor));
    // This value is still expected in vs_jes after the district changes away from 884 and the
    // panel hides again.
    editor.EditOrgVsJes->setText(QStringLiteral("4455"));
    screenshot(&editor, QStringLiteral("org_edit_identification"));
    // Takes any other three-character district from ci_okresy, so the test depends on no code
    // except 884.
    const QString other =
        scalar(QStringLiteral("select first 1 id from ci_okresy where id <> '884' and char_length(id) = 3")).toString();
    SelectCode(editor.ComboOkres, other);
    EXPECT_FALSE(editor.PanelJesenik->isVisibleTo(&editor));
    editor.Tabs->setCurrentIndex(TFormOrgEdit::TabName);
    screenshot(&editor, QStringLiteral("org_edit"));

    // With every required field filled in, accept() closes with Accepted and writes the new id
    // back into firma.
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    ASSERT_GT(firma.id, 0);
    EXPECT_EQ(column(firma.id, "psc").toString(), QStringLiteral("012 34"));
    EXPECT_EQ(column(firma.id, "vs_jes").toString(), QStringLiteral("4455"));
    EXPECT_EQ(column(firma.id, "okres").toString(), other);
    EXPECT_EQ(column(firma.id, "stat").toString(), QStringLiteral("CZ"));
}

// The note is read lazily. A save from an editor whose note tab was never opened leaves poznamka
// as it is stored. An editor that opened the tab writes back the edited text.
TEST_F(EditorsUiTest, EditingWithoutOpeningTheNoteLeavesIt)
{
    // The checks below expect the row from addFirma to start with the note "stará poznámka".
    const int id = addFirma(QStringLiteral("Alfa"));
    std::unique_ptr<TFirma> firma = TFirma::FindFirma(id, database());
    {
        TFormOrgEdit editor(*m_dm, *firma);
        editor.show();
        editor.EditOrgObec->setText(QStringLiteral("Brno"));
        editor.accept();
        // The note tab was never shown, so noteLoaded() stays false. The save writes obec but
        // leaves poznamka untouched.
        EXPECT_FALSE(editor.noteLoaded());
    }
    EXPECT_EQ(column(id, "poznamka").toString(), QStringLiteral("stará poznámka"));
    EXPECT_EQ(column(id, "obec").toString(), QStringLiteral("Brno"));

    TFormOrgEdit editor(*m_dm, *firma);
    editor.show();
    // Selecting the note tab is what loads the memo from the record.
    editor.Tabs->setCurrentIndex(TFormOrgEdit::TabNote);
    EXPECT_EQ(editor.Memo1->toPlainText(), QStringLiteral("stará poznámka"));
    screenshot(&editor, QStringLiteral("org_edit_note"));
    editor.Memo1->setPlainText(QStringLiteral("nová"));
    editor.accept();
    EXPECT_EQ(column(id, "poznamka").toString(), QStringLiteral("nová"));
}

// The post office picker copies the town into obec only while obec is empty. A town the user typed
// is kept, and the postal code stays as entered.
TEST_F(EditorsUiTest, PostOfficePickerFillsTheTownOnlyWhenEmpty)
{
    ScopedScriptedInteraction script;
    // The expected town is read from posty rather than written into the test, so the test follows
    // the table's content.
    const QString posta = scalar(QStringLiteral("select posta from posty where psc = '10100'")).toString();
    TFirma firma;
    TFormOrgEdit editor(*m_dm, firma);
    editor.show();
    editor.EditOrgPsc->setText(QStringLiteral("10100"));
    // onModal has to be registered before pickPosta, because the picker runs modally inside that
    // call. Pressing Return on its grid picks the current row.
    onModal(&editor, [](QDialog* dialog) {
        auto* posty = qobject_cast<TFormCisPosty*>(dialog);
        ASSERT_NE(posty, nullptr);
        screenshot(posty, QStringLiteral("cis_posty_picker"));
        QTest::keyClick(posty->grid(), Qt::Key_Return);
    });
    editor.pickPosta();
    EXPECT_EQ(editor.EditOrgPsc->text(), QStringLiteral("10100"));
    EXPECT_EQ(editor.EditOrgObec->text(), posta);

    // This is the second pass, with a town already typed: the same pick leaves obec alone.
    editor.EditOrgObec->setText(QStringLiteral("Moje obec"));
    onModal(&editor,
            [](QDialog* dialog) { QTest::keyClick(qobject_cast<TFormCisPosty*>(dialog)->grid(), Qt::Key_Return); });
    editor.pickPosta();
    EXPECT_EQ(editor.EditOrgObec->text(), QStringLiteral("Moje obec"));
}

// Drives the certificate tab through replaceable hooks instead of a real certificate store. It
// covers lookup, removal, choice, the label thresholds and the store-list setting.
TEST_F(EditorsUiTest, CertificateTabThroughTheProgramsHooks)
{
    ScopedScriptedInteraction script;
    // certificateHooks() returns a reference to hooks shared by every editor. A copy is saved here
    // and put back on the test's last line, so later tests see the original hooks.
    OrgCertificateHooks& hooks = TFormOrgEdit::certificateHooks();
    const OrgCertificateHooks saved = hooks;
    QString searchedStores;
    // The fake lookup records which stores it was asked to search. It knows only thumbprint AA11,
    // valid for 40 more days and with a private key.
    hooks.find = [&searchedStores](const QString& thumbprint,
                                   const QString& stores) -> std::optional<OrgCertificateInfo> {
        searchedStores = stores;
        if (thumbprint != QStringLiteral("AA11"))
            return std::nullopt;
        return OrgCertificateInfo{thumbprint, 40, true, {{QStringLiteral("Vydáno pro"), QStringLiteral("Alfa")}}};
    };
    // The fake chooser ignores its arguments and always returns BB22, valid for 365 days.
    hooks.select = [](bool, const QString&) -> std::optional<OrgCertificateInfo> {
        return OrgCertificateInfo{
            QStringLiteral("BB22"), 365, true, {{QStringLiteral("Vydáno pro"), QStringLiteral("Beta")}}};
    };
    const int id = addFirma(QStringLiteral("Alfa"));
    exec(QStringLiteral("update firmy set certifikat = 'AA11' where id = %1").arg(id));
    std::unique_ptr<TFirma> firma = TFirma::FindFirma(id, database());
    {
        TFormOrgEdit editor(*m_dm, *firma);
        editor.show();
        editor.Tabs->setCurrentIndex(TFormOrgEdit::TabCert);
        // Opening the tab runs the lookup against the configured store list, which here is "My".
        EXPECT_EQ(searchedStores, QStringLiteral("My"));
        EXPECT_EQ(editor.LabelCertDays->text(), QStringLiteral("Platnost certifikátu vyprší za 40 dnů"));
        EXPECT_EQ(editor.ListViewOrgCert->topLevelItemCount(), 1);
        EXPECT_TRUE(editor.ButtonCertDel->isEnabled());
        screenshot(&editor, QStringLiteral("org_edit_certificate"));

        // The queued Yes answers the confirmation question asked by removeCertificate. After it,
        // the label is empty and the delete button disabled.
        script.pushAnswer(Answer::Yes);
        editor.removeCertificate();
        EXPECT_EQ(script.messages().last().caption, QStringLiteral("Certifikát"));
        EXPECT_TRUE(editor.LabelCertDays->text().isEmpty());
        EXPECT_FALSE(editor.ButtonCertDel->isEnabled());
        // The chosen thumbprint is held only by the editor. The database keeps AA11 until accept()
        // saves the record.
        editor.chooseCertificate();
        EXPECT_EQ(editor.certifikat(), QStringLiteral("BB22"));
        // Nothing is written before the save.
        EXPECT_EQ(column(id, "certifikat").toString(), QStringLiteral("AA11"));
        editor.accept();
    }
    EXPECT_EQ(column(id, "certifikat").toString(), QStringLiteral("BB22"));

    // Expected CertificateLabel results. No info, or negative days, gives a failure text. A
    // certificate without a private key gets its own text. The red flag stays on up to 100 days
    // and turns off at 101.
    const struct {
        std::optional<OrgCertificateInfo> info;
        const char* text;
        bool red;
    } labels[] = {
        {std::nullopt, "Certifikát nelze načíst", true},
        {OrgCertificateInfo{QStringLiteral("X"), -1, true, {}}, "Certifikát není platný", true},
        {OrgCertificateInfo{QStringLiteral("X"), 50, false, {}}, "Certifikátem nelze podepisovat, nemá soukromý klíč",
         true},
        {OrgCertificateInfo{QStringLiteral("X"), 100, true, {}}, "Platnost certifikátu vyprší za 100 dnů", true},
        {OrgCertificateInfo{QStringLiteral("X"), 101, true, {}}, "Platnost certifikátu vyprší za 101 dnů", false}};
    // CertificateLabel returns the text and the red flag as a pair, so both are compared in a
    // single assertion.
    for (const auto& l : labels)
        EXPECT_EQ(firmaedit::CertificateLabel(QStringLiteral("X"), l.info),
                  std::make_pair(QString::fromUtf8(l.text), l.red));

    // The store list asked on a double click of the group box.
    TFormOrgEdit editor(*m_dm, *firma);
    // pushText answers the text prompt opened by editStoreList. The answer is stored both in the
    // switches and under Settings\SignStores in the configuration.
    script.pushText(QStringLiteral("My,Firma"));
    editor.editStoreList();
    EXPECT_EQ(m_dm->switches().signStores, QStringLiteral("My,Firma"));
    EXPECT_EQ(m_dm->cfg().ReadString(QStringLiteral("Settings\\SignStores"), {}), QStringLiteral("My,Firma"));
    hooks = saved;
}

// TFrameFirma shows a record only after an agenda is set. It refreshes when handed the same object
// again and clears its fields on nullptr.
TEST_F(EditorsUiTest, OrganisationPanelShowsTheRecordForAnAgenda)
{
    // The frame takes a shared_ptr, so the record is changed in place through firma and then
    // handed over again to refresh the display.
    auto shared = std::make_shared<TFirma>();
    TFirma& firma = *shared;
    firma.nazev = QStringLiteral("Alfa");
    firma.psc = QStringLiteral("123 45");
    firma.ico = QStringLiteral("12345678");
    TFrameFirma frame;
    frame.resize(420, 340);
    frame.SetFirma(shared);
    // SetFirma alone fills nothing while no agenda has been chosen.
    EXPECT_TRUE(frame.EditNazev->text().isEmpty()); // no agenda yet
    frame.SetAgenda(1);
    EXPECT_EQ(frame.EditNazev->text(), QStringLiteral("Alfa"));
    EXPECT_EQ(frame.EditPsc->text(), QStringLiteral("123 45"));
    // An empty certifikat shows kFirmaCertNone. After the unknown thumbprint FFFF is set, the same
    // object shows kFirmaCertInvalid.
    EXPECT_EQ(frame.TextOrgCert->text(), texts::kFirmaCertNone);
    firma.certifikat = QStringLiteral("FFFF");
    frame.SetFirma(shared); // the same object refreshes
    EXPECT_EQ(frame.TextOrgCert->text(), texts::kFirmaCertInvalid);
    // With agenda 1, the new and delete actions carry 11 and 13 as their data.
    EXPECT_EQ(frame.actNewFirma->data().toInt(), 11);
    EXPECT_EQ(frame.actDelFirma->data().toInt(), 13);
    frame.show();
    screenshot(&frame, QStringLiteral("frame_firma"));
    frame.SetFirma(nullptr);
    EXPECT_TRUE(frame.EditIco->text().isEmpty());
}

// file() creates and saves a file for a new organisation. For a non-zero stav it then forces the
// state, the correlation number KC-7 and a send time directly in SQL.
class FileEditorUiTest : public EditorsUiTest {
protected:
    TSoubor file(int agenda, int stav)
    {
        // Each call creates its own organisation, named after the agenda and the state, so every
        // loop pass in ButtonsFollowTheState gets a separate firm.
        const int firma = addFirma(QStringLiteral("Alfa %1 %2").arg(agenda).arg(stav));
        TSoubor soubor;
        soubor.firma = firma;
        soubor.typ = agenda;
        soubor.SetNazev(QStringLiteral("Soubor"));
        soubor.SetRok(2024);
        // sber is set only for agenda 2, which the sickness-file test expects to see checked.
        soubor.sber = agenda == 2;
        // The note passed to Save is the text that the note tab of the editor loads later.
        soubor.Save(QStringLiteral("poznámka souboru"), database());
        if (stav != 0) {
            exec(QStringLiteral(
                     "update soubory set stav = %1, corrid = 'KC-7', odeslano = '2026-01-02 10:00:00' where id = %2")
                     .arg(stav)
                     .arg(soubor.id));
            // Refresh reloads the row, so the returned object carries the stav, corrid and
            // odeslano that SQL wrote behind its back.
            soubor.Refresh(database());
        }
        return soubor;
    }
};

// The lock and unlock buttons follow this table. At 0 both are disabled, at 4 only unlock is
// enabled, and at 2, 3 and 5 both are enabled. The year is editable only at state 0.
TEST_F(FileEditorUiTest, ButtonsFollowTheState)
{
    const struct {
        int stav;
        bool lock, unlock;
    } cases[] = {{0, false, false}, {2, true, true}, {3, true, true}, {4, false, true}, {5, true, true}};
    for (const auto& c : cases) {
        TSoubor soubor = file(1, c.stav);
        TFormSoubEdit editor(*m_dm, soubor);
        EXPECT_EQ(editor.ButtonLock->isEnabled(), c.lock) << c.stav;
        EXPECT_EQ(editor.ButtonUnlock->isEnabled(), c.unlock) << c.stav;
        EXPECT_EQ(editor.EditRok->isReadOnly(), c.stav != 0);
        // State 5 relabels the protocol button and shows the correlation number both in its edit
        // box and in the status bar.
        if (c.stav == 5) {
            EXPECT_EQ(editor.ButtonProtokol->text(), texts::kSoubProtokolError);
            EXPECT_TRUE(editor.ButtonProtokol->isEnabled());
            EXPECT_EQ(editor.EditCorrID->text(), QStringLiteral("KC-7"));
            EXPECT_EQ(editor.StatusBar->currentMessage(), QStringLiteral("Korelační číslo: KC-7"));
            editor.show();
            editor.Tabs->setCurrentIndex(TFormSoubEdit::TabPodani);
            screenshot(&editor, QStringLiteral("soub_edit_state"));
        }
        // State 0 shows the editing text in a disabled box and the "no correlation number" text.
        if (c.stav == 0) {
            EXPECT_EQ(editor.EditStav->text(), texts::kStateEditing);
            EXPECT_FALSE(editor.EditStav->isEnabled());
            EXPECT_EQ(editor.EditCorrID->text(), texts::kSoubCorrIdNone);
        }
    }
}

// Unlocking a file in state 4 writes state 0 at once. A later reject() does not undo it, so
// stateChanged() still tells the caller to refresh.
TEST_F(FileEditorUiTest, CancellingAfterUnlockStillReportsTheChange)
{
    ScopedScriptedInteraction script;
    TSoubor soubor = file(1, 4);
    TFormSoubEdit editor(*m_dm, soubor);
    editor.show();
    script.pushAnswer(Answer::Yes);
    // The click asks a question under kUnlockCaption, and the queued Yes confirms it.
    QTest::mouseClick(editor.ButtonUnlock, Qt::LeftButton);
    EXPECT_EQ(script.messages().last().caption, texts::kUnlockCaption);
    EXPECT_TRUE(editor.stateChanged());
    EXPECT_FALSE(editor.ButtonUnlock->isEnabled());
    // After the unlock, the correlation number is cleared from both the edit box and the status
    // bar.
    EXPECT_EQ(editor.EditCorrID->text(), texts::kSoubCorrIdNone);
    EXPECT_EQ(editor.StatusBar->currentMessage(), QString()); // nothing was sent: no number to show
    editor.reject();
    EXPECT_EQ(soubor.stav(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select stav from soubory where id = %1").arg(soubor.id)).toInt(), 0);
}

// For an agenda-2 file, the year is hidden and the bulk flag is shown read-only and checked from
// sber. The note is read only when its tab opens and is saved back unchanged.
TEST_F(FileEditorUiTest, SicknessFileShowsTheBulkFlagAndNoteIsReadOnDemand)
{
    ScopedScriptedInteraction script;
    TSoubor soubor = file(2, 0);
    TFormSoubEdit editor(*m_dm, soubor);
    editor.show();
    EXPECT_FALSE(editor.EditRok->isVisible());
    EXPECT_TRUE(editor.CheckSber->isVisible());
    EXPECT_FALSE(editor.CheckSber->isEnabled());
    EXPECT_TRUE(editor.CheckSber->isChecked());
    screenshot(&editor, QStringLiteral("soub_edit"));
    EXPECT_FALSE(editor.noteLoaded());
    editor.Tabs->setCurrentIndex(TFormSoubEdit::TabNote);
    EXPECT_EQ(editor.Memo1->toPlainText(), QStringLiteral("poznámka souboru"));
    // An empty name makes accept() switch back to the general tab and report the required field.
    editor.EditNazev->clear();
    editor.accept();
    EXPECT_EQ(editor.Tabs->currentIndex(), TFormSoubEdit::TabGeneral);
    EXPECT_EQ(script.lastMessageText(), QStringLiteral("Položka \"Název\" musí být vyplněna."));
    editor.EditNazev->setText(QStringLiteral("Přihlášky"));
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(QStringLiteral("select nazev from soubory where id = %1").arg(soubor.id)).toString(),
              QStringLiteral("Přihlášky"));
    // The note was loaded but not edited, and it is stored unchanged.
    EXPECT_EQ(scalar(QStringLiteral("select poznamka from soubory where id = %1").arg(soubor.id)).toString(),
              QStringLiteral("poznámka souboru"));
}

// presetNewSoubor gives a new agenda-1 file a default name starting "Data z " and a year. Saving
// it with 2031 stores that year as PrevYear, which the next preset proposes.
TEST_F(FileEditorUiTest, NewPensionFileTakesTheRememberedYearAndDefaultName)
{
    const int firma = addFirma(QStringLiteral("Gama"));
    TSoubor soubor;
    presetNewSoubor(*m_dm, soubor, firma, 1);
    EXPECT_TRUE(soubor.nazev().startsWith(QStringLiteral("Data z ")));
    TFormSoubEdit editor(*m_dm, soubor);
    editor.EditRok->setValue(2031);
    editor.accept();
    ASSERT_GT(soubor.id, 0);
    EXPECT_EQ(TSoubor::PrevYear(), 2031);
    TSoubor next;
    presetNewSoubor(*m_dm, next, firma, 1);
    EXPECT_EQ(next.rok(), 2031);
}

// The pension format can be chosen only while the file is new. The default is Reldp. Eldp09 is
// stored as eldpformat 1. A saved file shows its format disabled, and agenda 2 hides the combo.
TEST_F(FileEditorUiTest, PensionFormatIsChosenWhenTheFileIsMade)
{
    const int firma = addFirma(QStringLiteral("Delta"));
    TSoubor soubor;
    presetNewSoubor(*m_dm, soubor, firma, 1);
    {
        TFormSoubEdit editor(*m_dm, soubor);
        editor.show();
        ASSERT_TRUE(editor.ComboFormat->isVisible());
        EXPECT_TRUE(editor.ComboFormat->isEnabled());
        EXPECT_EQ(editor.ComboFormat->currentData().toInt(), static_cast<int>(PensionFormat::Reldp));
        editor.ComboFormat->setCurrentIndex(editor.ComboFormat->findData(static_cast<int>(PensionFormat::Eldp09)));
        editor.accept();
        ASSERT_GT(soubor.id, 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("select eldpformat from soubory where id = %1").arg(soubor.id)).toInt(), 1);
    // A made file shows its format and keeps it.
    TFormSoubEdit again(*m_dm, soubor);
    again.show();
    EXPECT_FALSE(again.ComboFormat->isEnabled());
    EXPECT_EQ(again.ComboFormat->currentData().toInt(), static_cast<int>(PensionFormat::Eldp09));
    // A sickness file has none.
    TSoubor sickness = file(2, 0);
    TFormSoubEdit other(*m_dm, sickness);
    other.show();
    EXPECT_FALSE(other.ComboFormat->isVisible());
}

// A name the database cannot store (a character outside its code page) makes the save fail in the
// database: the error is shown and the editor stays open with what was typed, the record unchanged.
const QString kUnstorable = QStringLiteral("Alfa 漢");

// Returns the Ok button of the dialog's button box, so tests click it the way a user would instead
// of calling accept(). The dialog must contain a QDialogButtonBox.
QPushButton* okButton(QDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// Runs a failing save and then a corrected save, once for an existing organisation and once for a
// new one. The failure is a single error message carrying the SQLCode. The dialog stays open with
// the typed values, and the record object is not touched until the save succeeds.
TEST_F(EditorsUiTest, ADatabaseErrorOnSaveKeepsTheOrganisationEditorOpen)
{
    ScopedScriptedInteraction script;
    const int id = addFirma(QStringLiteral("Alfa"));
    std::unique_ptr<TFirma> firma = TFirma::FindFirma(id, database());
    firma->ico = QStringLiteral("12345678");
    TFirma fresh;
    fresh.uziv = 0;
    for (TFirma* record : {firma.get(), &fresh}) {
        // Clearing the recorded messages makes the count below cover only this pass.
        script.clear();
        TFormOrgEdit editor(*m_dm, *record);
        editor.show();
        editor.EditOrgNazev->setText(kUnstorable);
        editor.EditOrgNazevOrg->setText(QStringLiteral("Alfa s.r.o."));
        editor.ComboIco->setText(QStringLiteral("12345678"));
        editor.EditOrgObec->setText(QStringLiteral("Brno"));
        QTest::mouseClick(okButton(editor), Qt::LeftButton);
        // Exactly one message is allowed: the database error, with no required-field message
        // before it.
        ASSERT_EQ(script.messages().size(), 1);
        EXPECT_EQ(script.messages().first().kind, MessageKind::Error);
        EXPECT_TRUE(script.lastMessageText().contains(QStringLiteral("[SQLCode=")))
            << script.lastMessageText().toStdString();
        EXPECT_TRUE(editor.isVisible());
        EXPECT_NE(editor.result(), QDialog::Accepted);
        EXPECT_EQ(editor.EditOrgNazev->text(), kUnstorable);
        EXPECT_EQ(editor.EditOrgObec->text(), QStringLiteral("Brno"));
        // A new record keeps id 0 after the failed insert, and an existing one keeps its id.
        EXPECT_EQ(record->id, record == &fresh ? 0 : id);
        EXPECT_NE(record->obec, QStringLiteral("Brno"));

        // Corrected, the same window saves.
        editor.EditOrgNazev->setText(QStringLiteral("Alfa 2"));
        QTest::mouseClick(okButton(editor), Qt::LeftButton);
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        EXPECT_EQ(column(record->id, "obec").toString(), QStringLiteral("Brno"));
        // The corrected save renamed the existing organisation to "Alfa 2", and this puts the
        // stored name back to "Alfa".
        if (record == firma.get())
            exec(QStringLiteral("update firmy set nazev = 'Alfa' where id = %1").arg(id));
    }
}

// The same failure-then-correction sequence for the file editor. The typed name and year stay in
// the dialog, and the record's id and name are unchanged. After correction, the year 2030 is
// saved.
TEST_F(FileEditorUiTest, ADatabaseErrorOnSaveKeepsTheFileEditorOpen)
{
    ScopedScriptedInteraction script;
    TSoubor existing = file(1, 0);
    TSoubor fresh;
    presetNewSoubor(*m_dm, fresh, existing.firma, 1);
    const QString freshName = fresh.nazev();
    for (TSoubor* record : {&existing, &fresh}) {
        script.clear();
        const int id = record->id;
        const QString name = record->nazev();
        TFormSoubEdit editor(*m_dm, *record);
        editor.show();
        editor.EditNazev->setText(kUnstorable);
        editor.EditRok->setValue(2030);
        QTest::mouseClick(okButton(editor), Qt::LeftButton);
        // Only the last message has to be an error here; other messages may come before it.
        ASSERT_FALSE(script.messages().isEmpty());
        EXPECT_EQ(script.messages().last().kind, MessageKind::Error);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_NE(editor.result(), QDialog::Accepted);
        EXPECT_EQ(editor.EditNazev->text(), kUnstorable);
        EXPECT_EQ(editor.EditRok->value(), 2030);
        EXPECT_EQ(record->id, id);
        EXPECT_EQ(record->nazev(), name);

        editor.EditNazev->setText(record == &fresh ? QStringLiteral("Nový") : QStringLiteral("Opravený"));
        QTest::mouseClick(okButton(editor), Qt::LeftButton);
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        ASSERT_GT(record->id, 0);
        EXPECT_EQ(scalar(QStringLiteral("select rok from soubory where id = %1").arg(record->id)).toInt(), 2030);
    }
    EXPECT_FALSE(freshName.isEmpty());
}

// The chooser gets the list of organisations, the current organisation 1, and the flag that
// selects copy wording. The own organisation is preselected and Ok is disabled until another row
// is chosen.
TEST_F(EditorsUiTest, TargetChooserRefusesTheOwnOrganisation)
{
    ScopedScriptedInteraction script;
    TFormCopyMove chooser(CopyMoveChooser({{1, QStringLiteral("Alfa")}, {2, QStringLiteral("Beta")}}, 1, true));
    chooser.show();
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Zkopírovat"));
    EXPECT_EQ(chooser.Label->text(), QStringLiteral("Zkopírovat soubor do organizace:"));
    EXPECT_EQ(chooser.List->currentRow(), 0);
    EXPECT_FALSE(chooser.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
    // Calling accept() directly gets past the disabled button. The dialog then refuses on its own
    // and stays open with the message.
    chooser.accept(); // reached anyway
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_EQ(script.lastMessageText(), QStringLiteral("Zkopírovat soubor do stejné organizace nelze."));
    chooser.List->setCurrentRow(1);
    EXPECT_TRUE(chooser.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
    screenshot(&chooser, QStringLiteral("copy_move"));
    chooser.accept();
    // chosen() returns the id of the selected organisation, 2, not the row index 1.
    EXPECT_EQ(chooser.chosen(), 2);
}

// The OSSZ setup page reads Settings\OSSZ on Load and tracks whether it was modified. Save writes
// values that OsszDefaults::load can read back, and SetDefaults clears them.
TEST_F(EditorsUiTest, OsszPageLoadsSavesAndResets)
{
    // The name is written to the configuration beforehand, so Load has a stored value. The
    // district is left unset, which shows as an empty selection.
    TDataCfg(m_dm->cfg(), QStringLiteral("Settings\\OSSZ"))
        .WriteString(QStringLiteral("OSSZ"), QStringLiteral("PSSZ Praha"));
    TSetupFrameOSSZ page(m_dm->cfg());
    page.Load();
    EXPECT_FALSE(page.IsModified());
    EXPECT_EQ(page.EditOSSZ->text(), QStringLiteral("PSSZ Praha"));
    EXPECT_EQ(SelectedCode(page.ComboOkres), QString());
    SelectCode(page.ComboOkres, QStringLiteral("884"));
    EXPECT_TRUE(page.IsModified());
    page.resize(480, 260);
    page.show();
    screenshot(&page, QStringLiteral("setup_ossz"));
    ASSERT_TRUE(page.Save());
    OsszDefaults saved = OsszDefaults::load(m_dm->cfg());
    EXPECT_EQ(saved.okres, QStringLiteral("884"));
    EXPECT_EQ(saved.ossz, QStringLiteral("PSSZ Praha"));
    // SetDefaults empties the name, moves the combo to index 0 and counts as a modification that
    // still needs saving.
    page.SetDefaults();
    EXPECT_TRUE(page.EditOSSZ->text().isEmpty());
    EXPECT_EQ(page.ComboOkres->currentIndex(), 0);
    EXPECT_TRUE(page.IsModified());
}

} // namespace
