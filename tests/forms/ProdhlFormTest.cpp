/*
 * Exercises ProdhlForm, the form model without widgets, against the fixture's database. Each test
 * opens a form through open(), sets box texts by name, saves with a SaveKind and reads the stored
 * columns back through the fixture's column(). ScopedScriptedInteraction supplies the answers to
 * the questions that check() and failed saves ask, and it records their messages, so no user is
 * needed. Many tests call rules().setChanged(true) before saving, so that the save treats the form
 * as edited. The cases cover round-tripping of every column kind, locale-independent decimals,
 * bulk collection, stored action codes, the income rule, check answers, read-only and print saves,
 * unknown codes and failures.
 */
#include "forms/ProdhlForm.h"
#include "AgendaFormFixture.h"
#include "forms/Texts.h"
#include "platform/ScriptedInteraction.h"
#include "records/Firma.h"

#include <QLocale>

using namespace orvina;

namespace {

class ProdhlFormTest : public test::ProdhlFixture {
protected:
    // Sets the file, loads the mandatory table and then the person, the same order the hand-built
    // form in the bulk test follows. The tests show what the arguments do: state 4 opens the form
    // read-only, and sber true opens a bulk collection. A failed load records a test failure but
    // still returns the form.
    std::unique_ptr<ProdhlForm> open(int state = 0, bool sber = false)
    {
        auto form = std::make_unique<ProdhlForm>(database());
        form->setFile(file(state, sber));
        form->loadMandatoryTable();
        EXPECT_TRUE(form->load(personId));
        return form;
    }
    // Predicate for collectErrors and check that counts every field as enabled, so no box is
    // skipped for being disabled.
    static bool allEnabled(const FormField&) { return true; }
    // What a registration needs under the schema's mandatory table (kind 1).
    static void fillValid(ProdhlForm& form)
    {
        form.setText(QStringLiteral("ComboPohlavi"), QStringLiteral("Z"));
        form.setText(QStringLiteral("ComboStav"), QStringLiteral("S"));
        form.setText(QStringLiteral("ComboCinnost"), QStringLiteral("1"));
        // An income of 25000 with activity 1 is above the 400 limit that IncomeRule checks, so no
        // income error is raised.
        form.setText(QStringLiteral("EditPrijem"), QStringLiteral("25000"));
        form.setText(QStringLiteral("JvEditJobFrom"), QStringLiteral("1.1.2027"));
    }
    // Reduces errors to their box tags, keeping duplicates, so tests can ask which boxes were
    // reported regardless of the message text.
    QList<int> tags(const QList<FormError>& errors)
    {
        QList<int> found;
        for (const FormError& e : errors)
            found.append(e.tag);
        return found;
    }
};

// Sets the process-wide default QLocale for one scope and restores the previous default when the
// scope ends.
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(m_old); }

private:
    // Members are initialised before the constructor body runs, so this default-constructed
    // QLocale captures the old default before setDefault replaces it.
    QLocale m_old;
};

