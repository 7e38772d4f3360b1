/*
 * Checks the two paper-form field tables, eldpLayout and prodhlLayout, against fixed coordinates,
 * tags, columns, kinds and code lists. It also checks the form pictures against those tables. The
 * picture and hint tests first load the resource bundle into the ResourceLibrary singleton. The
 * paper-scale test renders the ELDP picture directly. Field rectangles are in picture pixels, so
 * one rect finds a box on screen, in both loaded bitmaps and, multiplied by the scale, on paper.
 */
#include "forms/FormLayout.h"
#include "common/TestSupport.h"
#include "core/BuildInfo.h"
#include "forms/FormPicture.h"
#include "platform/ResourceLibrary.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace orvina;

namespace {
// Shorthand for the ELDP table used by the EldpLayoutTest cases.
const FormLayout& layout()
{
    return eldpLayout();
}
} // namespace

// Runs the same geometry checks on both forms, each paired with the picture size it must declare.
TEST(FormLayoutTest, EveryBoxLiesInsideThePictureAndNoTwoInputsOverlap)
{
    const struct {
        const FormLayout& layout;
        QSize size;
    } forms[] = {{eldpLayout(), {827, 569}}, {prodhlLayout(), {850, 1197}}};
    for (const auto& form : forms) {
        const FormLayout& table = form.layout;
        // The picture rectangle starts at the origin, so contains() below means every field lies
        // fully within the picture.
        const QRect picture(QPoint(0, 0), table.pictureSize);
        EXPECT_EQ(table.pictureSize, form.size);
        QSet<QString> names;
        for (const FormField& f : table.fields) {
            EXPECT_TRUE(picture.contains(f.rect)) << f.name.toStdString();
            // Field names must be unique, because byName looks fields up by name and a duplicate
            // would hide one of them.
            EXPECT_FALSE(names.contains(f.name)) << "twice: " << f.name.toStdString();
            names.insert(f.name);
        }
        // The inner loop starts at i + 1, so each unordered pair is compared once.
        for (qsizetype i = 0; i < table.fields.size(); ++i)
            for (qsizetype j = i + 1; j < table.fields.size(); ++j) {
                const FormField& a = table.fields[i];
                const FormField& b = table.fields[j];
                // Labels may sit over other boxes, so only pairs where neither field is a label
                // must stay apart.
                if (a.kind == FieldKind::Label || b.kind == FieldKind::Label)
                    continue;
                EXPECT_FALSE(a.rect.intersects(b.rect)) << a.name.toStdString() << " / " << b.name.toStdString();
            }
    }
}

// Spot-checks selected PRODHL fields; an empty codeList means the field has no code list.
TEST(ProdhlLayoutTest, BoxesCarryTheirTagsColumnsKindsAndCodeLists)
{
    const FormLayout& table = prodhlLayout();
    const struct {
        const char* name;
        int tag;
        const char* column;
        FieldKind kind;
        QRect rect;
        const char* codeList;
    } cases[] = {
        {"EditX3", 202, "akce", FieldKind::RadioMark, {393, 55, 9, 16}, ""},
        {"EditX4", 205, "akce", FieldKind::RadioMark, {510, 55, 9, 16}, ""},
        {"ComboObcan", 219, "obcan", FieldKind::CodeCombo, {582, 266, 253, 22}, "ci_staty_iso"},
        {"ComboCinnost", 241, "cinnost", FieldKind::CodeCombo, {23, 661, 38, 22}, "ci_vydcinn"},
        {"EditPrijem", 243, "prijem", FieldKind::Decimal, {254, 663, 151, 19}, ""},
        {"EditUvHod", 245, "uvhod", FieldKind::Decimal, {480, 663, 43, 19}, ""},
        {"EditCrPsc", 234, "crpsc", FieldKind::Digits, {434, 411, 88, 19}, ""},
        {"JvEditDatumVyhot", 292, "datumvyhot", FieldKind::FullDate, {90, 1058, 126, 22}, ""},
        {"EditCizPoj", 266, "cizpoj", FieldKind::Text, {679, 880, 152, 19}, ""},
        {"ComboZamStatIco", 308, "statico", FieldKind::CodeCombo, {682, 554, 153, 22}, "ci_staty_iso"},
        {"EditOSSZ", 310, "ossz", FieldKind::Display, {18, 987, 815, 19}, ""},
    };
    for (const auto& c : cases) {
        const FormField* f = table.byName(QString::fromLatin1(c.name));
        // ASSERT ends the test on a missing name because the lines below dereference f.
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->tag, c.tag) << c.name;
        EXPECT_EQ(f->column, QString::fromLatin1(c.column)) << c.name;
        EXPECT_EQ(f->kind, c.kind) << c.name;
        EXPECT_EQ(f->rect, c.rect) << c.name;
        EXPECT_EQ(f->codeList, QString::fromLatin1(c.codeList)) << c.name;
    }
    // The slash between the working-time figures is printed, the window's other texts are not.
    EXPECT_TRUE(table.byName(QStringLiteral("LabelUv"))->printed);
    EXPECT_FALSE(table.byName(QStringLiteral("LabelSber"))->printed);
    EXPECT_FALSE(table.byName(QStringLiteral("LabelPrint2"))->printed);
}

