/*
 * Exercises EldpForm, the pension form of one person, by field name rather than through widgets:
 * setText/text set and read boxes, collectErrors and check apply the rules, save writes p_eldp
 * together with a modif mark, and load reads it back. Most tests open the form through open(),
 * which hands over the file, loads the mandatory table and loads the fixture's person; a state
 * other than 0 makes the form read-only. Questions and messages go through the scripted
 * interaction, so answers are queued before the call that asks them. One test uses a cloned
 * connection to play a second workstation saving the same person.
 */
#include "forms/EldpForm.h"
#include "AgendaFormFixture.h"
#include "forms/Texts.h"
#include "platform/ScriptedInteraction.h"
#include "records/Firma.h"
#include "records/Zamestnanec.h"

using namespace orvina;

namespace orvina {
// Lets gtest print a FormError as tag:text when a comparison of error lists fails. It has to sit
// in namespace orvina so argument-dependent lookup finds it.
void PrintTo(const FormError& error, std::ostream* os)
{
    *os << error.tag << ":" << error.text.toStdString();
}
} // namespace orvina

namespace {

class EldpFormTest : public test::EldpFixture {
protected:
    // The order matters: the file comes first, because it supplies the year and the read-only
    // state, then the mandatory table, then the person. EXPECT is used instead of ASSERT, since
    // ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<EldpForm> open(int state = 0)
    {
        auto form = std::make_unique<EldpForm>(database());
        form->setFile(file(state));
        form->loadMandatoryTable();
        EXPECT_TRUE(form->load(personId));
        return form;
    }
    // Treats every field as enabled, so collectErrors checks them all. Tests pass narrower
    // predicates to exempt some fields.
    static bool allEnabled(const FormField&) { return true; }
    // Fills the fewest boxes for which collectErrors reports nothing: type 01, code 1++ and the
    // whole year on row 1.
    void fillValid(EldpForm& form)
    {
        form.setText(QStringLiteral("ComboTyp"), QStringLiteral("01"));
        form.setText(QStringLiteral("Edit21Kod"), QStringLiteral("1++"));
        form.setText(QStringLiteral("Edit21Od"), QStringLiteral("1.1."));
        form.setText(QStringLiteral("Edit21Do"), QStringLiteral("31.12."));
    }
};

// Sets one box of each column kind, saves, and reloads into a fresh form. Values typed in loose
// formats come back normalised.
TEST_F(EldpFormTest, EveryColumnKindRoundTripsThroughSaveAndLoad)
{
    ScopedScriptedInteraction script;
    auto form = open();
    EXPECT_EQ(form->text(QStringLiteral("EditRodCis")), QStringLiteral("855 101 1238"));
    EXPECT_EQ(form->text(QStringLiteral("EditPsc")), QStringLiteral("11000"));
    EXPECT_EQ(form->text(QStringLiteral("EditRok")), QStringLiteral("2026"));
    const QList<std::pair<QString, QString>> typed = {
        {QStringLiteral("ComboTyp"), QStringLiteral("51")},
        {QStringLiteral("JvEditDateOprava"), QStringLiteral("01.02.07")},
        {QStringLiteral("JvEditDatumOrg"), QStringLiteral("1-3-2020")},
        {QStringLiteral("JvDateVyhot"), QStringLiteral("5.1.2027")},
        {QStringLiteral("Edit21Kod"), QStringLiteral("1")},
        {QStringLiteral("Edit22Kod"), QStringLiteral("ZZZ")},
        {QStringLiteral("Edit21Od"), QStringLiteral("1.1.")},
        {QStringLiteral("Edit21Do"), QStringLiteral("31.12.")},
        {QStringLiteral("Edit21Dny"), QStringLiteral("365")},
        {QStringLiteral("Edit21_01"), QStringLiteral("X")},
        {QStringLiteral("Edit21_13"), QStringLiteral("X")},
        {QStringLiteral("Edit23_07"), QStringLiteral("X")},
        {QStringLiteral("Edit21VylDoby"), QStringLiteral("12")},
        {QStringLiteral("Edit21VymZakl"), QStringLiteral("1 234 567")},
        {QStringLiteral("Edit21DobyOd"), QStringLiteral("3")},
        {QStringLiteral("Edit22Zn"), QStringLiteral("Z")},
        {QStringLiteral("EditV1Druh"), QStringLiteral("2")},
        {QStringLiteral("EditV1Od"), QStringLiteral("2.2.")},
        {QStringLiteral("EditV2Do"), QStringLiteral("3.3.")},
    };
    for (const auto& [name, text] : typed)
        form->setText(name, text);
    // Every test raises the changed flag itself before saving, and a successful save clears it
    // again.
    form->rules().setChanged(true);
    ASSERT_TRUE(form->save(EldpForm::SaveKind::User));
    EXPECT_FALSE(form->rules().changed());

    // The spaced number is stored as an integer. A month box with X is stored as 1 and an empty
    // one as 0, the Z mark as 1, and the two-digit year 07 as 2007. Day-month ranges are stored as
    // typed.
    EXPECT_EQ(column(QStringLiteral("x1vymzak")).toInt(), 1234567);
    EXPECT_EQ(column(QStringLiteral("x1m13")).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("x1m02")).toInt(), 0);
    EXPECT_EQ(column(QStringLiteral("x2z")).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("opravazedne")).toDate(), QDate(2007, 2, 1));
    EXPECT_EQ(column(QStringLiteral("x1od")).toString(), QStringLiteral("1.1."));
    // A changed form saved without a passing check stores modif 0.
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 0); // changed and not checked

    // On reload, the dates come back as d.m.yyyy and the amount without spaces. Every other box
    // returns exactly as typed.
    auto again = open();
    for (const auto& [name, text] : typed) {
        QString expected = text;
        if (name == QLatin1String("JvEditDateOprava"))
            expected = QStringLiteral("1.2.2007");
        else if (name == QLatin1String("JvEditDatumOrg"))
            expected = QStringLiteral("1.3.2020");
        else if (name == QLatin1String("Edit21VymZakl"))
            expected = QStringLiteral("1234567");
        EXPECT_EQ(again->text(name), expected) << name.toStdString();
    }
    EXPECT_TRUE(script.messages().isEmpty());
}