TEST_F(ProdhlFormTest, EveryColumnKindRoundTripsThroughSaveAndLoad)
{
    ScopedScriptedInteraction script;
    // The Czech locale makes loaded decimals show with a decimal comma and space grouping, which
    // the expected texts below rely on.
    LocaleGuard czech(QLocale(QLocale::Czech, QLocale::Czechia));
    auto form = open();
    // Loaded values come back reformatted: the stored numbers are grouped into blocks separated by
    // spaces.
    EXPECT_EQ(form->text(QStringLiteral("EditRodCis")), QStringLiteral("855 101 1238"));
    EXPECT_EQ(form->text(QStringLiteral("EditPsc")), QStringLiteral("110 00"));
    EXPECT_EQ(form->text(QStringLiteral("EditX1")), QStringLiteral("X"));
    // The dates mix dots with a two-digit year, dashes and slashes. The assertions below show that
    // each is read day first, then month, and that a two-digit year lands in the 2000s. The name
    // has padding spaces, which are trimmed on save.
    const QList<std::pair<QString, QString>> typed = {
        {QStringLiteral("JvEditOpravaZeDne"), QStringLiteral("01.02.07")},
        {QStringLiteral("JvEditDatumVyhot"), QStringLiteral("5-1-2027")},
        {QStringLiteral("JvEditJobFrom"), QStringLiteral("1.1.2027")},
        {QStringLiteral("JvEditDuchOd"), QStringLiteral("3/4/2020")},
        {QStringLiteral("EditDrivJm"), QStringLiteral("  Nováková ")},
        {QStringLiteral("ComboStat"), QStringLiteral("CZ")},
        {QStringLiteral("ComboObcan"), QStringLiteral("SK")},
        {QStringLiteral("ComboPohlavi"), QStringLiteral("Z")},
        {QStringLiteral("ComboStav"), QStringLiteral("V")},
        {QStringLiteral("ComboCinnost"), QStringLiteral("1")},
        {QStringLiteral("ComboDuchTyp"), QStringLiteral("S")},
        {QStringLiteral("EditDeti"), QStringLiteral("3")},
        {QStringLiteral("EditCrPsc"), QStringLiteral("602 00")},
        {QStringLiteral("EditCrObec"), QStringLiteral("Brno")},
        {QStringLiteral("EditPrijem"), QStringLiteral("31 250,5")},
        {QStringLiteral("EditUvDny"), QStringLiteral("5")},
        {QStringLiteral("EditUvHod"), QStringLiteral("37,5")},
        {QStringLiteral("EditCizPoj"), QStringLiteral("SK-123")},
    };
    for (const auto& [name, text] : typed)
        form->setText(name, text);
    // Marking action tag 203 stores akce 3, and on reload that value marks EditX2, not EditX3.
    form->markAction(203);
    form->rules().setChanged(true);
    // A User save writes every typed box. JvEditJobTo was never typed, so jobto stays null.
    ASSERT_TRUE(form->save(ProdhlForm::SaveKind::User));

    EXPECT_EQ(column(QStringLiteral("akce")).toInt(), 3);
    EXPECT_EQ(column(QStringLiteral("opravazedne")).toDate(), QDate(2007, 2, 1));
    EXPECT_EQ(column(QStringLiteral("datumvyhot")).toDate(), QDate(2027, 1, 5));
    EXPECT_EQ(column(QStringLiteral("duchod")).toDate(), QDate(2020, 4, 3));
    EXPECT_TRUE(column(QStringLiteral("jobto")).isNull());
    EXPECT_EQ(column(QStringLiteral("drivjm")).toString(), QStringLiteral("Nováková"));
    EXPECT_EQ(column(QStringLiteral("obcan")).toString(), QStringLiteral("SK"));
    EXPECT_EQ(column(QStringLiteral("deti")).toInt(), 3);
    // The postcode typed as "602 00" is stored as the integer 60200.
    EXPECT_EQ(column(QStringLiteral("crpsc")).toInt(), 60200);
    // Decimals are compared through an integer cast of the value times 100, which avoids exact
    // floating-point comparison: "31 250,5" becomes 31250.5 and then 3125050.
    EXPECT_EQ(column(QStringLiteral("cast(prijem * 100 as integer)")).toInt(), 3125050);
    EXPECT_EQ(column(QStringLiteral("cast(uvhod * 100 as integer)")).toInt(), 3750);
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 0); // changed and not checked

    auto again = open();
    // On reload, decimals show two places with grouping ("5" becomes "5,00"), and dates show as
    // day.month.year without leading zeros.
    for (const auto& [name, expected] : QList<std::pair<QString, QString>>{
             {QStringLiteral("EditX2"), QStringLiteral("X")},
             {QStringLiteral("EditX1"), QString()},
             {QStringLiteral("JvEditDuchOd"), QStringLiteral("3.4.2020")},
             {QStringLiteral("EditDrivJm"), QStringLiteral("Nováková")},
             {QStringLiteral("ComboStav"), QStringLiteral("V")},
             {QStringLiteral("EditCrPsc"), QStringLiteral("602 00")},
             {QStringLiteral("EditPrijem"), QStringLiteral("31 250,50")},
             {QStringLiteral("EditUvDny"), QStringLiteral("5,00")},
             {QStringLiteral("EditUvHod"), QStringLiteral("37,50")},
             {QStringLiteral("JvEditJobTo"), QString()},
         })
        EXPECT_EQ(again->text(name), expected) << name.toStdString();
    // kind() follows the stored akce value.
    EXPECT_EQ(again->kind(), 3);
}