// Row 2, month 10, for example, has left = 267 + 21·9 − 1 = 455 and width 9. Every box is 16 high
// and sits at the top of its row from tops.
TEST(EldpLayoutTest, MonthBoxesFollowTheFormsOwnOffsetsAndWidths)
{
    // The exceptions to left = 267 + 21 (m - 1), width 9.
    const struct {
        // row is 1 to 3, month is 1 to 13; leftShift adjusts the formula's left edge and width
        // replaces the default 9.
        int row, month, leftShift, width;
    } exceptions[] = {
        {1, 5, 0, 8},  {1, 6, 0, 8},  {1, 8, 0, 8},   {1, 10, 0, 8},  {1, 11, 0, 8},  {1, 12, 0, 8},
        {1, 13, 0, 8}, {2, 6, 0, 8},  {2, 10, -1, 9}, {2, 11, -1, 9}, {2, 12, -1, 9}, {2, 13, -1, 9},
        {3, 6, 0, 8},  {3, 8, -1, 9}, {3, 10, -1, 9}, {3, 11, -1, 9}, {3, 12, -1, 9}, {3, 13, -1, 9},
    };
    // Top edge of each of the three month rows, indexed by row − 1.
    const int tops[] = {216, 251, 286};
    for (int row = 1; row <= 3; ++row)
        for (int month = 1; month <= 13; ++month) {
            // Defaults apply unless a row/month pair appears in the exceptions table.
            int shift = 0, width = 9;
            for (const auto& e : exceptions)
                if (e.row == row && e.month == month) {
                    shift = e.leftShift;
                    width = e.width;
                }
            // eldpMonthField builds the field name from row and month; the test relies on that
            // name being present for all 39 boxes.
            const FormField* f = layout().byName(eldpMonthField(row, month));
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->rect, QRect(267 + 21 * (month - 1) + shift, tops[row - 1], width, 16)) << row << "/" << month;
            EXPECT_EQ(f->tag, 200 + 10 * row);
            // The month is zero-padded to two digits: row 3, month 7 gives column "x3m07".
            EXPECT_EQ(f->column, QStringLiteral("x%1m%2").arg(row).arg(month, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(f->letter, QLatin1Char('X'));
        }
}

// Spot-checks ELDP fields across the activity rows, the period lines and the header and footer
// boxes.
TEST(EldpLayoutTest, RowsCarryTheirTagsColumnsAndKinds)
{
    const struct {
        const char* name;
        int tag;
        const char* column;
        FieldKind kind;
        QRect rect;
    } cases[] = {
        {"Edit22Kod", 221, "x2kod", FieldKind::ActivityCode, {6, 248, 52, 22}},
        {"Edit23Od", 232, "x3od", FieldKind::DayMonth, {65, 284, 58, 19}},
        {"Edit21Dny", 214, "x1dny", FieldKind::Digits, {210, 215, 37, 19}},
        {"Edit22VymZakl", 226, "x2vymzak", FieldKind::Amount, {607, 249, 100, 19}},
        {"Edit23DobyOd", 237, "x3dobyod", FieldKind::Digits, {732, 284, 36, 19}},
        {"Edit21Zn", 219, "x1z", FieldKind::Switch, {799, 216, 9, 16}},
        {"EditV2Druh", 244, "vyn2druh", FieldKind::PeriodKind, {317, 316, 52, 22}},
        {"EditV2Do", 246, "vyn2do", FieldKind::DayMonth, {451, 319, 58, 19}},
        {"EditV1Od", 242, "vyn1od", FieldKind::DayMonth, {159, 319, 58, 19}},
        {"ComboTyp", 290, "typeldp", FieldKind::CodeCombo, {567, 37, 41, 22}},
        {"JvDateVyhot", 293, "datumvyhot", FieldKind::FullDate, {682, 440, 129, 22}},
        {"EditRodCis", 100, "rodcis", FieldKind::Display, {680, 94, 133, 19}},
        {"EditPscOrg", 307, "psc", FieldKind::Display, {432, 441, 88, 19}},
    };
    for (const auto& c : cases) {
        const FormField* f = layout().byName(QString::fromLatin1(c.name));
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->tag, c.tag) << c.name;
        EXPECT_EQ(f->column, QString::fromLatin1(c.column)) << c.name;
        EXPECT_EQ(f->kind, c.kind) << c.name;
        EXPECT_EQ(f->rect, c.rect) << c.name;
    }
    EXPECT_FALSE(layout().byName(QStringLiteral("LabelPrint1"))->printed);
    // byTag returns every field with the tag, here the 13 month boxes of the first row.
    EXPECT_EQ(layout().byTag(210).size(), 13);
}

