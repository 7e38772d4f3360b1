// The PRODHL window driven with QTest on a real database: the action marks, the decimal boxes, the
// mandatory hint, the bulk collection, unknown codes, read-only mode and the screenshots.
#include "AgendaFormFixture.h"
#include "FormWindowSupport.h"

#include "forms/Texts.h"
#include "forms/ui/Cis4ComboBox.h"
#include "forms/ui/FormFieldEdits.h"
#include "forms/ui/FormMechanics.h"
#include "forms/ui/FormPRODHL.h"
#include "platform/ScriptedInteraction.h"
#include "records/Soubor.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QTest>

using namespace orvina;
using orvina::test::typeInto;

namespace {

// Drives the real TFormPRODHL window against the same fixture, filling the firm and the person so
// that every mandatory box starts out valid.
class ProdhlWindowTest : public test::ProdhlFixture {
protected:
    void SetUp() override
    {
        ProdhlFixture::SetUp();
        // The ten-digit vs and the spaced postcode are what the box tests below compare against.
        exec(QStringLiteral("update firmy set nazevorg = 'Strojírny Vysočina a.s.', ulice = 'Průmyslová', "
                            "cislo = '1452/7', obec = 'Jihlava', psc = '586 01', vs = '1234567890', stat = 'CZ', "
                            "ico = '12345679' where id = :id"),
             {{QStringLiteral("id"), firmaId}});
        // akce 1 marks EditX1, and the filled mandatory boxes let a plain save pass check without
        // questions. prijem 32500.5 shows as "32 500" plus separator and "50".
        exec(QStringLiteral("update p_prodhl set titul = 'Ing.', datumnar = '1985-01-01', ulice = 'Lidická', "
                            "cp = '12', obec = 'Praha', rodprijm = 'Nováková', mistonar = 'Brno', akce = 1, "
                            "pohlavi = 'Z', stav = 'S', stat = 'CZ', obcan = 'CZ', cinnost = '1', cinstat = 'CZ', "
                            "prijem = 32500.5, uvdny = 5, uvhod = 40, jobfrom = '2026-01-01' where id = :id"),
             {{QStringLiteral("id"), personId}});
    }
    // The firm is kept in the fixture's firma member so that the pointer given to SetFirma
    // outlives this call. Waiting for exposure lets mouse, key and focus events reach the widgets.
    std::unique_ptr<TFormPRODHL> open(int state = 0, bool sber = false)
    {
        auto window = std::make_unique<TFormPRODHL>(*m_dm);
        firma = TFirma::FindFirma(firmaId, database());
        window->SetFirma(firma.get());
        window->SetSoubor(file(state, sber));
        EXPECT_TRUE(window->LoadPerson(personId));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // qobject_cast yields null when the named field is not a TFormEdit.
    static TFormEdit* edit(TFormPRODHL& window, const char* name)
    {
        return qobject_cast<TFormEdit*>(window.Field(QString::fromLatin1(name)));
    }
    static TCis4ComboBox* combo(TFormPRODHL& window, const char* name)
    {
        return qobject_cast<TCis4ComboBox*>(window.Field(QString::fromLatin1(name)));
    }
    // Writes name.png into screenshotDir(). A failed write is not checked.
    static void screenshot(QWidget* window, const QString& name)
    {
        window->grab().toImage().save(test::screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    std::unique_ptr<TFirma> firma;
};

// F1 and the help action open the form's own page of the manual, in a read-only file too.
TEST_F(ProdhlWindowTest, F1OpensTheFormsHelpPage)
{
    ScopedScriptedInteraction script;
    for (const int state : {0, 2}) {
        auto window = open(state);
        // Both openings, one per trigger, must name kProdhlForm.
        EXPECT_EQ(test::helpTopicsOpened(*window), QStringList(2, help::kProdhlForm)) << state;
    }
    EXPECT_TRUE(script.messages().isEmpty()) << script.lastMessageText().toStdString();
}

TEST_F(ProdhlWindowTest, ActionBoxesBehaveAsRadioMarks)
{
    ScopedScriptedInteraction script;
    auto window = open();
    EXPECT_EQ(window->windowTitle(), texts::kProdhlCaption);
    // Every widget sits exactly at the rectangle that the layout gives its field.
    for (const FormField& f : prodhlLayout().fields)
        EXPECT_EQ(window->Field(f.name)->geometry(), f.rect) << f.name.toStdString();
    EXPECT_EQ(edit(*window, "EditPsc")->text(), QStringLiteral("110 00"));
    EXPECT_EQ(edit(*window, "EditZamPSC")->text(), QStringLiteral("586 01"));
    EXPECT_EQ(SelectedCode(combo(*window, "ComboZamStat")), QStringLiteral("CZ"));
    // LabelSber shows only for a bulk collection.
    EXPECT_FALSE(window->Field(QStringLiteral("LabelSber"))->isVisible());
    EXPECT_FALSE(window->ChangedIndicator()->changed());
    screenshot(window.get(), QStringLiteral("prodhl_form"));

    TFormEdit* x1 = edit(*window, "EditX1");
    TFormEdit* x3 = edit(*window, "EditX3");
    TFormEdit* x4 = edit(*window, "EditX4");
    EXPECT_EQ(x1->text(), QStringLiteral("X"));
    // Clicking EditX3 moves the mark from EditX1, sets kind 2 and turns on the changed indicator.
    QTest::mouseClick(x3, Qt::LeftButton);
    EXPECT_EQ(x3->text(), QStringLiteral("X"));
    EXPECT_EQ(x1->text(), QString());
    EXPECT_EQ(window->Form().kind(), 2);
    EXPECT_TRUE(window->ChangedIndicator()->changed());
    // A second click or a key into the marked box leaves it marked.
    QTest::mouseClick(x3, Qt::LeftButton);
    QTest::keyClick(x3, Qt::Key_A);
    EXPECT_EQ(x3->text(), QStringLiteral("X"));
    // A key into another box moves the mark.
    x4->setFocus();
    QTest::keyClick(x4, Qt::Key_X);
    EXPECT_EQ(x4->text(), QStringLiteral("X"));
    EXPECT_EQ(x3->text(), QString());
    // Marking EditX4 gives kind 5, which is saved as akce 5 and marks EditX4 again after
    // reopening.
    EXPECT_EQ(window->Form().kind(), 5);
    script.pushAnswer(Answer::No); // a correction needs the date of the corrected form
    EXPECT_TRUE(window->SaveRecord());
    EXPECT_EQ(column(QStringLiteral("akce")).toInt(), 5);
    EXPECT_EQ(edit(*open(), "EditX4")->text(), QStringLiteral("X"));
}

// Every box of the screen shows exactly the text that is printed and checked: nothing is cut to the
// width of a box (a ten-digit variable symbol cut to eight digits looks like the IČ).
TEST_F(ProdhlWindowTest, EveryBoxShowsTheTextThatIsPrinted)
{
    ScopedScriptedInteraction script;
    auto window = open();
    // The variable symbol keeps all ten digits.
    EXPECT_EQ(edit(*window, "EditZamVS")->text(), QStringLiteral("1234567890"));
    EXPECT_EQ(edit(*window, "EditZamICO")->text(), QStringLiteral("12345679"));
    for (const FormField& f : prodhlLayout().fields) {
        // Decimal boxes are left out because the window formats them with the user's separator,
        // which the next test covers.
        if (auto* box = qobject_cast<QLineEdit*>(window->Field(f.name)); box && f.kind != FieldKind::Decimal)
            EXPECT_EQ(box->text(), window->Form().text(f.name)) << f.name.toStdString();
    }
}

TEST_F(ProdhlWindowTest, DecimalBoxesUseTheUsersSeparatorAndTheHintNamesMandatoryBoxes)
{
    ScopedScriptedInteraction script;
    auto window = open();
    // Expected texts are built with decimalSeparator(), so the test holds under any separator.
    const QChar separator = ProdhlForm::decimalSeparator();
    TFormEdit* prijem = edit(*window, "EditPrijem");
    EXPECT_EQ(prijem->text(), QStringLiteral("32 500") + separator + QStringLiteral("50"));
    // Entering keeps only digits and the separator; "." and "," both type the separator.
    prijem->setFocus();
    // Focusing removes the grouping space but keeps both decimals.
    EXPECT_EQ(prijem->text(), QStringLiteral("32500") + separator + QStringLiteral("50"));
    // The letter is dropped and the dot becomes the separator: "1a234.5" ends up as 1234,
    // separator, 5.
    typeInto(prijem, QStringLiteral("1a234.5"));
    EXPECT_EQ(prijem->text(), QStringLiteral("1234") + separator + QStringLiteral("5"));
    typeInto(edit(*window, "EditUvHod"), QStringLiteral("1234567"));
    EXPECT_EQ(edit(*window, "EditUvHod")->text(), QStringLiteral("123456")); // six digits at most
    typeInto(edit(*window, "EditUvHod"), QStringLiteral("37,5"));
    // Leaving reformats.
    combo(*window, "ComboPohlavi")->setFocus();
    // Leaving the box adds grouping back and pads to two decimals.
    EXPECT_EQ(prijem->text(), QStringLiteral("1 234") + separator + QStringLiteral("50"));
    // Focus on the mandatory ComboPohlavi shows kProdhlMandatory, and a non-mandatory box clears
    // the hint.
    EXPECT_EQ(window->StatusHint()->text(), texts::kProdhlMandatory);
    edit(*window, "EditDrivJm")->setFocus();
    EXPECT_EQ(window->StatusHint()->text(), QString());
    // The save asks nothing and stores 1234.50 as 123450 hundredths and 37,5 as 3750. Since the
    // check passed, modif becomes 1.
    EXPECT_TRUE(window->SaveRecord());
    EXPECT_TRUE(script.messages().isEmpty()) << script.lastMessageText().toStdString();
    EXPECT_EQ(column(QStringLiteral("cast(prijem * 100 as integer)")).toInt(), 123450);
    EXPECT_EQ(column(QStringLiteral("cast(uvhod * 100 as integer)")).toInt(), 3750);
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 1);
}

TEST_F(ProdhlWindowTest, BulkCollectionHidesTheActionBoxes)
{
    ScopedScriptedInteraction script;
    auto window = open(0, true);
    auto* label = qobject_cast<QLabel*>(window->Field(QStringLiteral("LabelSber")));
    // A bulk window shows LabelSber with kProdhlBulk and hides all four action boxes.
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), texts::kProdhlBulk);
    for (const char* name : {"EditX1", "EditX2", "EditX3", "EditX4"})
        EXPECT_FALSE(window->Field(QString::fromLatin1(name))->isVisible()) << name;
    screenshot(window.get(), QStringLiteral("prodhl_form_bulk"));
    // akce is changed behind the window, and the bulk save leaves that 3 in place.
    exec(QStringLiteral("update p_prodhl set akce = 3 where id = :id"), {{QStringLiteral("id"), personId}});
    typeInto(edit(*window, "EditDrivJm"), QStringLiteral("Mala"));
    EXPECT_TRUE(window->SaveRecord());
    EXPECT_EQ(column(QStringLiteral("drivjm")).toString(), QStringLiteral("Mala"));
    EXPECT_EQ(column(QStringLiteral("akce")).toInt(), 3);
}

TEST_F(ProdhlWindowTest, UnknownStoredCodeStaysVisibleMarkedAndIsSavedBack)
{
    ScopedScriptedInteraction script;
    exec(QStringLiteral("update p_prodhl set stav = 'Q' where id = :id"), {{QStringLiteral("id"), personId}});
    auto window = open();
    TCis4ComboBox* stav = combo(*window, "ComboStav");
    EXPECT_EQ(SelectedCode(stav), QStringLiteral("Q"));
    // The unknown code stays selected and carries the "marked" property.
    EXPECT_TRUE(stav->property("marked").toBool());
    typeInto(edit(*window, "EditDrivJm"), QStringLiteral("Mala"));
    // No answers the code-list question, whose text starts with the box caption. The save goes
    // ahead, stores 'Q' and leaves modif at 0.
    script.pushAnswer(Answer::No);
    EXPECT_TRUE(window->SaveRecord());
    EXPECT_TRUE(script.lastMessageText().startsWith(QStringLiteral("\"Rodinný stav\" :\rHodnota neodpovídá")));
    EXPECT_EQ(column(QStringLiteral("stav")).toString(), QStringLiteral("Q"));
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 0);
    // Reloading does not pile up the extra items.
    const int items = stav->count();
    // Reloading the same person keeps the combo box's item count.
    window->LoadPerson(personId);
    EXPECT_EQ(stav->count(), items);
}