TEST_F(ProdhlFormTest, DecimalsAreStoredTheSameUnderEveryLocale)
{
    ScopedScriptedInteraction script;
    // Each case gives the locale in force, the text typed into EditPrijem and the text expected
    // after reloading.
    const struct {
        QLocale locale;
        const char* typed;
        const char* shown;
    } cases[] = {
        {QLocale(QLocale::Czech, QLocale::Czechia), "1 234,56", "1 234,56"},
        {QLocale::c(), "1234.56", "1 234,56"}, // the program's decimal comma whatever the locale
        {QLocale::c(), "1 234,56", "1 234,56"},
        {QLocale(QLocale::Czech, QLocale::Czechia), "1234.564", "1 234,56"},
    };
    for (const auto& c : cases) {
        // The guard is declared inside the loop, so every case runs under its own locale and the
        // previous default comes back after each pass.
        LocaleGuard guard(c.locale);
        auto form = open();
        form->setText(QStringLiteral("EditPrijem"), QString::fromUtf8(c.typed));
        form->rules().setChanged(true);
        ASSERT_TRUE(form->save(ProdhlForm::SaveKind::User));
        EXPECT_EQ(column(QStringLiteral("cast(prijem * 100 as integer)")).toInt(), 123456) << c.typed;
        EXPECT_EQ(open()->text(QStringLiteral("EditPrijem")), QString::fromUtf8(c.shown)) << c.typed;
    }
    // Unreadable text is stored as 0 and shown empty.
    auto form = open();
    // Two commas make the text unreadable as a number.
    form->setText(QStringLiteral("EditUvDny"), QStringLiteral("1,2,3"));
    form->rules().setChanged(true);
    ASSERT_TRUE(form->save(ProdhlForm::SaveKind::User));
    EXPECT_EQ(column(QStringLiteral("uvdny")).toDouble(), 0.0);
    EXPECT_EQ(open()->text(QStringLiteral("EditUvDny")), QString());
}

TEST_F(ProdhlFormTest, BulkCollectionHasNoActionAndUsesItsOwnMandatoryColumn)
{
    ScopedScriptedInteraction script;
    // akce is set to 2 before the bulk form opens, to show that a bulk save leaves it alone.
    exec(QStringLiteral("update p_prodhl set akce = 2 where id = :id"), {{QStringLiteral("id"), personId}});
    // Children: required only for the bulk collection; leaving date: only for a deregistration.
    exec(QStringLiteral("update k_prodhl set pov_1 = 0, pov_4 = 1 where tag = 222"));
    auto bulk = open(0, true);
    EXPECT_TRUE(bulk->bulk());
    // A bulk form reports kBulkKind, whatever akce is stored.
    EXPECT_EQ(bulk->kind(), ProdhlForm::kBulkKind);
    EXPECT_TRUE(bulk->text(QStringLiteral("EditX1")).isEmpty());
    // akce is not among the saved columns, which is why the stored 2 survives the save checked
    // below.
    EXPECT_FALSE(bulk->savedColumns().contains(QStringLiteral("akce")));
    // Under the bulk kind, pov_4 makes tag 222 required, while 247 is not.
    QList<int> found = tags(bulk->collectErrors(allEnabled));
    EXPECT_TRUE(found.contains(222));
    EXPECT_FALSE(found.contains(247));
    bulk->rules().setChanged(true);
    ASSERT_TRUE(bulk->save(ProdhlForm::SaveKind::User));
    EXPECT_EQ(column(QStringLiteral("akce")).toInt(), 2);

    auto single = open();
    // The single form takes kind 2 from the stored akce. With pov_1 now 0, tag 222 drops out and
    // 247 is required instead.
    EXPECT_EQ(single->kind(), 2);
    found = tags(single->collectErrors(allEnabled));
    EXPECT_FALSE(found.contains(222));
    EXPECT_TRUE(found.contains(247));
    // Disabled boxes and boxes below 220 are never required.
    exec(QStringLiteral("update k_prodhl set pov_2 = 1 where tag in (215, 218, 219)"));
    // A new form is built so that its mandatory table is read after the update above.
    ProdhlForm fresh(database());
    fresh.setFile(file());
    fresh.loadMandatoryTable();
    ASSERT_TRUE(fresh.load(personId));
    // Only field 247 is treated as disabled, and it disappears from the errors even though it is
    // mandatory.
    found = tags(fresh.collectErrors([](const FormField& f) { return f.tag != 247; }));
    EXPECT_FALSE(found.contains(247));
    // Tags 215, 218 and 219 are now flagged in pov_2 yet stay absent, as does 201.
    for (int never : {201, 215, 218, 219})
        EXPECT_FALSE(found.contains(never)) << never;
}

