// Validation and saving of the organisation and file editors on a real database.
#include "FormsFixture.h"

#include "datamodule/CfgTree.h"
#include "forms/EditorLogic.h"
#include "forms/Texts.h"
#include "platform/ScriptedInteraction.h"
#include "records/Soubor.h"
#include "records/Texts.h"

using namespace orvina;

namespace {

// FormatPsc pads up to five digits with leading zeros and puts a space after the third: "1234"
// becomes "012 34" and "5" becomes "000 05". Empty, all-zero or non-digit input gives an empty
// string.
TEST(FirmaPscTest, PostalCodeIsStoredAsThreeDigitsBlankTwoDigits)
{
    const char* cases[][2] = {{"12345", "123 45"}, {"1234", "012 34"}, {"123 45", "123 45"}, {"5", "000 05"}, {"", ""},
                              {"0", ""},           {"00000", ""},      {"12a45", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(firmaedit::FormatPsc(QString::fromLatin1(c[0])), QString::fromLatin1(c[1])) << c[0];
    // PscDigits removes the separator, so a stored code can be edited as bare digits again.
    EXPECT_EQ(firmaedit::PscDigits(QStringLiteral("123 45")), QStringLiteral("12345"));
}

TEST(FirmaStatementsTest, InsertListsTheColumnsInOrder)
{
    // The del column is written as the constant 0 instead of a parameter, so a new organisation
    // always starts undeleted.
    EXPECT_EQ(TFirma::InsertSql(),
              QStringLiteral(
                  "insert into firmy (id, nazev, nazevorg, ulice, cislo, obec, psc, vs, vs_jes, ico, del, "
                  "certifikat, uziv, stat, statico, ossz, okres)\n  values (:id, :nazev, :nazevorg, :ulice, "
                  ":cislo, :obec, :psc, :vs, :vs_jes, :ico, 0, :certifikat, :uziv, :stat, :statico, :ossz, :okres)"));
}

// Locking is offered only in states 2, 3 and 5; unlocking is offered in every listed state except
// 0.
TEST(SouborStateTest, LockAndUnlockByState)
{
    const struct {
        int stav;
        bool lock, unlock;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, true},
                 {3, true, true},   {4, false, true}, {5, true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(soubedit::LockAvailable(c.stav), c.lock) << c.stav;
        EXPECT_EQ(soubedit::UnlockAvailable(c.stav), c.unlock) << c.stav;
    }
    EXPECT_EQ(soubedit::ProtocolCaption(5), texts::kSoubProtokolError);
    EXPECT_EQ(soubedit::ProtocolCaption(4), texts::kSoubProtokolAdd);
    // Help contexts differ by state, and state 3 maps to neither of the values used for states 1
    // and 5.
    EXPECT_EQ(soubedit::ProtocolHelpContext(1), 10606);
    EXPECT_EQ(soubedit::ProtocolHelpContext(5), 10605);
    EXPECT_EQ(soubedit::ProtocolHelpContext(3), 10607);
}

TEST(SouborStateTest, CorrelationAndStateBoxes)
{
    // A default file has never been sent, so both boxes get their neutral text with a false flag
    // and the status label is empty.
    TSoubor file;
    EXPECT_EQ(soubedit::CorrIdText(file), std::make_pair(texts::kSoubCorrIdNone, false));
    EXPECT_EQ(soubedit::StateText(file), std::make_pair(texts::kStateEditing, false));
    EXPECT_EQ(soubedit::StatusText(file), QString()); // no bare label for a file never sent
    // In state 5 without a correlation id, the id box shows the "unknown" text.
    file.SetStav(5);
    EXPECT_EQ(soubedit::CorrIdText(file), std::make_pair(texts::kSoubCorrIdUnknown, false));
    file.corrid = QStringLiteral("ABC-1");
    file.odeslano = QDateTime(QDate(2026, 3, 4), QTime(8, 5, 9));
    EXPECT_EQ(soubedit::CorrIdText(file), std::make_pair(QStringLiteral("ABC-1"), true));
    // The state text adds the send time without leading zeros on day, month or hour: 4 March 2026
    // 08:05:09 gives "4.3.2026 8:05:09".
    EXPECT_EQ(soubedit::StateText(file),
              std::make_pair(texts::kStateRejected + QStringLiteral(" 4.3.2026 8:05:09"), true));
    EXPECT_EQ(soubedit::StatusText(file), QStringLiteral("Korelační číslo: ABC-1"));
}

TEST(SouborDefaultNameTest, ImportSettingIsADateFormat)
{
    const QDateTime now(QDate(2026, 5, 7), QTime(10, 0));
    // The setting is a date pattern with a quoted literal. Here lowercase m gives the month: 7 May
    // 2026 becomes "Data z 7.5.2026".
    EXPECT_EQ(soubedit::DefaultFileName(QStringLiteral("\"Data z \"d.m.yyyy"), now), QStringLiteral("Data z 7.5.2026"));
    // A literal of 60 characters is cut, so the default name is at most 50 characters long.
    EXPECT_EQ(soubedit::DefaultFileName(QStringLiteral("\"%1\"").arg(QString(60, QLatin1Char('x'))), now).size(), 50);
}

TEST(CopyMoveChooserTest, RefusesTheFilesOwnOrganisation)
{
    ScopedScriptedInteraction script;
    // Organisations are listed by position: index 0 is id 1, which is the file's own organisation.
    // The false argument selects moving, as the caption shows.
    CopyMoveChooser chooser({{1, QStringLiteral("Alfa")}, {2, QStringLiteral("Beta")}}, 1, false);
    EXPECT_EQ(chooser.caption(), QStringLiteral("Přesunout"));
    EXPECT_EQ(chooser.label(), QStringLiteral("Přesunout soubor do organizace:"));
    EXPECT_FALSE(chooser.okEnabled(0));
    EXPECT_TRUE(chooser.okEnabled(1));
    EXPECT_FALSE(chooser.okEnabled(-1));
    // accept() maps the chosen position to an organisation id: position 1 gives id 2.
    EXPECT_EQ(chooser.accept(1), 2);
    // Choosing the own organisation returns no id and shows exactly one message under the dialog's
    // caption.
    EXPECT_EQ(chooser.accept(0), std::nullopt);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("Přesunout soubor do stejné organizace nelze."));
    EXPECT_EQ(script.messages()[0].caption, QStringLiteral("Přesunout"));
}

class EditorLogicDbTest : public test::FormsFixture {
protected:
    // The helper fills every required field, so a test can vary just the name. The four-digit
    // postal code also exercises formatting.
    FirmaForm form(const QString& name)
    {
        FirmaForm f;
        f.nazev = name;
        f.nazevorg = name + QStringLiteral(" a.s.");
        f.ico = QStringLiteral("25596641");
        f.psc = QStringLiteral("1234");
        f.stat = f.statico = QStringLiteral("CZ");
        return f;
    }
};

// Required fields are checked in a fixed order and only the first missing one is reported; a
// single space counts as empty.
TEST_F(EditorLogicDbTest, RequiredFieldsStopTheSaveInOrder)
{
    TFirma firma;
    const struct {
        const char* nazev;
        const char* nazevorg;
        const char* ico;
        int field;
        const char* name;
    } cases[] = {{" ", "", "", FirmaForm::Nazev, "Název"},
                 {"A", " ", "", FirmaForm::NazevOrg, "Název organizace"},
                 {"A", "B", "", FirmaForm::Ico, "IČ"}};
    for (const auto& c : cases) {
        FirmaForm f;
        f.nazev = QString::fromUtf8(c.nazev);
        f.nazevorg = QString::fromUtf8(c.nazevorg);
        f.ico = QString::fromUtf8(c.ico);
        const QList<FieldError> errors = firmaedit::Save(f, firma, database());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].field, c.field);
        EXPECT_EQ(errors[0].text, QStringLiteral("Položka \"%1\" musí být vyplněna.").arg(QString::fromUtf8(c.name)));
        EXPECT_EQ(errors[0].caption, QStringLiteral("Organizace"));
    }
    // No attempt gets as far as the database: the object gets no id and the table stays empty.
    EXPECT_EQ(firma.id, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from firmy")).toInt(), 0);
}

TEST_F(EditorLogicDbTest, DuplicateNameIgnoresCaseButNotTheOwnRecord)
{
    // The duplicate check compares names without regard to case, so "ACME" clashes with "Acme".
    addFirma(QStringLiteral("Acme"));
    TFirma acme;
    const QList<FieldError> errors = firmaedit::Save(form(QStringLiteral("ACME")), acme, database());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].text, QStringLiteral("Organizace s tímto názvem již existuje."));
    EXPECT_EQ(acme.id, 0);

    // A deleted organisation does not count; renaming to the own name in another case is allowed.
    exec(QStringLiteral("update firmy set del = 1"));
    TFirma other;
    ASSERT_TRUE(firmaedit::Save(form(QStringLiteral("ACME")), other, database()).isEmpty());
    // The second save updates the record created by the first; its own name in another case is no
    // clash, and the new spelling is stored.
    ASSERT_TRUE(firmaedit::Save(form(QStringLiteral("acme")), other, database()).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select nazev from firmy where id = %1").arg(other.id)).toString(),
              QStringLiteral("acme"));
}