// The totals sum VylDoby, VymZakl and DobyOd over the rows, skipping rows marked Z. Rows 1–3 give
// 1+2+3=6, 3×3 333 333=9 999 999 and 10+20+30=60. Marking row 2 removes 2, 3 333 333 and 20.
TEST_F(EldpFormTest, TotalsLeaveOutRowsMarkedZ)
{
    ScopedScriptedInteraction script;
    auto form = open();
    EXPECT_EQ(form->totals().vymZakl, QString());
    for (int row = 1; row <= 3; ++row) {
        form->setText(eldpRowField(row, QStringLiteral("VylDoby")), QString::number(row));
        form->setText(eldpRowField(row, QStringLiteral("VymZakl")), QStringLiteral("3 333 333"));
        form->setText(eldpRowField(row, QStringLiteral("DobyOd")), QString::number(10 * row));
    }
    EXPECT_EQ(form->totals().vylDoby, QStringLiteral("6"));
    EXPECT_EQ(form->totals().vymZakl, QStringLiteral("9 999 999"));
    EXPECT_EQ(form->totals().dobyOd, QStringLiteral("60"));
    form->setText(QStringLiteral("Edit22Zn"), QStringLiteral("Z"));
    EXPECT_EQ(form->totals().vylDoby, QStringLiteral("4"));
    EXPECT_EQ(form->totals().vymZakl, QStringLiteral("6 666 666"));
    EXPECT_EQ(form->totals().dobyOd, QStringLiteral("40"));
    for (int row = 1; row <= 3; ++row)
        form->setText(eldpRowField(row, QStringLiteral("Zn")), QStringLiteral("Z"));
    // When every row is marked Z the sum is zero, and a zero total is shown as empty text, as on
    // the empty form.
    EXPECT_EQ(form->totals().vymZakl, QString()); // a zero total is shown empty
}