// Loads the bundle built with the program at the build's major.minor version. It then reads each
// form's colour and one-bit picture.
TEST(FormPictureTest, BundleHoldsTheColourAndTheOneBitPictures)
{
    auto& library = ResourceLibrary::instance();
    ASSERT_EQ(
        library.load(test::buildDir() + QStringLiteral("/bin/ovres.rcc"), QString::fromLatin1(build::kMajorMinor)),
        ResourceLibrary::LoadResult::Ok);
    const struct {
        const char* resource;
        const char* screenshot;
        const FormLayout& layout;
    } forms[] = {{"ELDP_FORM", "eldp_picture", eldpLayout()}, {"PRODHL_FORM", "prodhl_picture", prodhlLayout()}};
    for (const auto& form : forms) {
        const QString name = QString::fromLatin1(form.resource);
        const QImage colour = library.formPicture(name);
        // The one-bit variant is stored under the form's resource name with "_BW" appended.
        const QImage bw = library.formPicture(name + QStringLiteral("_BW"));
        const QString shot = test::screenshotDir() + QLatin1Char('/') + QString::fromLatin1(form.screenshot);
        // Both images are written to the screenshot directory before the asserts, so they are kept
        // for inspection even when a check fails.
        colour.save(shot + QStringLiteral(".png"));
        bw.save(shot + QStringLiteral("_bw.png"));
        ASSERT_FALSE(colour.isNull()) << form.resource;
        ASSERT_FALSE(bw.isNull()) << form.resource;
        EXPECT_EQ(colour.size(), form.layout.pictureSize);
        EXPECT_EQ(bw.size(), form.layout.pictureSize);
        // The black-and-white picture must be 1 bit deep, while the colour one must carry more
        // than one bit per pixel.
        EXPECT_EQ(bw.depth(), 1);
        EXPECT_GT(colour.depth(), 1);
        // The frame of a box is drawn where the field lies, its inside stays white for the typed value.
        const QRect r = form.layout.byName(QStringLiteral("EditPrijmeni"))->rect;
        // EditPrijmeni must exist on both forms. The pixel at its left edge, vertically centred,
        // lies on the frame; its centre must stay white.
        EXPECT_NE(colour.pixel(r.left(), r.center().y()), QColor(Qt::white).rgb()) << form.resource;
        EXPECT_EQ(colour.pixel(r.center()), QColor(Qt::white).rgb()) << form.resource;
        EXPECT_EQ(bw.pixel(r.left(), r.center().y()), QColor(Qt::black).rgb()) << form.resource;
        EXPECT_EQ(bw.pixel(r.center()), QColor(Qt::white).rgb()) << form.resource;
    }
    library.unload();
}

