#include "forms/ProdhlForm.h"

#include "core/Clock.h"
#include "core/DateTimeFormat.h"
#include "core/LenientDate.h"
#include "core/Text.h"
#include "db/Fb.h"
#include "forms/EditorLogic.h"
#include "forms/Texts.h"
#include "records/Firma.h"
#include "records/Posty.h"
#include "records/Soubor.h"

#include <cmath>

namespace orvina {

namespace {

bool isActionBox(const FormField& f)
{
    return f.kind == FieldKind::RadioMark;
}

QString digitsOf(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return digits;
}

// "%.3d %.2d" of a five-digit post code.
QString splitPsc(int psc)
{
    return QStringLiteral("%1 %2").arg(psc / 100, 3, 10, QLatin1Char('0')).arg(psc % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

ProdhlForm::ProdhlForm(db::Attachment& database)
    : FormSheet(prodhlLayout(), QStringLiteral("p_prodhl"), QStringLiteral("k_prodhl"), 5, database)
{
}

void ProdhlForm::setFile(const TSoubor& file)
{
    setFileId(file.id);
    m_readOnly = file.readOnly();
    m_bulk = file.sber;
}

void ProdhlForm::setFirma(const TFirma* firma)
{
    if (!firma) {
        setEmployer({});
        return;
    }
    setEmployer({
        {QStringLiteral("nazevorg"), firma->nazevorg},
        {QStringLiteral("ulice"), firma->ulice},
        {QStringLiteral("cislo"), firma->cislo},
        {QStringLiteral("obec"), firma->obec},
        {QStringLiteral("psc"), firmaedit::FormatPsc(firma->psc)},
        {QStringLiteral("stat"), kvTrim(firma->stat)},
        {QStringLiteral("vs"), firma->GetVsForSickness()},
        {QStringLiteral("ico"), firma->ico},
        {QStringLiteral("statico"), kvTrim(firma->statico)},
        {QStringLiteral("ossz"), firma->GetOssz()},
    });
}

void ProdhlForm::markAction(int tag)
{
    for (const FormField& f : layout().fields)
        if (isActionBox(f) && f.tag / 10 == tag / 10)
            m_texts.insert(f.name, f.tag == tag ? QString(f.letter) : QString());
    m_kind = tag % 10;
}

QString ProdhlForm::personText(const FormField& f, const QVariantMap& row) const
{
    if (f.column != QLatin1String("psc"))
        return FormSheet::personText(f, row);
    // A code that the post-code list knows is shown split; any other text as stored.
    const QString stored = kvTrim(columnValue(row, f.column).toString());
    if (stored.size() == 5 && digitsOf(stored) == stored && !PostaByPsc(stored, m_database).isEmpty())
        return splitPsc(stored.toInt());
    return stored;
}

void ProdhlForm::fillRecord(const QVariantMap& row)
{
    auto value = [&row](const QString& column) { return columnValue(row, column); };
    m_kind = 1;
    if (!m_bulk) {
        // A stored kind without a box (0, 4) leaves the first box marked.
        markAction(201);
        const int akce = value(QStringLiteral("akce")).toInt();
        for (const FormField& f : layout().fields)
            if (isActionBox(f) && akce > 0 && f.tag == 200 + akce)
                markAction(f.tag);
    }
    const QChar separator = decimalSeparator();
    for (const FormField& f : layout().fields) {
        if (!isRecordField(f) || isActionBox(f))
            continue;
        const QVariant v = value(f.column);
        switch (f.kind) {
        case FieldKind::FullDate:
            m_texts.insert(f.name, v.toDate() > QDate(1900, 1, 1) ? dateText(v) : QString());
            break;
        case FieldKind::Digits:
            if (f.column == QLatin1String("crpsc"))
                m_texts.insert(f.name, v.toInt() > 0 ? splitPsc(v.toInt()) : QString());
            else
                m_texts.insert(f.name, v.toInt() != 0 ? QString::number(v.toInt()) : QString());
            break;
        case FieldKind::Decimal:
            m_texts.insert(f.name, formatDecimal(v.toDouble(), separator));
            break;
        default:
            m_texts.insert(f.name, kvTrim(v.toString()));
        }
    }
    // The stored drawing-up date, read-only or not: the form shows and prints what was filed.
    fillDrawingUpDate(value(QStringLiteral("datumvyhot")));
}

bool ProdhlForm::isKnownCode(const FormField& field, const QString& code) const
{
    const QString trimmed = kvTrim(code);
    if (trimmed.isEmpty() || field.codeList.isEmpty())
        return true;
    const QString column =
        field.codeList == QLatin1String("ci_staty_iso") ? QStringLiteral("alpha2") : QStringLiteral("id");
    return isCodeInTable(field.codeList, column, trimmed);
}

bool ProdhlForm::isMarked(const FormField& field, const QString& text) const
{
    const QString trimmed = kvTrim(text);
    if (field.kind == FieldKind::FullDate)
        return !trimmed.isEmpty() && !parseLenientDate(trimmed, Clock::today());
    if (field.kind == FieldKind::CodeCombo && field.part() == 2)
        return !isKnownCode(field, trimmed);
    return false;
}

void ProdhlForm::beforeCheck()
{
    for (const FormField& f : layout().fields)
        if (f.column == QLatin1String("datumvyhot") && kvTrim(text(f.name)).isEmpty())
            m_texts.insert(f.name, Clock::today().toString(QStringLiteral("d.M.yyyy")));
}

QList<FormError> ProdhlForm::collectErrors(const EnabledFn& enabled) const
{
    QList<FormError> errors;
    // The action boxes, the country, the former surnames and the citizenship are never required.
    for (const FormField& f : layout().fields)
        if (f.tag >= 220 && f.tag <= 299 && f.isInput() && enabled(f) && isRequired(f.tag) &&
            kvTrim(text(f.name)).isEmpty())
            errors.append(FormError{f.tag, QString()});
    // A stored code that the code list no longer has is kept, and reported here.
    for (const FormField& f : layout().fields)
        if (f.kind == FieldKind::CodeCombo && f.part() == 2 && !isKnownCode(f, text(f.name)))
            errors.append(FormError{f.tag, texts::kCheckNotInCodeList});
    const double income = decimalValue(text(QStringLiteral("EditPrijem")));
    if (income < 400 && kvTrim(text(QStringLiteral("ComboCinnost"))) != QLatin1String("Z"))
        errors.append(FormError{243, texts::kProdhlIncomeTooLow});
    appendIdentityErrors(errors);
    return errors;
}

void ProdhlForm::storedInHeld(QVariantMap& held, const QVariantMap& row) const
{
    // A stored kind without a box (0, 4, none) is shown as the first one and saved as such.
    const QString akce = QStringLiteral("akce");
    if (held.contains(akce))
        held.insert(akce, columnValue(row, akce));
}

bool ProdhlForm::isSaved(const FormField& f) const
{
    // The kind of action is one column behind four boxes, and a bulk collection has none.
    if (isActionBox(f))
        return !m_bulk && f.tag == 201;
    return isRecordField(f);
}

QVariant ProdhlForm::boundValue(const FormField& f) const
{
    const QString value = text(f.name);
    switch (f.kind) {
    case FieldKind::RadioMark:
        return kind();
    case FieldKind::FullDate:
        if (const auto date = parseLenientDate(value, Clock::today()))
            return *date;
        return {};
    case FieldKind::Digits:
        return digitsOf(value).left(9).toInt();
    case FieldKind::Decimal:
        // As text with a full stop: the database reads it exactly, whatever the regional settings.
        return QString::number(decimalValue(value), 'f', 2);
    default:
        return kvTrim(value);
    }
}

double ProdhlForm::decimalValue(const QString& text)
{
    QString plain;
    for (QChar c : text) {
        if (c.isSpace())
            continue;
        plain.append(c == QLatin1Char(',') ? QLatin1Char('.') : c);
    }
    bool ok = false;
    const double value = plain.toDouble(&ok); // QString::toDouble reads the C notation only
    if (!ok || !std::isfinite(value))
        return 0;
    return std::round(value * 100) / 100;
}

QString ProdhlForm::formatDecimal(double value, QChar separator)
{
    if (value == 0)
        return {};
    FormatSettings settings;
    settings.decimalSeparator = separator;
    settings.thousandSeparator = QLatin1Char(' ');
    return formatNumber(value, 2, 0, settings);
}

QChar ProdhlForm::decimalSeparator()
{
    // The program's own format, not the process locale: a printout made by orvina-cli under LANG=C
    // reads as the windows' one.
    return defaultFormatSettings().decimalSeparator;
}

} // namespace orvina