// Counts the days of row 2 in the file's year, inclusive. A full 2026 gives 365, 2024 gives 366,
// and 29.2.–1.3.2024 gives 2. The result is empty for a marked month 13, a code with P or p as its
// second character, a reversed range, 29.2. in 2026, or an empty start. "5,5" to "5/5" counts as
// one day.
TEST_F(EldpFormTest, CountedDaysOfARow)
{
    ScopedScriptedInteraction script;
    const struct {
        int year;
        const char *code, *from, *to, *month13, *expected;
    } cases[] = {
        {2026, "1", "1.1.", "31.12.", "", "365"}, {2024, "1", "1.1.", "31.12.", "", "366"},
        {2024, "1", "29.2.", "1.3.", "", "2"},    {2026, "1", "1.1.", "31.12.", "X", ""}, // month 13 marked
        {2026, "1P", "1.1.", "31.12.", "", ""},                                           // "P" as second character
        {2026, "1p", "1.1.", "31.12.", "", ""},   {2026, "1", "31.12.", "1.1.", "", ""},  // from after to
        {2026, "1", "29.2.", "1.3.", "", ""},                                             // no such day this year
        {2026, "1", "", "1.3.", "", ""},          {2026, "1", "5,5", "5/5", "", "1"},
    };
    for (const auto& c : cases) {
        // rok is the fixture field that file() reads inside open(), so setting it first changes
        // the form's year.
        rok = c.year;
        auto form = open();
        form->setText(QStringLiteral("Edit22Kod"), QString::fromLatin1(c.code));
        form->setText(QStringLiteral("Edit22Od"), QString::fromLatin1(c.from));
        form->setText(QStringLiteral("Edit22Do"), QString::fromLatin1(c.to));
        form->setText(QStringLiteral("Edit22_13"), QString::fromLatin1(c.month13));
        EXPECT_EQ(form->countedDays(2), QString::fromLatin1(c.expected)) << c.year << " " << c.from << "-" << c.to;
    }
}

TEST_F(EldpFormTest, CheckFindsEveryRuleInOrder)
{
    ScopedScriptedInteraction script;
    rok = 2024;
    auto form = open();
    fillValid(*form);
    EXPECT_TRUE(form->collectErrors(allEnabled).isEmpty());

    form->setText(QStringLiteral("ComboTyp"), QStringLiteral("52"));  // 291 is not required in k_eldp
    form->setText(QStringLiteral("Edit21Od"), QString());             // required
    form->setText(QStringLiteral("Edit22Kod"), QStringLiteral("ZZ")); // looked up as typed
    form->setText(QStringLiteral("EditV2Druh"), QStringLiteral("99"));
    // 366 days is allowed in the leap year 2024. The 367 in row 3 is the one that gives
    // kEldpTooManyDays.
    form->setText(QStringLiteral("Edit21Dny"), QStringLiteral("366")); // a leap year has 366
    form->setText(QStringLiteral("Edit23Dny"), QStringLiteral("367"));
    const QList<FormError> expected = {
        {212, QString()},
        {291, texts::kEldpCorrectionRequired},
        {221, texts::kCheckNotInCodeList},
        {244, texts::kCheckNotInCodeList},
        {234, texts::kEldpTooManyDays},
    };
    EXPECT_EQ(form->collectErrors(allEnabled), expected);
    // Disabled boxes are not required.
    const auto noRow1 = [](const FormField& f) { return f.row != 1 || f.part() != 2; };
    EXPECT_EQ(form->collectErrors(noRow1).first(), (FormError{291, texts::kEldpCorrectionRequired}));
}