// An unknown resource name and a resource that is not a zlib stream both come back as a null
// QImage rather than an error.
TEST(EldpPictureTest, BrokenOrMissingStreamGivesNoPicture)
{
    auto& library = ResourceLibrary::instance();
    ASSERT_EQ(
        library.load(test::buildDir() + QStringLiteral("/bin/ovres.rcc"), QString::fromLatin1(build::kMajorMinor)),
        ResourceLibrary::LoadResult::Ok);
    EXPECT_TRUE(library.formPicture(QStringLiteral("PRODHL_FORM_MISSING")).isNull());
    // Raw data that is not a zlib stream (a schema script) is no picture either.
    EXPECT_TRUE(library.formPicture(QStringLiteral("SQL_UPGRADE_700")).isNull());
    library.unload();
}

TEST(EldpPictureTest, PaperScaleKeepsTheBoxesWhereTheFieldTableHasThem)
{
    // 600 dpi on A4 is about eight times the screen picture. Drawn afresh, a frame is one picture
    // pixel (0.26 mm) wide with sharp edges, at exactly the scaled rectangle that printing maps.
    const int scale = 8;
    // Renders the one-bit ELDP picture at 8 times its size without the bundle.
    const QImage paper = renderEldpForm(PictureInk::BlackAndWhite, scale);
    EXPECT_EQ(paper.size(), QSize(827 * scale, 569 * scale));
    const QRect r = eldpLayout().byName(QStringLiteral("EditPrijmeni"))->rect;
    // y is the vertical middle of the EditPrijmeni box, scaled to paper pixels.
    const int y = (r.top() + r.height() / 2) * scale;
    QString row;
    // Samples from two paper pixels before the scaled left edge to two after the frame's width: 8
    // + 4 = 12 samples for scale 8.
    for (int x = r.left() * scale - 2; x < r.left() * scale + scale + 2; ++x)
        row.append(qGray(paper.pixel(x, y)) < 128 ? QLatin1Char('#') : QLatin1Char('.'));
    // Pixels with a grey value below 128 count as dark. For scale 8 the row must read
    // "..########..": a frame exactly one picture pixel wide, with no blurred edge.
    EXPECT_EQ(row, QStringLiteral("..") + QString(scale, QLatin1Char('#')) + QStringLiteral(".."));
}

// The windows give every box of a form the help context tag + 14000 (ELDP) or + 15000 (PRODHL); the
// tooltip of each comes from the bundle's hint table.
TEST(FormHintsTest, EveryTaggedBoxOfBothFormsHasAHint)
{
    auto& library = ResourceLibrary::instance();
    const QString bundle = test::buildDir() + QStringLiteral("/bin/ovres.rcc");
    // Unlike the picture tests, this one takes the version from the bundle itself through
    // versionOfBundle.
    ASSERT_EQ(library.load(bundle, ResourceLibrary::versionOfBundle(bundle)), ResourceLibrary::LoadResult::Ok);
    // The hint key is tag + base; EditRodCis, tag 100, needs hint 14100. Fields with a tag of 0 or
    // less are skipped.
    for (const auto& [layout, base] : {std::pair{&eldpLayout(), 14000}, std::pair{&prodhlLayout(), 15000}})
        for (const FormField& f : layout->fields)
            if (f.tag > 0)
                EXPECT_FALSE(library.hint(f.tag + base).isEmpty()) << f.name.toStdString() << " " << f.tag + base;
}