TEST_F(EditorLogicDbTest, NewOrganisationIsInsertedAndEditingKeepsTheNote)
{
    TFirma firma;
    firma.uziv = 3;
    FirmaForm f = form(QStringLiteral("Nová"));
    f.okres = QStringLiteral("884");
    f.vs_jes = QStringLiteral(" 77 ");
    f.ulice = QString(60, QLatin1Char('u'));
    f.poznamka = QStringLiteral("  první  ");
    // Saving a new organisation sets firma.id to the new row's id; the lambda below reads that
    // row's columns.
    ASSERT_TRUE(firmaedit::Save(f, firma, database()).isEmpty());
    ASSERT_GT(firma.id, 0);
    const auto row = [this, &firma](const char* column) {
        return scalar(QStringLiteral("select %1 from firmy where id = %2").arg(QLatin1String(column)).arg(firma.id));
    };
    // Stored values are normalised: "1234" becomes "012 34", " 77 " is trimmed to "77", a
    // 60-character street is cut to 50, and the note is trimmed.
    EXPECT_EQ(row("psc").toString(), QStringLiteral("012 34"));
    EXPECT_EQ(row("vs_jes").toString(), QStringLiteral("77"));
    EXPECT_EQ(row("ulice").toString().size(), 50);
    // uziv comes from the object, not the form, and del is written as 0.
    EXPECT_EQ(row("uziv").toInt(), 3);
    EXPECT_EQ(row("del").toInt(), 0);
    EXPECT_EQ(row("poznamka").toString(), QStringLiteral("první"));

    // The note untouched when it was not edited; the district changed, its VS still saved.
    f.poznamka.reset();
    f.okres = QStringLiteral("101");
    f.vs_jes = QStringLiteral("88");
    // A postal code of "0" formats to an empty string, which overwrites the stored "012 34".
    f.psc = QStringLiteral("0");
    ASSERT_TRUE(firmaedit::Save(f, firma, database()).isEmpty());
    EXPECT_EQ(row("poznamka").toString(), QStringLiteral("první"));
    EXPECT_EQ(row("vs_jes").toString(), QStringLiteral("88"));
    EXPECT_EQ(row("okres").toString(), QStringLiteral("101"));
    EXPECT_EQ(row("psc").toString(), QString());
    EXPECT_EQ(firmaedit::LoadNote(QStringLiteral("firmy"), firma.id, database()), QStringLiteral("první"));
}