TEST_F(ProdhlFormTest, StoredActionWithoutABoxLeavesTheFirstMarkedAndSavesOne)
{
    ScopedScriptedInteraction script;
    // Neither 4, 0 nor a null akce matches an action box, so EditX1 is marked. Saving then writes
    // akce 1.
    for (const QVariant& stored : {QVariant(4), QVariant(0), QVariant()}) {
        exec(QStringLiteral("update p_prodhl set akce = :a where id = :id"),
             {{QStringLiteral("a"), stored}, {QStringLiteral("id"), personId}});
        auto form = open();
        EXPECT_EQ(form->text(QStringLiteral("EditX1")), QStringLiteral("X"));
        for (const char* other : {"EditX2", "EditX3", "EditX4"})
            EXPECT_TRUE(form->text(QString::fromLatin1(other)).isEmpty()) << other;
        form->rules().setChanged(true);
        ASSERT_TRUE(form->save(ProdhlForm::SaveKind::User));
        EXPECT_EQ(column(QStringLiteral("akce")).toInt(), 1);
    }
    // A correction (5) marks the fourth box.
    exec(QStringLiteral("update p_prodhl set akce = 5 where id = :id"), {{QStringLiteral("id"), personId}});
    auto form = open();
    EXPECT_EQ(form->text(QStringLiteral("EditX4")), QStringLiteral("X"));
    EXPECT_TRUE(form->text(QStringLiteral("EditX1")).isEmpty());
    // kind() reports the stored 5, not the position of the marked box.
    EXPECT_EQ(form->kind(), 5);
}

TEST_F(ProdhlFormTest, IncomeRule)
{
    ScopedScriptedInteraction script;
    const struct {
        const char* income;
        const char* activity;
        bool error;
    } cases[] = {
        {"399,99", "Z", false}, {"399.99", "1", true}, {"400", "1", false},
        {"400,00", "8", false}, {"", "1", true},       {"", "Z", false},
    };
    auto form = open();
    // One form is reused for all cases. Each case overwrites both boxes, so no earlier value
    // carries over.
    for (const auto& c : cases) {
        form->setText(QStringLiteral("EditPrijem"), QString::fromLatin1(c.income));
        form->setText(QStringLiteral("ComboCinnost"), QString::fromLatin1(c.activity));
        // Error 243 with kProdhlIncomeTooLow is the income finding.
        const bool found = form->collectErrors(allEnabled).contains(FormError{243, texts::kProdhlIncomeTooLow});
        EXPECT_EQ(found, c.error) << c.income << " " << c.activity;
    }
}