TEST_F(ProdhlWindowTest, ReadOnlyFormShowsTheStoredDrawingUpDateAndDisablesTheRecord)
{
    ScopedScriptedInteraction script;
    exec(QStringLiteral("update p_prodhl set datumvyhot = '2025-03-04' where id = :id"),
         {{QStringLiteral("id"), personId}});
    auto window = open(4);
    // The read-only caption is used, the boxes and the save and lock actions are disabled, and
    // SaveRecord refuses.
    EXPECT_EQ(window->windowTitle(), texts::kProdhlCaptionReadOnly);
    EXPECT_EQ(edit(*window, "JvEditDatumVyhot")->text(), QStringLiteral("4.3.2025"));
    EXPECT_FALSE(edit(*window, "EditDrivJm")->isEnabled());
    EXPECT_FALSE(combo(*window, "ComboStav")->isEnabled());
    EXPECT_FALSE(window->actSave->isEnabled());
    EXPECT_FALSE(window->actLock->isEnabled());
    EXPECT_FALSE(window->SaveRecord());
    // Escape closes a read-only window without asking anything.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(ProdhlWindowTest, ClosingAsksAboutChangesAndCancelKeepsTheWindow)
{
    ScopedScriptedInteraction script;
    auto window = open();
    typeInto(edit(*window, "EditDrivJm"), QStringLiteral("Mala"));
    // Cancel on the kProdhlChanged question keeps the window open and the typed text in place.
    script.pushAnswer(Answer::Cancel);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, texts::kProdhlChanged);
    EXPECT_EQ(edit(*window, "EditDrivJm")->text(), QStringLiteral("Mala"));
    // No closes the window without saving, so drivjm stays null.
    script.pushAnswer(Answer::No);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(column(QStringLiteral("drivjm")).isNull());
}

} // namespace