class SouborEditorDbTest : public test::FormsFixture {
protected:
    // Two organisations exist in every test, so files can be compared within one organisation and
    // across both.
    void SetUp() override
    {
        FormsFixture::SetUp();
        m_firma = addFirma(QStringLiteral("Alfa"));
        m_other = addFirma(QStringLiteral("Beta"));
    }
    // The helper saves a new file with year 2025 and fails the test if the save reports any error.
    TSoubor saved(int firma, int agenda, const QString& name)
    {
        TSoubor file;
        file.firma = firma;
        file.typ = agenda;
        SouborForm f;
        f.nazev = name;
        f.rok = 2025;
        EXPECT_TRUE(soubedit::Save(f, file, database()).isEmpty());
        return file;
    }
    int m_firma = 0;
    int m_other = 0;
};

TEST_F(SouborEditorDbTest, DuplicateNameAsksOnlyWithinOrganisationAndAgenda)
{
    ScopedScriptedInteraction script;
    saved(m_firma, 1, QStringLiteral("Leden"));
    saved(m_firma, 2, QStringLiteral("LEDEN"));
    TSoubor otherFile = saved(m_other, 1, QStringLiteral("leden"));
    // The same name under another agenda or another organisation asks nothing, even when only the
    // case differs.
    EXPECT_TRUE(script.messages().isEmpty());

    TSoubor file;
    file.firma = m_firma;
    file.typ = 1;
    SouborForm f;
    f.nazev = QStringLiteral("LEDEN");
    f.rok = 2026;
    // Answering Yes means the user wants to fix the name: Save returns one error with empty text,
    // since the question was already shown, and nothing is written.
    script.pushAnswer(Answer::Yes); // correct the name
    QList<FieldError> errors = soubedit::Save(f, file, database());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].text.isEmpty());
    EXPECT_EQ(file.id, 0);
    EXPECT_EQ(script.lastMessageText(), texts::kSoubNameExists);
    EXPECT_EQ(script.messages().last().caption, QStringLiteral("Soubor"));

    // Answering No keeps the duplicate name, and the file is inserted.
    script.pushAnswer(Answer::No); // keep it
    EXPECT_TRUE(soubedit::Save(f, file, database()).isEmpty());
    EXPECT_GT(file.id, 0);
    // A successful save remembers its year as the default for the next file.
    EXPECT_EQ(TSoubor::PrevYear(), 2026);

    // Renaming a file to its own name in another case asks nothing.
    script.clear();
    SouborForm rename;
    rename.nazev = QStringLiteral("LEDEN");
    rename.rok = 2026;
    // Renaming a file to its own name in another case does not count as a clash.
    EXPECT_TRUE(soubedit::Save(rename, otherFile, database()).isEmpty());
    EXPECT_TRUE(script.messages().isEmpty());

    // A blank name fails the required-field check and asks nothing about duplicates.
    f.nazev = QStringLiteral("  ");
    errors = soubedit::Save(f, file, database());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].text, QStringLiteral("Položka \"Název\" musí být vyplněna."));
}