TEST_F(ProdhlFormTest, AnsweringNoOrCancelNeverMarksTheFormAsChecked)
{
    ScopedScriptedInteraction script;
    auto form = open();
    for (Answer answer : {Answer::No, Answer::Cancel}) {
        // Clearing the script each pass keeps the messages and queued answers of one answer kind
        // apart from the other.
        script.clear();
        // Ten answers cover the questions that check may ask about the form as loaded.
        for (int i = 0; i < 10; ++i)
            script.pushAnswer(answer);
        const CheckAnswer result = form->check(allEnabled);
        // Answering No or Cancel still lets the save go ahead, but checkResult stays false. After
        // the save, modif stays 0.
        EXPECT_TRUE(result.save);
        EXPECT_FALSE(form->checkResult());
        EXPECT_FALSE(script.messages().isEmpty());
        // The check fills an empty drawing-up date with today's.
        EXPECT_EQ(form->text(QStringLiteral("JvEditDatumVyhot")), QStringLiteral("12.12.2026"));
        ASSERT_TRUE(form->save(ProdhlForm::SaveKind::User));
        EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 0);
    }
    // Once the mandatory boxes are filled, check asks nothing and the save sets modif to 1.
    fillValid(*form);
    script.clear();
    EXPECT_TRUE(form->check(allEnabled).save);
    EXPECT_TRUE(script.messages().isEmpty());
    ASSERT_TRUE(form->save(ProdhlForm::SaveKind::User));
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 1);
    // The question names the box from the mandatory table.
    form->setText(QStringLiteral("ComboPohlavi"), QString());
    script.clear();
    // Yes means stopping to correct the box. The save is refused, and focusTag points at tag 220,
    // the cleared ComboPohlavi.
    script.pushAnswer(Answer::Yes);
    const CheckAnswer stop = form->check(allEnabled);
    EXPECT_FALSE(stop.save);
    EXPECT_EQ(stop.focusTag, 220);
    EXPECT_TRUE(script.lastMessageText().contains(QStringLiteral("\"Pohlaví\"")));
}

TEST_F(ProdhlFormTest, ReadOnlyFormShowsTheStoredDrawingUpDateAndWritesOnlyThePrintTime)
{
    ScopedScriptedInteraction script;
    exec(QStringLiteral("update p_prodhl set datumvyhot = '2025-03-04' where id = :id"),
         {{QStringLiteral("id"), personId}});
    // State 4 makes the form read-only.
    auto form = open(4);
    EXPECT_TRUE(form->readOnly());
    EXPECT_EQ(form->text(QStringLiteral("JvEditDatumVyhot")), QStringLiteral("4.3.2025"));
    form->setText(QStringLiteral("EditDrivJm"), QStringLiteral("Jiná"));
    form->rules().setChanged(true);
    // A Print save of a read-only form succeeds but writes none of the edited boxes, so drivjm
    // stays null.
    EXPECT_TRUE(form->save(ProdhlForm::SaveKind::Print));
    EXPECT_TRUE(column(QStringLiteral("drivjm")).isNull());
    // Only storePrintTime writes the printed column, using the fixture's Clock. modif then reads
    // 1.
    form->storePrintTime(Clock::now());
    EXPECT_EQ(column(QStringLiteral("printed")).toDateTime(), Clock::now());
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 1);
    // Nothing stored: today's date.
    exec(QStringLiteral("update p_prodhl set datumvyhot = null where id = :id"), {{QStringLiteral("id"), personId}});
    // With no stored date, the read-only form shows the fixture clock's today.
    EXPECT_EQ(open(4)->text(QStringLiteral("JvEditDatumVyhot")), QStringLiteral("12.12.2026"));
}

TEST_F(ProdhlFormTest, UnknownStoredCodesAreKeptReportedAndSavedBack)
{
    ScopedScriptedInteraction script;
    // 'Q' and 'XX' are not in their code lists.
    exec(QStringLiteral("update p_prodhl set stav = 'Q', cizstat = 'XX' where id = :id"),
         {{QStringLiteral("id"), personId}});
    auto form = open();
    EXPECT_EQ(form->text(QStringLiteral("ComboStav")), QStringLiteral("Q"));
    const FormField* stav = prodhlLayout().byName(QStringLiteral("ComboStav"));
    // The unknown stored code counts as the marked value of the combo box.
    EXPECT_TRUE(form->isMarked(*stav, QStringLiteral("Q")));
    EXPECT_FALSE(form->isMarked(*stav, QStringLiteral("S")));
    const QList<FormError> errors = form->collectErrors(allEnabled);
    // Tags 221 and 265 are both reported with kCheckNotInCodeList.
    EXPECT_TRUE(errors.contains(FormError{221, texts::kCheckNotInCodeList}));
    EXPECT_TRUE(errors.contains(FormError{265, texts::kCheckNotInCodeList}));
    form->setText(QStringLiteral("EditDrivJm"), QStringLiteral("Nová"));
    form->rules().setChanged(true);
    // A save caused by another edit writes the unknown codes back unchanged.
    ASSERT_TRUE(form->save(ProdhlForm::SaveKind::User));
    EXPECT_EQ(column(QStringLiteral("stav")).toString(), QStringLiteral("Q"));
    EXPECT_EQ(column(QStringLiteral("cizstat")).toString(), QStringLiteral("XX"));
}