// Saving runs the form's check as the ELDP sheet does: empty boxes that the kind of action needs are
// asked about before anything is written, from the save action and from Ctrl+S.
TEST_F(ProdhlWindowTest, SavingChecksTheMandatoryBoxesFirst)
{
    // Clearing these mandatory boxes gives check something to ask about. modif is reset to 0.
    exec(QStringLiteral("update p_prodhl set pohlavi = null, stav = null, cinnost = null, jobfrom = null, modif = 0 "
                        "where id = :id"),
         {{QStringLiteral("id"), personId}});
    // The first pass saves through the action, the second through Ctrl+S. Each pass gets its own
    // script.
    for (const bool byKey : {false, true}) {
        ScopedScriptedInteraction script;
        auto window = open();
        typeInto(edit(*window, "EditDrivJm"), QStringLiteral("Mala"));
        script.pushAnswer(Answer::Yes); // correct the first finding
        if (byKey)
            QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        else
            window->actSave->trigger();
        // The first message carries kCheckCaption and names the box. Focus moves to ComboPohlavi
        // and nothing is written.
        ASSERT_FALSE(script.messages().isEmpty()) << byKey;
        EXPECT_EQ(script.messages().first().caption, texts::kCheckCaption);
        EXPECT_TRUE(script.messages().first().text.contains(QStringLiteral("Pohlaví")))
            << script.messages().first().text.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), window->Field(QStringLiteral("ComboPohlavi")));
        EXPECT_TRUE(column(QStringLiteral("drivjm")).isNull()) << byKey;
        // No answers the closing question, so the window closes unsaved before the next pass.
        script.pushAnswer(Answer::No);
        window->close();
    }
}
