/*
 * Builds the ELDP sheet's field table once and serves it through eldpLayout. Each FormField pairs
 * a widget name with a tag, which EldpForm uses for errors and mandatory rules, along with a
 * rectangle on the 827×569 picture, a kind, a length limit, a print alignment and the database
 * column it binds to. Helpers generate the period and exclusion rows from shared tables, so their
 * names, tags and columns follow fixed patterns, which eldpRowField and eldpMonthField rebuild for
 * EldpForm. The order of appends matters, because some fields are patched by their position
 * afterwards.
 */
#include "forms/FormLayout.h"

#include <iterator>

namespace orvina {

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Forwards to the public formField; display below fixes the kind to FieldKind::Display.
FormField field(const QString& name, int tag, QRect rect, FieldKind kind, int maxLength, Qt::Alignment align,
                const QString& column, const QString& caption)
{
    return formField(name, tag, rect, kind, maxLength, align, column, caption);
}

FormField display(const QString& name, int tag, QRect rect, int maxLength, Qt::Alignment align, const QString& column,
                  const QString& caption)
{
    return field(name, tag, rect, FieldKind::Display, maxLength, align, column, caption);
}

// Tops of the code, of the other boxes and of the month boxes of period rows 1, 2, 3.
constexpr int kRowCodeTop[] = {214, 248, 283};
constexpr int kRowEditTop[] = {215, 249, 284};
constexpr int kRowMarkTop[] = {216, 251, 286};

// The month boxes do not sit on an even grid on the agency's form.
QRect monthRect(int row, int month)
{
    // Months are 21 pixels apart starting at 267: row 2, month 10 starts at 267 + 189 = 456, which
    // the adjustment below moves to 455.
    int left = 267 + 21 * (month - 1);
    if ((row >= 2 && month >= 10) || (row == 3 && month == 8))
        left -= 1;
    int width = 9;
    // The listed boxes are one pixel narrower, 8 instead of 9.
    if ((row == 1 && (month == 5 || month == 6 || month == 8 || month >= 10)) || (row >= 2 && month == 6))
        width = 8;
    return {left, kRowMarkTop[row - 1], width, 16};
}

// The boxes of a period row other than the marks: before the months (the first four) and after them.
struct RowBox {
    const char* suffix;
    // Added to the row's base tag, so row 2's Od box gets 220 + 2 = 222.
    int tagOffset;
    int left, width;
    FieldKind kind;
    int maxLength;
    Qt::Alignment align;
    // Appended to "x<row>", so row 2's Od box binds to "x2od".
    const char* column;
};
constexpr RowBox kRowBoxes[] = {
    {"Kod", 1, 6, 52, FieldKind::ActivityCode, 3, kCentre, "kod"},
    {"Od", 2, 65, 58, FieldKind::DayMonth, 6, kCentre, "od"},
    {"Do", 3, 138, 58, FieldKind::DayMonth, 6, kCentre, "do"},
    {"Dny", 4, 210, 37, FieldKind::Digits, 3, kRight, "dny"},
    {"VylDoby", 5, 546, 36, FieldKind::Digits, 3, kRight, "vdoby"},
    {"VymZakl", 6, 607, 100, FieldKind::Amount, 7, kRight, "vymzak"},
    {"DobyOd", 7, 732, 36, FieldKind::Digits, 3, kRight, "dobyod"},
};
// Splits kRowBoxes at the month boxes: the first four come before the months in the field order,
// and the rest come after.
constexpr int kBoxesBeforeMonths = 4;

void addPeriodRow(QList<FormField>& fields, int row)
{
    // Row tags start at 210, 220 and 230. All the month boxes share that base tag, the other boxes
    // add their offsets, and the Z mark adds 9.
    const int base = 200 + 10 * row;
    const QString x = QStringLiteral("x%1").arg(row);
    auto add = [&](FormField f) {
        f.row = row;
        fields.append(f);
    };
    auto addBox = [&](const RowBox& box) {
        // The code box is taller than the others and starts a pixel higher.
        const QRect rect = box.kind == FieldKind::ActivityCode ? QRect(box.left, kRowCodeTop[row - 1], box.width, 22)
                                                               : QRect(box.left, kRowEditTop[row - 1], box.width, 19);
        add(field(eldpRowField(row, QLatin1String(box.suffix)), base + box.tagOffset, rect, box.kind, box.maxLength,
                  box.align, x + QLatin1String(box.column), {}));
    };
    for (int i = 0; i < kBoxesBeforeMonths; ++i)
        addBox(kRowBoxes[i]);
    for (int month = 1; month <= 13; ++month) {
        // Months 1 to 13 get names such as Edit21_01 and columns such as x1m01; each is a
        // one-character switch that shows X.
        FormField f = field(eldpMonthField(row, month), base, monthRect(row, month), FieldKind::Switch, 1, kCentre,
                            x + QStringLiteral("m%1").arg(month, 2, 10, QLatin1Char('0')), {});
        f.letter = QLatin1Char('X');
        f.month = month;
        add(f);
    }
    for (int i = kBoxesBeforeMonths; i < int(std::size(kRowBoxes)); ++i)
        addBox(kRowBoxes[i]);
    // The Z mark closes the row at left 799 and binds to x<row>z.
    FormField z = field(eldpRowField(row, QStringLiteral("Zn")), base + 9, {799, kRowMarkTop[row - 1], 9, 16},
                        FieldKind::Switch, 1, kCentre, x + QStringLiteral("z"), {});
    z.letter = QLatin1Char('Z');
    add(z);
}

void addExclusionRow(QList<FormField>& fields, int row, int left)
{
    // Row 1 takes tags 241 to 243 and row 2 takes 244 to 246. Their columns are vyn<row>druh,
    // vyn<row>od and vyn<row>do.
    const int base = 241 + 3 * (row - 1);
    const QString v = QStringLiteral("vyn%1").arg(row);
    const QString name = QStringLiteral("EditV%1").arg(row);
    FormField kind = field(name + QStringLiteral("Druh"), base, {left, 316, 52, 22}, FieldKind::PeriodKind, 2, kCentre,
                           v + QStringLiteral("druh"), QStringLiteral("Druh doby"));
    FormField from = field(name + QStringLiteral("Od"), base + 1, {left + 61, 319, 58, 19}, FieldKind::DayMonth, 6,
                           kCentre, v + QStringLiteral("od"), QStringLiteral("Od"));
    FormField to = field(name + QStringLiteral("Do"), base + 2, {left + 134, 319, 58, 19}, FieldKind::DayMonth, 6,
                         kCentre, v + QStringLiteral("do"), QStringLiteral("Do"));
    // The three boxes are appended in the order kind, from, to, and makeEldpLayout relies on that
    // order when it patches the kind boxes by position.
    for (FormField* f : {&kind, &from, &to}) {
        f->row = row;
        fields.append(*f);
    }
}

FormLayout makeEldpLayout()
{
    FormLayout layout;
    layout.pictureSize = {827, 569};
    layout.printBase = {870, 613};
    QList<FormField>& f = layout.fields;
    // The year box has tag 0, and EldpForm sets its text from the file's year.
    f.append(display(QStringLiteral("EditRok"), 0, {370, 40, 86, 20}, 4, kCentre, QStringLiteral("rok"),
                     QStringLiteral("Rok")));
    // The combo takes its choices from ci_eldp_typ. Tags 290 to 293 lie in the 200 to 299 range
    // that collectErrors checks for required inputs.
    f.append(field(QStringLiteral("ComboTyp"), 290, {567, 37, 41, 22}, FieldKind::CodeCombo, 2, kCentre,
                   QStringLiteral("typeldp"), QStringLiteral("Typ ELDP")));
    f.last().codeList = QStringLiteral("ci_eldp_typ");
    f.append(field(QStringLiteral("JvEditDateOprava"), 291, {616, 37, 129, 22}, FieldKind::FullDate, 10, kCentre,
                   QStringLiteral("opravazedne"), QStringLiteral("Opravovaný ELDP ze dne")));
    // The person's boxes carry tags 100 to 111, outside the range checked for required inputs.
    f.append(display(QStringLiteral("EditPrijmeni"), 101, {14, 92, 233, 19}, 25, kLeft, QStringLiteral("prijmeni"),
                     QStringLiteral("Příjmení")));
    f.append(display(QStringLiteral("EditJmeno"), 102, {265, 92, 148, 19}, 20, kLeft, QStringLiteral("jmeno"),
                     QStringLiteral("Jméno")));
    f.append(display(QStringLiteral("EditTitul"), 103, {432, 92, 88, 19}, 15, kCentre, QStringLiteral("titul"),
                     QStringLiteral("Titul")));
    f.append(display(QStringLiteral("EditDatumNar"), 104, {538, 92, 125, 19}, 10, kCentre, QStringLiteral("datumnar"),
                     QStringLiteral("Datum narození")));
    f.append(display(QStringLiteral("EditRodCis"), 100, {680, 94, 133, 19}, 12, kCentre, QStringLiteral("rodcis"),
                     QStringLiteral("Rodné číslo")));
    f.append(display(QStringLiteral("EditUlice"), 105, {14, 127, 400, 19}, 50, kLeft, QStringLiteral("ulice"),
                     QStringLiteral("Ulice")));
    f.append(display(QStringLiteral("EditCisDomu"), 106, {432, 127, 88, 19}, 15, kCentre, QStringLiteral("cp"),
                     QStringLiteral("Číslo domu")));
    f.append(display(QStringLiteral("EditRodnePrijm"), 110, {538, 127, 273, 19}, 25, kLeft, QStringLiteral("rodprijm"),
                     QStringLiteral("Rodné příjmení")));
    f.append(display(QStringLiteral("EditObec"), 107, {14, 162, 328, 19}, 50, kLeft, QStringLiteral("obec"),
                     QStringLiteral("Obec")));
    f.append(display(QStringLiteral("EditPosta"), 108, {359, 162, 56, 19}, 5, kLeft, QStringLiteral("posta"),
                     QStringLiteral("Pošta")));
    f.append(display(QStringLiteral("EditPsc"), 109, {432, 162, 88, 19}, 10, kCentre, QStringLiteral("psc"),
                     QStringLiteral("PSČ")));
    f.append(display(QStringLiteral("EditMistoNar"), 111, {538, 162, 272, 19}, 50, kLeft, QStringLiteral("mistonar"),
                     QStringLiteral("Místo narození")));
    // collectErrors and totals read exactly rows 1 to 3.
    for (int row = 1; row <= 3; ++row)
        addPeriodRow(f, row);
    // The two exclusion rows sit side by side, at left 98 and at left 317.
    addExclusionRow(f, 1, 98);
    addExclusionRow(f, 2, 317);
    const Qt::Alignment centreBoth = Qt::AlignCenter;
    // Right after both exclusion rows, the sixth and third fields from the end are their kind
    // boxes (each row adds three), so these two lines must stay directly after the addExclusionRow
    // calls.
    f[f.size() - 6].printAlign = centreBoth; // the kinds of period sit in taller boxes
    f[f.size() - 3].printAlign = centreBoth;
    // The totals have tag 0 and no column to bind, and EldpForm::totals supplies their texts.
    f.append(field(QStringLiteral("Edit2SVylDoby"), 0, {546, 319, 36, 19}, FieldKind::Total, 0, kRight, {}, {}));
    f.append(field(QStringLiteral("Edit2SVymZakl"), 0, {607, 319, 100, 19}, FieldKind::Total, 0, kRight, {}, {}));
    f.append(field(QStringLiteral("Edit2SDobyOd"), 0, {732, 319, 36, 19}, FieldKind::Total, 0, kRight, {}, {}));
    // Employer boxes 301 to 307 bind to the same keys that EldpForm::setFirma passes. The dates
    // tagged 292 and 293 are the only inputs among them.
    f.append(display(QStringLiteral("EditNazevOrg"), 301, {15, 372, 502, 19}, 80, kLeft, QStringLiteral("nazevorg"),
                     QStringLiteral("Název zaměstnavatele")));
    f.append(display(QStringLiteral("EditIcoOrg"), 302, {536, 372, 129, 19}, 8, kCentre, QStringLiteral("ico"),
                     QStringLiteral("IČ")));
    f.append(display(QStringLiteral("EditVsOrg"), 303, {682, 372, 129, 19}, 10, kCentre, QStringLiteral("vs"),
                     QStringLiteral("Variabilní symbol")));
    f.append(display(QStringLiteral("EditUliceOrg"), 304, {15, 406, 398, 19}, 50, kLeft, QStringLiteral("ulice"),
                     QStringLiteral("Ulice")));
    f.append(display(QStringLiteral("EditCisloOrg"), 305, {431, 406, 89, 19}, 15, kCentre, QStringLiteral("cislo"),
                     QStringLiteral("Číslo domu")));
    f.append(field(QStringLiteral("JvEditDatumOrg"), 292, {536, 405, 129, 22}, FieldKind::FullDate, 10, kCentre,
                   QStringLiteral("vcinod"), QStringLiteral("Zahájení výdělečné činnosti")));
    f.append(display(QStringLiteral("EditObecOrg"), 306, {15, 441, 398, 19}, 50, kLeft, QStringLiteral("obec"),
                     QStringLiteral("Obec")));
    f.append(display(QStringLiteral("EditPscOrg"), 307, {432, 441, 88, 19}, 6, kCentre, QStringLiteral("psc"),
                     QStringLiteral("PSČ")));
    f.append(field(QStringLiteral("JvDateVyhot"), 293, {682, 440, 129, 22}, FieldKind::FullDate, 10, centreBoth,
                   QStringLiteral("datumvyhot"), QStringLiteral("Datum vyhotovení")));
    for (int i = 1; i <= 2; ++i) {
        // Two labels 24 pixels apart, at tops 496 and 520, that are left out of printing.
        FormField label = field(QStringLiteral("LabelPrint%1").arg(i), 0, {276, 496 + 24 * (i - 1), 155, 25},
                                FieldKind::Label, 0, kLeft, {}, {});
        label.printed = false;
        f.append(label);
    }
    return layout;
}

} // namespace