TEST_F(ProdhlFormTest, PrintingSavesOnlyChangesAndLeavesAnEmptyDrawingUpDateEmpty)
{
    ScopedScriptedInteraction script;
    exec(QStringLiteral("update p_prodhl set datumvyhot = null where id = :id"), {{QStringLiteral("id"), personId}});
    auto form = open();
    // A Print save without changes writes no boxes: akce stays null and modif is set to 1.
    ASSERT_TRUE(form->save(ProdhlForm::SaveKind::Print));
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 1);
    EXPECT_TRUE(column(QStringLiteral("akce")).isNull());
    form->setText(QStringLiteral("EditDrivJm"), QStringLiteral("Nová"));
    form->rules().setChanged(true);
    // Once something changed, the Print save writes the boxes and resets modif to 0. Unlike check,
    // it leaves the empty drawing-up date null.
    ASSERT_TRUE(form->save(ProdhlForm::SaveKind::Print));
    EXPECT_EQ(column(QStringLiteral("drivjm")).toString(), QStringLiteral("Nová"));
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 0);
    EXPECT_TRUE(column(QStringLiteral("datumvyhot")).isNull());
}

TEST_F(ProdhlFormTest, PostCodesEmployerAndFailures)
{
    ScopedScriptedInteraction script;
    exec(QStringLiteral("update p_prodhl set psc = '99999' where id = :id"), {{QStringLiteral("id"), personId}});
    auto form = open();
    EXPECT_EQ(form->text(QStringLiteral("EditPsc")), QStringLiteral("99999")); // posty lacks it
    // setFirma copies the firm's fields into the employer boxes, formatting the postcode "11000"
    // as "110 00".
    TFirma firma;
    firma.nazevorg = QStringLiteral("Alfa s.r.o.");
    firma.psc = QStringLiteral("11000");
    firma.stat = QStringLiteral("CZ");
    firma.vs = QStringLiteral("1234567");
    form->setFirma(&firma);
    EXPECT_EQ(form->text(QStringLiteral("EditZamNazev")), QStringLiteral("Alfa s.r.o."));
    EXPECT_EQ(form->text(QStringLiteral("EditZamPSC")), QStringLiteral("110 00"));
    EXPECT_EQ(form->text(QStringLiteral("ComboZamStat")), QStringLiteral("CZ"));
    // The variable symbol and OSSZ boxes come from GetVsForSickness and GetOssz, not from raw
    // fields.
    EXPECT_EQ(form->text(QStringLiteral("EditZamVS")), firma.GetVsForSickness());
    EXPECT_EQ(form->text(QStringLiteral("EditOSSZ")), firma.GetOssz());

    form->setText(QStringLiteral("EditDrivJm"), QStringLiteral("Nová"));
    form->rules().setChanged(true);
    // Another workstation deleted the person meanwhile.
    exec(QStringLiteral("delete from p_prodhl where id = :id"), {{QStringLiteral("id"), personId}});
    script.clear();
    // With the row gone the save fails and shows a message starting with kEldpSaveFailed. The
    // changed flag and the typed text are kept, so nothing entered is lost.
    EXPECT_FALSE(form->save(ProdhlForm::SaveKind::User));
    EXPECT_TRUE(script.lastMessageText().startsWith(texts::kEldpSaveFailed));
    EXPECT_TRUE(form->rules().changed());
    EXPECT_EQ(form->text(QStringLiteral("EditDrivJm")), QStringLiteral("Nová"));
    ProdhlForm missing(database());
    // Loading a missing person fails with a message starting with kEldpLoadFailed.
    EXPECT_FALSE(missing.load(personId));
    EXPECT_TRUE(script.lastMessageText().startsWith(texts::kEldpLoadFailed));
}

} // namespace