// Row 1 is set to run from 1.4. to 31.12., and row 2 and the identity numbers vary. A shared day
// is an overlap, unless the row is marked Z. The birth number ending 1234 fails, and IČO 12345678
// fails its check for CZ but not for SK.
TEST_F(EldpFormTest, CheckFindsOverlappingLinesAndWrongIdentityNumbers)
{
    ScopedScriptedInteraction script;
    const struct {
        const char* name;
        const char *from2, *to2, *z2, *rodcis, *ico, *statico;
        QList<FormError> expected;
    } cases[] = {
        {"adjacent lines, valid numbers", "1.1.", "31.3.", "", "8551011238", "12345679", "", {}},
        {"a shared day", "1.1.", "1.4.", "", "8551011238", "12345679", "", {{222, texts::kCheckPeriodsOverlap.arg(1)}}},
        {"the line marked Z counts no more", "1.1.", "1.4.", "Z", "8551011238", "12345679", "", {}},
        {"a birth number off by a digit", "", "", "", "8551011234", "12345679", "", {{100, texts::kCheckBirthNumber}}},
        {"an IČO with a wrong check digit", "", "", "", "8551011238", "12345678", "CZ", {{302, texts::kCheckIcoDigit}}},
        {"a foreign IČO follows other rules", "", "", "", "8551011238", "12345678", "SK", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The birth number is written to the database before open(), so the form loads it the way
        // it would load a stored record.
        exec(QStringLiteral("update p_eldp set rodcis = :r where id = :id"),
             {{QStringLiteral("r"), QString::fromLatin1(c.rodcis)}, {QStringLiteral("id"), personId}});
        TFirma firma;
        firma.ico = QString::fromUtf8(c.ico);
        firma.statico = QString::fromLatin1(c.statico);
        auto form = open();
        // setFirma, called after loading, supplies the IČO and its country, which the number check
        // uses.
        form->setFirma(&firma);
        fillValid(*form);
        form->setText(QStringLiteral("Edit21Od"), QStringLiteral("1.4."));
        form->setText(QStringLiteral("Edit22Kod"), QStringLiteral("1++"));
        form->setText(QStringLiteral("Edit22Od"), QString::fromLatin1(c.from2));
        form->setText(QStringLiteral("Edit22Do"), QString::fromLatin1(c.to2));
        form->setText(QStringLiteral("Edit22Zn"), QString::fromLatin1(c.z2));
        // The overlap is told on the later line's first day, naming the earlier line.
        EXPECT_EQ(form->collectErrors(allEnabled), c.expected);
    }
}

// Row-2 exclusion type 23 is reported only in an Eldp09 file; a Reldp file accepts it. The form is
// built by hand so the format can be set on the file before setFile.
TEST_F(EldpFormTest, ExcludedPeriodsAreAFindingInAFileOfTheCurrentFormat)
{
    ScopedScriptedInteraction script;
    for (const PensionFormat format : {PensionFormat::Reldp, PensionFormat::Eldp09}) {
        SCOPED_TRACE(PensionFormatName(format).toStdString());
        TSoubor soubor = file();
        soubor.format = format;
        EldpForm form(database());
        form.setFile(soubor);
        form.loadMandatoryTable();
        ASSERT_TRUE(form.load(personId));
        fillValid(form);
        form.setText(QStringLiteral("EditV2Druh"), QStringLiteral("23"));
        const QList<FormError> expected = format == PensionFormat::Eldp09
                                              ? QList<FormError>{{244, texts::kEldpNoExclusionsEldp09}}
                                              : QList<FormError>{};
        EXPECT_EQ(form.collectErrors(allEnabled), expected);
    }
}

// check asks one Yes/No/Cancel question per error. No moves on to the next error, Yes stops and
// names the box to focus, and Cancel stops asking and answers that the form may be saved.
// checkResult() is true only when no error was found, and that decides the modif value written by
// the next save.
TEST_F(EldpFormTest, QuestionsDecideWhetherToSaveAndTheCheckDecidesModif)
{
    ScopedScriptedInteraction script;
    auto form = open();
    fillValid(*form);
    form->setText(QStringLiteral("ComboTyp"), QStringLiteral("52"));
    form->setText(QStringLiteral("Edit22Kod"), QStringLiteral("ZZZ"));

    // No to every question: the form is saved, not checked.
    script.pushAnswer(Answer::No);
    script.pushAnswer(Answer::No);
    CheckAnswer answer = form->check(allEnabled);
    EXPECT_TRUE(answer.save);
    EXPECT_FALSE(form->checkResult());
    // The type 52 without a correction date and the code ZZZ give two errors, so two questions are
    // asked.
    ASSERT_EQ(script.messages().size(), 2);
    EXPECT_EQ(script.messages()[0].caption, texts::kCheckCaption);
    EXPECT_EQ(script.messages()[0].buttons, Buttons::YesNoCancel);
    EXPECT_TRUE(script.messages()[0].text.startsWith(
        QStringLiteral("\"Opravovaný ELDP ze dne\" :\rPovinný údaj, pokud je Typ ELDP 51,52 nebo 53.\rOpravit?")));
    ASSERT_TRUE(form->save(EldpForm::SaveKind::User));
    // A form whose check found errors, even ones answered No, is stored with modif 0.
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 0);

    // Yes stops at the first box to mend.
    script.clear();
    script.pushAnswer(Answer::Yes);
    answer = form->check(allEnabled);
    EXPECT_FALSE(answer.save);
    // focusTag is the tag of the first error, so the caller can put focus on that box.
    EXPECT_EQ(answer.focusTag, 291);
    EXPECT_EQ(script.messages().size(), 1);

    // Cancel ends the questions with the answer to save.
    script.clear();
    script.pushAnswer(Answer::Cancel);
    answer = form->check(allEnabled);
    EXPECT_TRUE(answer.save);
    EXPECT_EQ(script.messages().size(), 1);

    // A clean form passes and is stored as checked.
    form->setText(QStringLiteral("ComboTyp"), QStringLiteral("01"));
    form->setText(QStringLiteral("Edit22Kod"), QString());
    script.clear();
    EXPECT_TRUE(form->check(allEnabled).save);
    EXPECT_TRUE(form->checkResult());
    EXPECT_TRUE(script.messages().isEmpty());
    ASSERT_TRUE(form->save(EldpForm::SaveKind::User));
    // After a check with no errors, the save stores modif 1.
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 1);
}

