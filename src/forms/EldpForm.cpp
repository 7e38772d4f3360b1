/*
 * Adapts the generic FormSheet to the ELDP sheet built by eldpLayout, bound to the p_eldp and
 * k_eldp names. setFile fixes the year, the read-only mode and the document format, and setFirma
 * fills the employer texts. The year is then used by fillRecord, countedDays and the date checks.
 * fillRecord turns a stored row into box texts according to field kind, and boundValue turns the
 * texts back into column values. totals, countedDays and isMarked derive the computed boxes and
 * live marks from the current texts, and collectErrors gathers every error that blocks a save,
 * each keyed by a field tag.
 */
#include "forms/EldpForm.h"

#include "core/Clock.h"
#include "core/DateTimeFormat.h"
#include "core/LenientDate.h"
#include "core/Text.h"
#include "db/Fb.h"
#include "forms/CodeLists.h"
#include "forms/EditorLogic.h"
#include "forms/Texts.h"
#include "platform/Interaction.h"
#include "records/Firma.h"
#include "records/Posty.h"
#include "records/Soubor.h"
#include "records/Zamestnanec.h"

namespace orvina {

namespace {

QString numberText(const QVariant& value)
{
    // Zero, and any value that does not convert to a number, shows as an empty box.
    const qint64 n = value.toLongLong();
    return n == 0 ? QString() : QString::number(n);
}

} // namespace

EldpForm::EldpForm(db::Attachment& database)
    : FormSheet(eldpLayout(), QStringLiteral("p_eldp"), QStringLiteral("k_eldp"), 0, database)
{
}

void EldpForm::setFile(const TSoubor& file)
{
    setFileId(file.id);
    m_year = file.rok();
    m_readOnly = file.readOnly();
    // m_format later decides in collectErrors whether excluded periods may be typed.
    m_format = file.format;
}

void EldpForm::setFirma(const TFirma* firma)
{
    // An empty map is passed when no organisation is given.
    if (!firma) {
        setEmployer({});
        return;
    }
    // The keys match the columns of the layout's employer display fields. The postal code is shown
    // in its spaced form and statico is trimmed.
    setEmployer({
        {QStringLiteral("nazevorg"), firma->nazevorg},
        {QStringLiteral("ico"), firma->ico},
        {QStringLiteral("vs"), firma->vs},
        {QStringLiteral("ulice"), firma->ulice},
        {QStringLiteral("cislo"), firma->cislo},
        {QStringLiteral("obec"), firma->obec},
        {QStringLiteral("psc"), firmaedit::FormatPsc(firma->psc)},
        {QStringLiteral("statico"), kvTrim(firma->statico)},
    });
}

QString EldpForm::personText(const FormField& f, const QVariantMap& row) const
{
    // The post office is not read from its own column: it is looked up from the row's postal code
    // and cut to the box's 5 characters.
    if (f.column == QLatin1String("posta"))
        return PostaByPsc(columnValue(row, QStringLiteral("psc")).toString(), m_database).left(5);
    // Blanks are stripped before toInt, so "110 00" reads 11000; text that is not a number passes
    // 0.
    if (f.column == QLatin1String("psc"))
        return TZamestnanec::FormatPsc(kvTrim(columnValue(row, f.column).toString()).remove(QLatin1Char(' ')).toInt());
    return FormSheet::personText(f, row);
}

void EldpForm::fillRecord(const QVariantMap& row)
{
    auto value = [&row](const QString& column) { return columnValue(row, column); };
    // The year box always shows the file's year, not a value from the row.
    m_texts.insert(QStringLiteral("EditRok"), QString::number(m_year));
    for (const FormField& f : layout().fields) {
        if (!isRecordField(f))
            continue;
        const QVariant v = value(f.column);
        switch (f.kind) {
        case FieldKind::Switch:
            // A stored 1 shows the field's letter (X for months, Z for the row mark); any other
            // value leaves the box empty.
            m_texts.insert(f.name, v.toInt() == 1 ? QString(f.letter) : QString());
            break;
        case FieldKind::Digits:
        case FieldKind::Amount:
            m_texts.insert(f.name, numberText(v));
            break;
        case FieldKind::FullDate:
            m_texts.insert(f.name, dateText(v));
            break;
        default:
            m_texts.insert(f.name, kvTrim(v.toString()));
        }
    }
    // datumvyhot goes through fillDrawingUpDate after the loop rather than through the generic
    // date case.
    fillDrawingUpDate(value(QStringLiteral("datumvyhot")));
}

qint64 EldpForm::digitsValue(const QString& text)
{
    // Only ASCII digits count, so "12 500 Kč" gives 12500. At most 18 digits are kept, which
    // always fits in qint64, and a text with no digits gives 0.
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return digits.left(18).toLongLong();
}

QString EldpForm::formatAmount(qint64 value)
{
    return value == 0 ? QString() : formatNumber(double(value), 0);
}

EldpTotals EldpForm::totals() const
{
    qint64 vylDoby = 0, vymZakl = 0, dobyOd = 0;
    // Rows with a Z mark are skipped. The amounts are summed as numbers, so "12 000" and "3 500"
    // give 15500, formatted with blanks between the thousands, while the two day counts stay plain
    // numbers.
    for (int row = 1; row <= 3; ++row) {
        if (!text(eldpRowField(row, QStringLiteral("Zn"))).trimmed().isEmpty())
            continue;
        vylDoby += digitsValue(text(eldpRowField(row, QStringLiteral("VylDoby"))));
        vymZakl += digitsValue(text(eldpRowField(row, QStringLiteral("VymZakl"))));
        dobyOd += digitsValue(text(eldpRowField(row, QStringLiteral("DobyOd"))));
    }
    auto plain = [](qint64 n) { return n == 0 ? QString() : QString::number(n); };
    return {plain(vylDoby), formatAmount(vymZakl), plain(dobyOd)};
}

QString EldpForm::countedDays(int row) const
{
    // Returns empty when month box 13 is marked, when the code's second letter is P in either
    // case, or when a date fails to parse or from is after to. Both ends count, so 1 January to 31
    // January gives 31.
    if (!text(eldpMonthField(row, 13)).trimmed().isEmpty())
        return {};
    const QString code = text(eldpRowField(row, QStringLiteral("Kod")));
    if (code.size() >= 2 && code.at(1).toUpper() == QLatin1Char('P'))
        return {};
    const auto from = parseDayMonth(text(eldpRowField(row, QStringLiteral("Od"))), m_year);
    const auto to = parseDayMonth(text(eldpRowField(row, QStringLiteral("Do"))), m_year);
    if (!from || !to || *from > *to)
        return {};
    return QString::number(from->daysTo(*to) + 1);
}

bool EldpForm::isMarked(const FormField& field, const QString& text) const
{
    // Empty boxes are never marked, except the birth-date display, which is checked even when
    // empty. Codes are looked up in their code-list tables.
    const QString trimmed = kvTrim(text);
    switch (field.kind) {
    case FieldKind::DayMonth:
        return !trimmed.isEmpty() && !parseDayMonth(trimmed, m_year);
    case FieldKind::FullDate:
        return !trimmed.isEmpty() && !parseLenientDate(trimmed, Clock::today());
    case FieldKind::ActivityCode:
        return !trimmed.isEmpty() && !isCodeInTable(QStringLiteral("ci_eldp_kc"), QStringLiteral("id"), text);
    case FieldKind::PeriodKind:
        return !trimmed.isEmpty() && !isCodeInTable(QStringLiteral("ci_eldp_dd"), QStringLiteral("id"), text);
    case FieldKind::CodeCombo:
        return !trimmed.isEmpty() && !isCodeInTable(QStringLiteral("ci_eldp_typ"), QStringLiteral("id"), text);
    case FieldKind::Display:
        return field.column == QLatin1String("datumnar") && !parseLenientDate(trimmed, Clock::today());
    default:
        return false;
    }
}

QList<FormError> EldpForm::collectErrors(const EnabledFn& enabled) const
{
    QList<FormError> errors;
    // Only input fields tagged 200 to 299 that are enabled and required by m_mandatory are checked
    // for emptiness, and their errors carry an empty text.
    for (const FormField& f : layout().fields)
        if (f.tag >= 200 && f.tag <= 299 && f.isInput() && enabled(f) && m_mandatory.isRequired(f.tag) &&
            kvTrim(text(f.name)).isEmpty())
            errors.append(FormError{f.tag, QString()});
    const QString typ = kvTrim(text(QStringLiteral("ComboTyp")));
    // Types 51, 52 and 53 need the date of the corrected ELDP in box 291.
    if ((typ == QLatin1String("51") || typ == QLatin1String("52") || typ == QLatin1String("53")) &&
        kvTrim(text(QStringLiteral("JvEditDateOprava"))).isEmpty())
        errors.append({291, texts::kEldpCorrectionRequired});
    // A stored type that the code list no longer has is kept, and reported here.
    if (!IsValidEldpTyp(text(QStringLiteral("ComboTyp")), m_database))
        errors.append({290, texts::kCheckNotInCodeList});
    for (int row = 1; row <= 3; ++row) {
        // byName must find the boxes built by addPeriodRow and addExclusionRow, so these names
        // have to stay in step with the layout.
        const FormField* code = layout().byName(eldpRowField(row, QStringLiteral("Kod")));
        if (!IsValidKodCinnosti(text(code->name), m_database))
            errors.append({code->tag, texts::kCheckNotInCodeList});
    }
    for (int row = 1; row <= 2; ++row) {
        const FormField* kind = layout().byName(QStringLiteral("EditV%1Druh").arg(row));
        if (!IsValidDruhDoby(text(kind->name), m_database))
            errors.append({kind->tag, texts::kCheckNotInCodeList});
        // The agency's current format has no excluded periods: what is typed here would not be sent.
        else if (m_format == PensionFormat::Eldp09 && !kvTrim(text(kind->name)).isEmpty())
            errors.append({kind->tag, texts::kEldpNoExclusionsEldp09});
    }
    // A row's day count may not exceed the number of days in the file's year: 366 in a leap year,
    // otherwise 365.
    const int daysOfYear = QDate::isLeapYear(m_year) ? 366 : 365;
    for (int row = 1; row <= 3; ++row) {
        const FormField* days = layout().byName(eldpRowField(row, QStringLiteral("Dny")));
        if (digitsValue(text(days->name)) > daysOfYear)
            errors.append({days->tag, texts::kEldpTooManyDays});
    }
    // A row marked "Z" is left out, as from the totals.
    QList<PeriodLine> lines;
    for (int row = 1; row <= 3; ++row) {
        if (!kvTrim(text(eldpRowField(row, QStringLiteral("Zn")))).isEmpty())
            continue;
        const auto from = parseDayMonth(text(eldpRowField(row, QStringLiteral("Od"))), m_year);
        const auto to = parseDayMonth(text(eldpRowField(row, QStringLiteral("Do"))), m_year);
        // A date that does not parse is passed as a null QDate rather than dropping the row.
        lines.append({row, from.value_or(QDate()), to.value_or(QDate())});
    }
    // Each pair is reported on the Od box of the returned row, with the other row number as the
    // message argument.
    for (const auto& [row, earlier] : OverlappingLines(lines))
        errors.append(
            {layout().byName(eldpRowField(row, QStringLiteral("Od")))->tag, texts::kCheckPeriodsOverlap.arg(earlier)});
    // The identity errors come last, after all the sheet's own checks.
    appendIdentityErrors(errors);
    return errors;
}

QVariant EldpForm::boundValue(const FormField& f) const
{
    const QString value = text(f.name);
    switch (f.kind) {
    case FieldKind::Switch:
        // Any non-blank switch text stores 1. A date that does not parse stores a null value, and
        // the other kinds keep the raw, untrimmed text.
        return kvTrim(value).isEmpty() ? 0 : 1;
    case FieldKind::Digits:
    case FieldKind::Amount:
        return digitsValue(value);
    case FieldKind::FullDate:
        if (const auto date = parseLenientDate(value, Clock::today()))
            return *date;
        return {};
    default:
        return value;
    }
}

} // namespace orvina
