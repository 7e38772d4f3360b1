/*
 * Builds the PRODHL form's field table once and hands it out by reference. Each entry of kRows
 * gives one box: its name, tag, rectangle, kind, maximum length, alignment, database column,
 * caption and, for combo boxes, its code list. makeProdhlLayout turns the entries into FormField
 * values in table order, adds the picture size and print base, and decides which boxes get
 * printed. prodhlLayout keeps the result in a function-local static, so the table is converted on
 * first use only.
 */
#include "forms/FormLayout.h"

namespace orvina {

namespace {

// kLeft, kCentre and kRight are horizontal placements that all keep the text vertically centred.
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
// Qt::AlignCenter is AlignHCenter | AlignVCenter, so kBoth and kCentre are the same value under
// two names.
constexpr Qt::Alignment kBoth = Qt::AlignCenter;

// One entry of the field table. The rectangle is given as left, top, width and height. Labels
// carry tag 0, an empty column and an empty caption. Every other tag differs from row to row.
struct Row {
    const char* name;
    int tag;
    int left, top, width, height;
    FieldKind kind;
    int maxLength;
    Qt::Alignment align;
    const char* column;
    const char* caption;
    // Defaults to an empty string, so only the combo-box rows name a code list.
    const char* codeList = "";
};

// One-letter aliases for the common field kinds keep each table entry on one line.
constexpr FieldKind D = FieldKind::Display;
constexpr FieldKind T = FieldKind::Text;
constexpr FieldKind C = FieldKind::CodeCombo;
constexpr FieldKind F = FieldKind::FullDate;
constexpr FieldKind N = FieldKind::Decimal;
// The same code list of states serves every state and citizenship combo box.
constexpr const char* kStaty = "ci_staty_iso";

// In print order.
constexpr Row kRows[] = {
    {"EditX1", 201, 333, 55, 9, 16, FieldKind::RadioMark, 1, kLeft, "akce", "Přihláška"},
    {"EditX3", 202, 393, 55, 9, 16, FieldKind::RadioMark, 1, kLeft, "akce", "Odhláška"},
    {"EditX2", 203, 451, 55, 9, 16, FieldKind::RadioMark, 1, kLeft, "akce", "Změna"},
    {"EditX4", 205, 510, 55, 9, 16, FieldKind::RadioMark, 1, kLeft, "akce", "Oprava"},
    {"JvEditOpravaZeDne", 291, 611, 50, 126, 22, F, 10, kBoth, "opravazedne", "Oprava přihlášky ze dne"},
    {"EditPrijmeni", 101, 18, 124, 237, 19, D, 35, kLeft, "prijmeni", "Příjmení"},
    {"EditJmeno", 102, 270, 124, 151, 19, D, 25, kLeft, "jmeno", "Jméno"},
    {"EditTitul", 103, 435, 124, 87, 19, D, 15, kLeft, "titul", "Titul"},
    {"EditDatumNar", 104, 538, 124, 125, 19, D, 10, kBoth, "datumnar", "Datum narození"},
    {"EditRodCis", 100, 681, 124, 152, 19, D, 12, kCentre, "rodcis", "Rodné číslo"},
    {"EditUlice", 111, 18, 195, 404, 19, D, 50, kLeft, "ulice", "Ulice (trvalý pobyt)"},
    {"EditCp", 112, 435, 195, 88, 19, D, 15, kCentre, "cp", "Číslo domu"},
    {"EditObec", 113, 18, 231, 404, 19, D, 50, kLeft, "obec", "Obec"},
    {"EditPsc", 114, 434, 231, 88, 19, D, 10, kCentre, "psc", "PSČ"},
    {"EditRodPrijm", 116, 581, 195, 252, 19, D, 35, kLeft, "rodprijm", "Rodné příjmení"},
    {"EditMistoNar", 117, 581, 231, 252, 19, D, 50, kLeft, "mistonar", "Místo narození"},
    {"EditDeti", 222, 538, 267, 22, 19, FieldKind::Digits, 2, kRight, "deti", "Děti"},
    {"EditDrivJm", 218, 18, 303, 815, 19, T, 100, kLeft, "drivjm", "Dřívější příjmení"},
    {"ComboPohlavi", 220, 536, 193, 37, 22, C, 1, kBoth, "pohlavi", "Pohlaví", "ci_pohlavi"},
    {"ComboStav", 221, 536, 229, 37, 22, C, 1, kBoth, "stav", "Stav", "ci_rodstav"},
    {"ComboStat", 215, 18, 266, 508, 22, C, 2, kLeft, "stat", "Stát", kStaty},
    {"ComboObcan", 219, 582, 266, 253, 22, C, 2, kLeft, "obcan", "Státní občanství", kStaty},
    {"EditCrUlice", 231, 18, 375, 404, 19, T, 50, kLeft, "crulice", "Ulice"},
    {"EditCrCp", 232, 435, 375, 88, 19, T, 15, kCentre, "crcp", "Číslo domu"},
    {"EditCrObec", 233, 18, 411, 404, 19, T, 50, kLeft, "crobec", "Obec"},
    {"EditCrPsc", 234, 434, 411, 88, 19, FieldKind::Digits, 10, kCentre, "crpsc", "PSČ"},
    {"EditZamNazev", 300, 18, 483, 647, 19, D, 100, kLeft, "nazevorg", "Název zaměstnavatele"},
    {"EditZamUlice", 301, 18, 519, 398, 19, D, 50, kLeft, "ulice", "Ulice"},
    {"EditZamCP", 302, 435, 519, 89, 19, D, 15, kCentre, "cislo", "Číslo domu"},
    {"EditZamObec", 303, 18, 555, 398, 19, D, 50, kLeft, "obec", "Obec"},
    {"EditZamPSC", 304, 435, 555, 88, 19, D, 6, kCentre, "psc", "PSČ"},
    {"EditZamVS", 306, 682, 483, 147, 19, D, 10, kLeft, "vs", "Variabilní symbol"},
    {"EditZamICO", 307, 682, 519, 150, 19, D, 10, kLeft, "ico", "IČ"},
    {"ComboZamStat", 305, 18, 590, 508, 22, C, 2, kLeft, "stat", "Stát", kStaty},
    {"ComboZamStatIco", 308, 682, 554, 153, 22, C, 2, kLeft, "statico", "Stát IČ", kStaty},
    {"ComboCinnost", 241, 23, 661, 38, 22, C, 1, kBoth, "cinnost", "Druh", "ci_vydcinn"},
    {"ComboCinStat", 242, 81, 661, 153, 22, C, 2, kLeft, "cinstat", "Stát výkonu", kStaty},
    {"EditPrijem", 243, 254, 663, 151, 19, N, 12, kRight, "prijem", "Hrubý měsíční příjem"},
    {"LabelUv", 0, 470, 664, 8, 13, FieldKind::Label, 0, kCentre, "", ""},
    {"EditUvDny", 244, 431, 663, 34, 19, N, 5, kRight, "uvdny", "Dny"},
    {"EditUvHod", 245, 480, 663, 43, 19, N, 6, kLeft, "uvhod", "Hodiny"},
    {"JvEditJobFrom", 246, 549, 661, 126, 22, F, 10, kBoth, "jobfrom", "Zaměstnán od"},
    {"JvEditJobTo", 247, 702, 661, 126, 22, F, 10, kBoth, "jobto", "Zaměstnán do"},
    {"ComboDuchTyp", 251, 130, 733, 38, 22, C, 1, kBoth, "duchtyp", "Druh", "ci_druhduch"},
    {"JvEditDuchOd", 252, 267, 733, 126, 22, F, 10, kBoth, "duchod", "Přiznán od"},
    {"EditCizonos", 260, 18, 806, 815, 19, T, 100, kLeft, "cizonos", "Název nositele pojištění"},
    {"EditCizUlice", 261, 18, 843, 398, 19, T, 50, kLeft, "cizulice", "Ulice"},
    {"EditCizCp", 262, 435, 843, 89, 19, T, 15, kCentre, "cizcp", "Číslo domu"},
    {"EditCizObec", 263, 18, 879, 398, 19, T, 50, kLeft, "cizobec", "Obec"},
    {"EditCizPost", 264, 435, 879, 88, 19, T, 15, kCentre, "cizpost", "Poštovní kód"},
    {"EditCizPoj", 266, 679, 880, 152, 19, T, 25, kLeft, "cizpoj", "Číslo pojištění v cizině"},
    {"ComboCizStat", 265, 18, 913, 508, 22, C, 2, kLeft, "cizstat", "Stát", kStaty},
    {"EditOSSZ", 310, 18, 987, 815, 19, D, 100, kLeft, "ossz", "Okresní správa sociálního zabezpečení"},
    {"JvEditDatumVyhot", 292, 90, 1058, 126, 22, F, 10, kBoth, "datumvyhot", "Datum vyplnění"},
    {"LabelSber", 0, 301, 40, 247, 45, FieldKind::Label, 0, kBoth, "", ""},
    {"LabelPrint1", 0, 260, 1064, 155, 25, FieldKind::Label, 0, kLeft, "", ""},
    {"LabelPrint2", 0, 260, 1088, 155, 25, FieldKind::Label, 0, kLeft, "", ""},
};

// Copies each Row into a FormField in kRows order, so the layout's field order is the print order.
// The picture is 850 by 1197, and every rectangle in the table lies within that width.
FormLayout makeProdhlLayout()
{
    FormLayout layout;
    layout.pictureSize = {850, 1197};
    layout.printBase = {890, 630};
    // Column names repeat between the person and employer parts ("ulice", "obec", "psc" and "stat"
    // each appear twice), so a field is told apart by its tag or name and not by its column.
    for (const Row& row : kRows) {
        // Names and columns are plain ASCII and read as Latin-1. Captions carry Czech diacritics,
        // so they must be decoded as UTF-8.
        FormField f =
            formField(QString::fromLatin1(row.name), row.tag, {row.left, row.top, row.width, row.height}, row.kind,
                      row.maxLength, row.align, QString::fromLatin1(row.column), QString::fromUtf8(row.caption));
        // Rows without a code list give an empty string here, never a null pointer, because of the
        // Row default.
        f.codeList = QString::fromLatin1(row.codeList);
        // The four action marks print an X in their box.
        if (f.kind == FieldKind::RadioMark)
            f.letter = QLatin1Char('X');
        // Only the slash between the working-time figures is printed of the window's texts.
        f.printed = f.kind != FieldKind::Label || f.name == QLatin1String("LabelUv");
        layout.fields.append(f);
    }
    return layout;
}

} // namespace

// The static is initialised on the first call, and C++11 makes that initialisation thread-safe.
// The returned reference stays valid until the program ends.
const FormLayout& prodhlLayout()
{
    static const FormLayout layout = makeProdhlLayout();
    return layout;
}

} // namespace orvina