// For a file in state 4, both kinds of save return true but write nothing: x1kod stays null and
// the fixture's modif 1 remains. storePrintTime still writes.
TEST_F(EldpFormTest, ReadOnlyFileWritesNothing)
{
    ScopedScriptedInteraction script;
    auto form = open(4);
    EXPECT_TRUE(form->readOnly());
    form->setText(QStringLiteral("Edit21Kod"), QStringLiteral("1"));
    form->rules().setChanged(true);
    EXPECT_TRUE(form->save(EldpForm::SaveKind::User));
    EXPECT_TRUE(form->save(EldpForm::SaveKind::Print));
    EXPECT_TRUE(column(QStringLiteral("x1kod")).isNull());
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 1);
    // Printing still notes the print time.
    form->storePrintTime(Clock::now());
    // The fixture fixes the clock, so Clock::now() returns exactly the time that was stored.
    EXPECT_EQ(column(QStringLiteral("printed")).toDateTime(), Clock::now());
}

// Codes missing from the code lists are loaded as stored, marked in the form and reported as
// kCheckNotInCodeList, and a save writes them back unchanged.
TEST_F(EldpFormTest, UnknownStoredCodesSurviveASaveAndAreReported)
{
    ScopedScriptedInteraction script;
    exec(QStringLiteral("update p_eldp set typeldp = '99', x1kod = 'QQ', vyn1druh = 'X' where id = :id"),
         {{QStringLiteral("id"), personId}});
    auto form = open();
    EXPECT_EQ(form->text(QStringLiteral("ComboTyp")), QStringLiteral("99"));
    const FormField* typ = eldpLayout().byName(QStringLiteral("ComboTyp"));
    const FormField* kod = eldpLayout().byName(QStringLiteral("Edit21Kod"));
    EXPECT_TRUE(form->isMarked(*typ, QStringLiteral("99")));
    EXPECT_TRUE(form->isMarked(*kod, QStringLiteral("QQ")));
    EXPECT_FALSE(form->isMarked(*kod, QStringLiteral("1++")));
    const QList<FormError> errors = form->collectErrors(allEnabled);
    EXPECT_TRUE(errors.contains(FormError{290, texts::kCheckNotInCodeList}));
    EXPECT_TRUE(errors.contains(FormError{211, texts::kCheckNotInCodeList}));
    EXPECT_TRUE(errors.contains(FormError{241, texts::kCheckNotInCodeList}));
    form->setText(QStringLiteral("Edit21Od"), QStringLiteral("1.1."));
    form->rules().setChanged(true);
    ASSERT_TRUE(form->save(EldpForm::SaveKind::User));
    EXPECT_EQ(column(QStringLiteral("typeldp")).toString(), QStringLiteral("99"));
    EXPECT_EQ(column(QStringLiteral("x1kod")).toString(), QStringLiteral("QQ"));
    EXPECT_EQ(column(QStringLiteral("vyn1druh")).toString(), QStringLiteral("X"));
}