FormField formField(const QString& name, int tag, QRect rect, FieldKind kind, int maxLength, Qt::Alignment align,
                    const QString& column, const QString& caption)
{
    // Sets only the listed members; row, month, letter, codeList and printed keep their defaults
    // until a caller sets them.
    FormField f;
    f.name = name;
    f.tag = tag;
    f.rect = rect;
    f.kind = kind;
    f.maxLength = maxLength;
    f.printAlign = align;
    f.column = column;
    f.caption = caption;
    return f;
}

const FormField* FormLayout::byName(const QString& name) const
{
    // A linear search that returns the first match, or nullptr when none matches. The pointer
    // stays valid as long as the layout does, which for eldpLayout is the rest of the program.
    for (const FormField& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

QList<const FormField*> FormLayout::byTag(int tag) const
{
    // Several fields may share a tag: each period row's 13 month boxes all carry the row's base
    // tag.
    QList<const FormField*> found;
    for (const FormField& f : fields)
        if (f.tag == tag)
            found.append(&f);
    return found;
}

QString eldpMonthField(int row, int month)
{
    // eldpMonthField(2, 7) gives "Edit22_07".
    return QStringLiteral("Edit2%1_%2").arg(row).arg(month, 2, 10, QLatin1Char('0'));
}

QString eldpRowField(int row, const QString& suffix)
{
    // eldpRowField(3, "Kod") gives "Edit23Kod", the same names that addPeriodRow builds.
    return QStringLiteral("Edit2%1").arg(row) + suffix;
}

const FormLayout& eldpLayout()
{
    // Built on the first call; a function-local static is initialised only once, even with
    // concurrent callers.
    static const FormLayout layout = makeEldpLayout();
    return layout;
}

} // namespace orvina