TEST_F(SouborEditorDbTest, FailingNameChecksAreErrorsNotFreeNames)
{
    TSoubor file = saved(m_firma, 1, QStringLiteral("Leden"));
    // A default attachment makes every statement fail, so this shows that the name checks raise
    // the error rather than report the name as free.
    db::Attachment broken; // every statement on it fails
    EXPECT_THROW(soubedit::NameTaken(file, QStringLiteral("Únor"), broken), db::FbError);
    EXPECT_THROW(TFirma::NameTaken(QStringLiteral("Alfa"), 0, broken), db::FbError);
}

TEST_F(SouborEditorDbTest, OrganisationEditorWritesOnlyWhatItChanged)
{
    ScopedScriptedInteraction script;
    // FindFirma returns an owned object, and the editor works on a copy of it.
    std::unique_ptr<TFirma> listed = TFirma::FindFirma(m_firma, database());
    ASSERT_TRUE(listed);
    TFirma copy; // the editor works on a copy of the tree's object
    copy.Assign(*listed);
    // Meanwhile, elsewhere: the organisation is given to user 5 and gets another full name.
    exec(QStringLiteral("update firmy set uziv = 5, nazevorg = 'Alfa a.s.' where id = %1").arg(m_firma));

    FirmaForm form = firmaedit::FromFirma(copy);
    form.ico = QStringLiteral("87654321");
    form.nazevorg = QStringLiteral("Alfa v.o.s.");
    // The full name in the database no longer matches the loaded one, so saving a changed value
    // for it throws ConcurrentChangeError and leaves the copy untouched.
    EXPECT_THROW(firmaedit::Save(form, copy, database()), ConcurrentChangeError);
    EXPECT_EQ(copy.ico, QStringLiteral("12345679")); // the caller's object is left as it was

    // With the full name back to its loaded value, Save writes only the changed ico; the other
    // change to uziv and nazevorg survives.
    form.nazevorg = copy.nazevorg; // as loaded: not written
    ASSERT_TRUE(firmaedit::Save(form, copy, database()).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select uziv from firmy where id = %1").arg(m_firma)).toInt(), 5);
    EXPECT_EQ(scalar(QStringLiteral("select nazevorg from firmy where id = %1").arg(m_firma)).toString(),
              QStringLiteral("Alfa a.s."));
    EXPECT_EQ(scalar(QStringLiteral("select ico from firmy where id = %1").arg(m_firma)).toString(),
              QStringLiteral("87654321"));
}

// The bulk flag is kept for agenda 2 and cleared for agenda 1, even though the same form sets it
// for both.
TEST_F(SouborEditorDbTest, SicknessFileKeepsBulkFlagAndPensionFileClearsIt)
{
    TSoubor sick;
    sick.firma = m_firma;
    sick.typ = 2;
    SouborForm f;
    f.nazev = QStringLiteral("Sběr");
    f.sber = true;
    ASSERT_TRUE(soubedit::Save(f, sick, database()).isEmpty());
    EXPECT_TRUE(sick.sber);
    TSoubor pension;
    pension.firma = m_firma;
    pension.typ = 1;
    f.nazev = QStringLiteral("Důchod");
    ASSERT_TRUE(soubedit::Save(f, pension, database()).isEmpty());
    EXPECT_FALSE(pension.sber);
}

TEST_F(SouborEditorDbTest, LockAndUnlockAfterTheQuestion)
{
    ScopedScriptedInteraction script;
    TSoubor file = saved(m_firma, 1, QStringLiteral("Odeslaný"));
    exec(QStringLiteral("update soubory set stav = 3, corrid = 'X1' where id = %1").arg(file.id));
    // The state is set directly in the table, so the file object has to reread it before the lock
    // logic sees state 3.
    soubedit::RereadState(file, database());
    ASSERT_EQ(file.stav(), 3);

    // Lock asks first: No leaves the state alone, Yes moves the file to state 4 in the object and
    // in the table.
    script.pushAnswer(Answer::No);
    EXPECT_FALSE(soubedit::Lock(file, database()));
    EXPECT_EQ(file.stav(), 3);
    script.pushAnswer(Answer::Yes);
    EXPECT_TRUE(soubedit::Lock(file, database()));
    EXPECT_EQ(file.stav(), 4);
    EXPECT_EQ(scalar(QStringLiteral("select stav from soubory where id = %1").arg(file.id)).toInt(), 4);
    EXPECT_EQ(script.messages().last().caption, texts::kLockCaption);

    // Accepted: no second lock, but unlock.
    EXPECT_FALSE(soubedit::Lock(file, database()));
    script.pushAnswer(Answer::Yes);
    // Unlocking returns the file to state 0 and clears its correlation id.
    EXPECT_TRUE(soubedit::Unlock(file, database()));
    EXPECT_EQ(file.stav(), 0);
    EXPECT_TRUE(file.corrid.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select stav from soubory where id = %1").arg(file.id)).toInt(), 0);
    EXPECT_EQ(script.messages().last().caption, texts::kUnlockCaption);
}

TEST_F(EditorLogicDbTest, OsszDefaultsWriteOnlyWhatChanged)
{
    OsszDefaults defaults{QStringLiteral("OSSZ Jeseník"), QStringLiteral("884")};
    // The flags choose which value is written: only the OSSZ name here, so the district reads back
    // empty.
    defaults.save(m_dm->cfg(), true, false);
    OsszDefaults read = OsszDefaults::load(m_dm->cfg());
    EXPECT_EQ(read.ossz, QStringLiteral("OSSZ Jeseník"));
    EXPECT_EQ(read.okres, QString());
    defaults.save(m_dm->cfg(), false, true);
    read = OsszDefaults::load(m_dm->cfg());
    EXPECT_EQ(read.okres, QStringLiteral("884"));
    TFirma firma;
    // A new organisation takes its district from the saved defaults.
    EXPECT_EQ(firma.GetOkres(), QStringLiteral("884"));
}

} // namespace