// For stored modif 1 or 2, opening and printing with no change keeps modif and leaves datumvyhot
// null. This holds even though the fixed clock shows today in the empty date box.
TEST_F(EldpFormTest, PrintingSavesOnlyChangesAndKeepsTheMarksAndAnEmptyDrawingUpDate)
{
    ScopedScriptedInteraction script;
    for (int stored : {1, 2}) {
        exec(QStringLiteral("update p_eldp set modif = :m, datumvyhot = null where id = :id"),
             {{QStringLiteral("m"), stored}, {QStringLiteral("id"), personId}});
        auto form = open();
        EXPECT_EQ(form->text(QStringLiteral("JvDateVyhot")), QStringLiteral("12.12.2026")); // today on screen
        ASSERT_TRUE(form->save(EldpForm::SaveKind::Print));
        EXPECT_EQ(column(QStringLiteral("modif")).toInt(), stored);
        EXPECT_TRUE(column(QStringLiteral("datumvyhot")).isNull());
    }
    // A change is saved by printing as not checked; the date the user never touched stays empty.
    auto form = open();
    form->setText(QStringLiteral("Edit21Kod"), QStringLiteral("1"));
    form->rules().setChanged(true);
    ASSERT_TRUE(form->save(EldpForm::SaveKind::Print));
    EXPECT_EQ(column(QStringLiteral("x1kod")).toString(), QStringLiteral("1"));
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 0);
    EXPECT_TRUE(column(QStringLiteral("datumvyhot")).isNull());
    // The user's save stores it.
    form->rules().setChanged(true);
    // A user save stores the displayed date, 12.12.2026.
    ASSERT_TRUE(form->save(EldpForm::SaveKind::User));
    EXPECT_EQ(column(QStringLiteral("datumvyhot")).toDate(), QDate(2026, 12, 12));
    // A check in this window decides the mark even when printing saves.
    fillValid(*form);
    form->rules().setChanged(true);
    EXPECT_TRUE(form->check(allEnabled).save);
    ASSERT_TRUE(form->save(EldpForm::SaveKind::Print));
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 1);
}

TEST_F(EldpFormTest, FailedLoadAndSaveTellTheUserAndKeepWhatWasTyped)
{
    ScopedScriptedInteraction script;
    EldpForm missing(database());
    missing.setFile(file());
    // No row has this id, so load returns false, leaves no record loaded and shows
    // kEldpLoadFailed.
    EXPECT_FALSE(missing.load(personId + 1000));
    EXPECT_FALSE(missing.recordLoaded());
    EXPECT_TRUE(script.lastMessageText().startsWith(texts::kEldpLoadFailed));

    auto form = open();
    form->setText(QStringLiteral("Edit21Kod"), QStringLiteral("1"));
    form->rules().setChanged(true);
    // Another workstation deleted the person meanwhile.
    exec(QStringLiteral("delete from p_eldp where id = :id"), {{QStringLiteral("id"), personId}});
    script.clear();
    // The row is gone, so the save fails with kEldpSaveFailed. The changed flag and the typed text
    // are kept, so the user loses nothing.
    EXPECT_FALSE(form->save(EldpForm::SaveKind::User));
    EXPECT_TRUE(script.lastMessageText().startsWith(texts::kEldpSaveFailed));
    EXPECT_TRUE(form->rules().changed());
    EXPECT_EQ(form->text(QStringLiteral("Edit21Kod")), QStringLiteral("1"));
}

