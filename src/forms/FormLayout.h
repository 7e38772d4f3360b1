#pragma once
// The boxes of an agency form over its picture: one table per form that the window places its
// fields from, the check walks, the picture is drawn from and printing maps onto paper.
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>

namespace orvina {

enum class FieldKind {
    Display,      // shown from the person or the organisation, never saved
    Text,         // free text
    Switch,       // a mark: empty or the field's letter
    RadioMark,    // one of a group of marks (same tens digit of the tag): marking it clears the others
    DayMonth,     // "d.m." in the file's year
    FullDate,     // "d.M.yyyy" with a calendar button
    Digits,       // a plain whole number
    Decimal,      // a number with two decimals, shown with the program's decimal comma
    Amount,       // a whole number shown with thousands groups
    ActivityCode, // a composed activity code with its picker
    PeriodKind,   // a composed kind of period with its picker
    CodeCombo,    // a code-list combo box
    Total,        // computed from other fields
    Label,        // a window text; printed only when marked so
};

struct FormField {
    QString name; // the control's name
    int tag = 0;  // 0: none; the hundreds digit names the part of the form
    QRect rect;   // in picture pixels, origin at the picture's top-left corner
    FieldKind kind = FieldKind::Display;
    int maxLength = 0; // 0: no limit
    Qt::Alignment printAlign = Qt::AlignLeft | Qt::AlignVCenter;
    bool printed = true;
    QString column;   // the column it loads from and saves to (display fields: where it is shown from)
    QString caption;  // the box's printed caption on the picture (empty: none)
    QChar letter;     // the mark of a switch field
    int row = 0;      // period row 1..3 (exclusion rows 1..2 for kinds and their dates), 0: none
    int month = 0;    // 1..13 for month boxes
    QString codeList; // code combo boxes: the code-list table ("ci_staty_iso")

    int part() const { return tag / 100; }
    bool isInput() const { return kind != FieldKind::Display && kind != FieldKind::Total && kind != FieldKind::Label; }
};

struct FormLayout {
    QSize pictureSize;
    QSize printBase;         // form-area pixels that printing maps onto the page's width and height
    QList<FormField> fields; // in print order

    const FormField* byName(const QString& name) const;
    QList<const FormField*> byTag(int tag) const;
};

// One row of a field table.
FormField formField(const QString& name, int tag, QRect rect, FieldKind kind, int maxLength, Qt::Alignment align,
                    const QString& column, const QString& caption);

// The ELDP record sheet: 827 x 569 pixels.
const FormLayout& eldpLayout();

// The PRODHL registration form: 850 x 1197 pixels.
const FormLayout& prodhlLayout();

// The outline of a printed page with the forms on it, for the print dialog's previews: the page
// (A4 portrait with one or two forms, or A5 landscape), the form's boxes alone or its picture.
enum class PreviewPage { A4, A4x2, A5 };
QImage renderPrintPreview(const FormLayout& layout, const QImage& picture, PreviewPage page, int pageHeight = 120);

// The name of the month box of a period row ("Edit21_05") and of the row's other fields ("Edit21Kod").
QString eldpMonthField(int row, int month);
QString eldpRowField(int row, const QString& suffix);

} // namespace orvina