// Two workstations with the same person's form open: each save writes only its own changes, never
// over the other's, and never resets the agency's mark unseen.
TEST_F(EldpFormTest, SavesOfTwoWorkstationsNeverOverwriteEachOther)
{
    ScopedScriptedInteraction script;
    // A second connection cloned from the fixture's own connection lets a second form act as
    // another workstation on the same row.
    db::Attachment other;
    other.attach(dm().connection().CloneConnection());
    const auto openOn = [this](db::Attachment& attachment) {
        auto form = std::make_unique<EldpForm>(attachment);
        form->setFile(file());
        form->loadMandatoryTable();
        EXPECT_TRUE(form->load(personId));
        return form;
    };
    // Sets a box and raises the changed flag, as typing in the dialog would.
    const auto edit = [](EldpForm& form, const char* box, const QString& text) {
        form.setText(QString::fromLatin1(box), text);
        form.rules().setChanged(true);
    };
    const QString person = QStringLiteral("Dvořáková Marie (8551011238)");

    // Different boxes: both kept, and the mark both lowered to "not checked" is no conflict.
    auto theirs = openOn(other);
    auto mine = open();
    edit(*theirs, "Edit21Kod", QStringLiteral("1++"));
    ASSERT_TRUE(theirs->save(EldpForm::SaveKind::User));
    edit(*mine, "Edit21Od", QStringLiteral("1.1."));
    // The save writes only its own changed box, so theirs' x1kod and mine's x1od both survive.
    // Both set modif to 0, which is not counted as a conflict.
    ASSERT_TRUE(mine->save(EldpForm::SaveKind::User));
    EXPECT_EQ(column(QStringLiteral("x1kod")).toString(), QStringLiteral("1++"));
    EXPECT_EQ(column(QStringLiteral("x1od")).toString(), QStringLiteral("1.1."));
    EXPECT_TRUE(script.messages().isEmpty()) << script.lastMessageText().toStdString();

    // The same box: the second save names the person, writes nothing and keeps what was typed.
    edit(*theirs, "Edit21Do", QStringLiteral("30.6."));
    ASSERT_TRUE(theirs->save(EldpForm::SaveKind::User));
    edit(*mine, "Edit21Do", QStringLiteral("31.12."));
    // Answering No to the conflict question: the save returns false, nothing is written, no reload
    // happens and the typed 31.12. stays in the form.
    script.pushAnswer(Answer::No);
    EXPECT_FALSE(mine->save(EldpForm::SaveKind::User));
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages().first().text, texts::kPersonConflict.arg(person));
    EXPECT_EQ(script.messages().first().caption, texts::kConflictCaption);
    EXPECT_FALSE(mine->takeReloaded());
    EXPECT_EQ(mine->text(QStringLiteral("Edit21Do")), QStringLiteral("31.12."));
    EXPECT_TRUE(mine->rules().changed());
    EXPECT_EQ(column(QStringLiteral("x1do")).toString(), QStringLiteral("30.6."));

    // The agency's mark set meanwhile (a protocol read at the other workstation): a check passed
    // here is not written over it, printing neither; reading again shows the stored values.
    for (const auto kind : {EldpForm::SaveKind::User, EldpForm::SaveKind::Print}) {
        SCOPED_TRACE(kind == EldpForm::SaveKind::User ? "user" : "print");
        exec(QStringLiteral("update p_eldp set modif = 0 where id = :id"), {{QStringLiteral("id"), personId}});
        mine = open();
        TZamestnanec::SetModif(personId, 1, 2, other);
        fillValid(*mine);
        mine->rules().setChanged(true);
        ASSERT_TRUE(mine->check(allEnabled).save);
        script.clear();
        script.pushAnswer(Answer::Yes);
        EXPECT_FALSE(mine->save(kind));
        EXPECT_EQ(script.lastMessageText(), texts::kPersonConflict.arg(person));
        EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 2);
        EXPECT_EQ(column(QStringLiteral("x1do")).toString(), QStringLiteral("30.6."));
        EXPECT_TRUE(mine->takeReloaded());
        EXPECT_EQ(mine->text(QStringLiteral("Edit21Do")), QStringLiteral("30.6."));
        EXPECT_FALSE(mine->rules().changed());
        EXPECT_EQ(mine->rules().modifToStore(), 2);
    }
    // After reading again, the user's own change is saved.
    edit(*mine, "Edit21Do", QStringLiteral("31.12."));
    ASSERT_TRUE(mine->save(EldpForm::SaveKind::User));
    EXPECT_EQ(column(QStringLiteral("x1do")).toString(), QStringLiteral("31.12."));
    // Releases the form opened on the cloned connection before that connection is closed.
    theirs.reset();
    other.close();
}

// agencyErrors lists only the p_errors rows of this file whose birth number matches the person.
// setFirma fills the employer boxes, showing the postal code as "110 00".
TEST_F(EldpFormTest, AgencyErrorsOfThePersonAndTheEmployerPart)
{
    ScopedScriptedInteraction script;
    exec(QStringLiteral("insert into p_errors (soubor, rodcis, errmsg) values (:s, '8551011238', 'Chybný kód')"),
         {{QStringLiteral("s"), fileId}});
    exec(QStringLiteral("insert into p_errors (soubor, rodcis, errmsg) values (:s, '1111111111', 'Jiný')"),
         {{QStringLiteral("s"), fileId}});
    auto form = open();
    EXPECT_EQ(form->agencyErrors(), QStringList{QStringLiteral("Chybný kód")});
    TFirma firma;
    firma.nazevorg = QStringLiteral("Alfa s.r.o.");
    firma.psc = QStringLiteral("11000");
    form->setFirma(&firma);
    EXPECT_EQ(form->text(QStringLiteral("EditNazevOrg")), QStringLiteral("Alfa s.r.o."));
    EXPECT_EQ(form->text(QStringLiteral("EditPscOrg")), QStringLiteral("110 00"));
}

} // namespace
