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

const FormLayout& layout()
{
    return eldpLayout();
}

bool isRecordField(const FormField& f)
{
    return f.part() == 2 && f.isInput();
}

QString dateText(const QVariant& value)
{
    const QDate date = value.toDate();
    return value.isNull() || !date.isValid() ? QString() : date.toString(QStringLiteral("d.M.yyyy"));
}

QString numberText(const QVariant& value)
{
    const qint64 n = value.toLongLong();
    return n == 0 ? QString() : QString::number(n);
}

// "1234567890" -> "123 456 7890", padded with blanks to ten characters first.
QString splitRodCis(const QString& rodcis)
{
    const QString padded = rodcis.leftJustified(10, QLatin1Char(' '));
    return padded.left(3) + QLatin1Char(' ') + padded.mid(3, 3) + QLatin1Char(' ') + padded.mid(6);
}

// The program's message, and the server's own words when the database refused.
QString withDbError(const QString& message, const std::exception& e)
{
    if (const auto* fb = dynamic_cast<const db::FbError*>(&e))
        return message + QStringLiteral("\r\r[SQLCode=%1, GDSCode=%2]\r%3")
                             .arg(fb->sqlCode())
                             .arg(fb->gdsCode())
                             .arg(fb->message());
    return message;
}

// A row that is gone (deleted at another workstation) is reported like any failed read or write.
class RowMissing : public std::runtime_error {
public:
    RowMissing() : std::runtime_error("row missing") {}
};

} // namespace

EldpForm::EldpForm(db::Attachment& database) : m_database(database)
{
}

void EldpForm::setFile(const TSoubor& file)
{
    m_fileId = file.id;
    m_year = file.rok();
    m_readOnly = file.readOnly();
}

void EldpForm::setFirma(const TFirma* firma)
{
    for (const FormField& f : layout().fields)
        if (f.part() == 3)
            m_texts.remove(f.name);
    if (!firma)
        return;
    const QHash<QString, QString> values{
        {QStringLiteral("nazevorg"), firma->nazevorg},
        {QStringLiteral("ico"), firma->ico},
        {QStringLiteral("vs"), firma->vs},
        {QStringLiteral("ulice"), firma->ulice},
        {QStringLiteral("cislo"), firma->cislo},
        {QStringLiteral("obec"), firma->obec},
        {QStringLiteral("psc"), firmaedit::FormatPsc(firma->psc)},
    };
    for (const FormField& f : layout().fields)
        if (f.part() == 3 && f.kind == FieldKind::Display)
            m_texts.insert(f.name, values.value(f.column));
}

void EldpForm::loadMandatoryTable()
{
    if (m_mandatoryLoaded)
        return;
    m_mandatory.load(QStringLiteral("k_eldp"), m_database);
    m_mandatoryLoaded = true;
}

void EldpForm::clearRecord()
{
    for (const FormField& f : layout().fields)
        if (f.part() != 3)
            m_texts.remove(f.name);
    m_personId = 0;
    m_recordLoaded = false;
    m_rodcis.clear();
    m_printed = {};
    m_vyhotWasEmpty = false;
    m_rules.loaded(0);
}

bool EldpForm::load(int personId)
{
    clearRecord();
    if (personId == 0)
        return true;
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select * from p_eldp where id = :id"));
        query.setParam(QStringLiteral("id"), personId);
        query.execute();
        if (!query.next())
            throw RowMissing();
        const QVariantMap row = query.row();
        transaction.commit();
        m_personId = personId;
        fillPerson(row);
        fillRecord(row);
        m_recordLoaded = true;
        return true;
    } catch (const std::exception& e) {
        clearRecord();
        interaction().error(withDbError(texts::kEldpLoadFailed, e));
        return false;
    }
}

void EldpForm::fillPerson(const QVariantMap& row)
{
    auto value = [&row](const QString& column) { return row.value(column.toUpper()); };
    m_rodcis = kvTrim(value(QStringLiteral("rodcis")).toString());
    for (const FormField& f : layout().fields) {
        if (f.part() != 1)
            continue;
        QString text = kvTrim(value(f.column).toString());
        if (f.column == QLatin1String("rodcis"))
            text = splitRodCis(m_rodcis);
        else if (f.column == QLatin1String("datumnar"))
            text = dateText(value(f.column));
        else if (f.column == QLatin1String("posta"))
            text = PostaByPsc(value(QStringLiteral("psc")).toString(), m_database).left(5);
        else if (f.column == QLatin1String("psc"))
            text = TZamestnanec::FormatPsc(QString(text).remove(QLatin1Char(' ')).toInt());
        m_texts.insert(f.name, text);
    }
}

void EldpForm::fillRecord(const QVariantMap& row)
{
    auto value = [&row](const QString& column) { return row.value(column.toUpper()); };
    m_texts.insert(QStringLiteral("EditRok"), QString::number(m_year));
    for (const FormField& f : layout().fields) {
        if (!isRecordField(f))
            continue;
        const QVariant v = value(f.column);
        switch (f.kind) {
        case FieldKind::Switch:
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
    m_vyhotWasEmpty = value(QStringLiteral("datumvyhot")).isNull();
    m_vyhotDefault = Clock::today().toString(QStringLiteral("d.M.yyyy"));
    if (m_vyhotWasEmpty)
        m_texts.insert(QStringLiteral("JvDateVyhot"), m_vyhotDefault);
    const QDateTime printed = value(QStringLiteral("printed")).toDateTime();
    m_printed = printed.isValid() && printed.date().year() > 1900 ? printed : QDateTime();
    m_rules.loaded(value(QStringLiteral("modif")).toInt());
}

QString EldpForm::printedText() const
{
    return m_printed.isValid() ? formatDate(QStringLiteral("d.m.yyyy"), m_printed.date()) : QString();
}

qint64 EldpForm::digitsValue(const QString& text)
{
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

bool EldpForm::isKnownCode(const QString& table, const QString& code) const
{
    auto found = m_codeSets.find(table);
    if (found == m_codeSets.end()) {
        QSet<QString> codes;
        try {
            db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
            db::Query query(transaction, QStringLiteral("select id from %1").arg(table));
            query.execute();
            while (query.next())
                codes.insert(query.value(0).toString());
            transaction.commit();
        } catch (const std::exception&) {
            // Without the list nothing is marked; the check asks the database again.
            return true;
        }
        found = m_codeSets.insert(table, codes);
    }
    return found->contains(code);
}

bool EldpForm::isMarked(const FormField& field, const QString& text) const
{
    const QString trimmed = kvTrim(text);
    switch (field.kind) {
    case FieldKind::DayMonth:
        return !trimmed.isEmpty() && !parseDayMonth(trimmed, m_year);
    case FieldKind::FullDate:
        return !trimmed.isEmpty() && !parseLenientDate(trimmed, Clock::today());
    case FieldKind::ActivityCode:
        return !trimmed.isEmpty() && !isKnownCode(QStringLiteral("ci_eldp_kc"), text);
    case FieldKind::PeriodKind:
        return !trimmed.isEmpty() && !isKnownCode(QStringLiteral("ci_eldp_dd"), text);
    case FieldKind::CodeCombo:
        return !trimmed.isEmpty() && !isKnownCode(QStringLiteral("ci_eldp_typ"), text);
    case FieldKind::Display:
        return field.column == QLatin1String("datumnar") && !parseLenientDate(trimmed, Clock::today());
    default:
        return false;
    }
}

QList<FormError> EldpForm::collectErrors(const EnabledFn& enabled) const
{
    QList<FormError> errors;
    for (const FormField& f : layout().fields)
        if (f.tag >= 200 && f.tag <= 299 && f.isInput() && enabled(f) && m_mandatory.isRequired(f.tag) &&
            kvTrim(text(f.name)).isEmpty())
            errors.append(FormError{f.tag, QString()});
    const QString typ = kvTrim(text(QStringLiteral("ComboTyp")));
    if ((typ == QLatin1String("51") || typ == QLatin1String("52") || typ == QLatin1String("53")) &&
        kvTrim(text(QStringLiteral("JvEditDateOprava"))).isEmpty())
        errors.append({291, texts::kEldpCorrectionRequired});
    // A stored type that the code list no longer has is kept, and reported here.
    if (!IsValidEldpTyp(text(QStringLiteral("ComboTyp")), m_database))
        errors.append({290, texts::kCheckNotInCodeList});
    for (int row = 1; row <= 3; ++row) {
        const FormField* code = layout().byName(eldpRowField(row, QStringLiteral("Kod")));
        if (!IsValidKodCinnosti(text(code->name), m_database))
            errors.append({code->tag, texts::kCheckNotInCodeList});
    }
    for (int row = 1; row <= 2; ++row) {
        const FormField* kind = layout().byName(QStringLiteral("EditV%1Druh").arg(row));
        if (!IsValidDruhDoby(text(kind->name), m_database))
            errors.append({kind->tag, texts::kCheckNotInCodeList});
    }
    const int daysOfYear = QDate::isLeapYear(m_year) ? 366 : 365;
    for (int row = 1; row <= 3; ++row) {
        const FormField* days = layout().byName(eldpRowField(row, QStringLiteral("Dny")));
        if (digitsValue(text(days->name)) > daysOfYear)
            errors.append({days->tag, texts::kEldpTooManyDays});
    }
    return errors;
}

CheckAnswer EldpForm::check(const EnabledFn& enabled)
{
    const QList<FormError> errors = collectErrors(enabled);
    m_rules.checked(errors.isEmpty());
    return askAboutErrors(errors, [this](int tag) { return boxName(tag); });
}

QString EldpForm::updateSql()
{
    QStringList sets;
    for (const FormField& f : layout().fields)
        if (isRecordField(f))
            sets.append(QStringLiteral("%1 = :%1").arg(f.column));
    sets.append(QStringLiteral("modif = :modif"));
    return QStringLiteral("update p_eldp set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where id = :id");
}

bool EldpForm::save(SaveKind kind)
{
    if (m_readOnly || !m_recordLoaded)
        return true;
    if (kind == SaveKind::Print && !m_rules.printSaves())
        return true;
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadWrite);
        db::Query query(transaction, updateSql());
        query.setParam(QStringLiteral("id"), m_personId);
        for (const FormField& f : layout().fields) {
            if (!isRecordField(f))
                continue;
            const QString value = text(f.name);
            QVariant bound;
            switch (f.kind) {
            case FieldKind::Switch:
                bound = kvTrim(value).isEmpty() ? 0 : 1;
                break;
            case FieldKind::Digits:
            case FieldKind::Amount:
                bound = digitsValue(value);
                break;
            case FieldKind::FullDate:
                if (const auto date = parseLenientDate(value, Clock::today()))
                    bound = *date;
                break;
            default:
                bound = value;
            }
            query.setParam(f.column, bound);
        }
        // Printing leaves a drawing-up date that was never stored empty; the user's save stores it.
        if (kind == SaveKind::Print && m_vyhotWasEmpty && text(QStringLiteral("JvDateVyhot")) == m_vyhotDefault)
            query.setParam(QStringLiteral("datumvyhot"), QVariant());
        const int modif = m_rules.modifToStore();
        query.setParam(QStringLiteral("modif"), modif);
        query.execute();
        if (query.rowsAffected() != 1)
            throw RowMissing();
        transaction.commit();
        m_rules.saved();
        if (kind == SaveKind::User)
            m_vyhotWasEmpty = false;
        return true;
    } catch (const std::exception& e) {
        interaction().error(withDbError(texts::kEldpSaveFailed, e));
        return false;
    }
}

void EldpForm::storePrintTime(const QDateTime& when)
{
    if (!m_recordLoaded)
        return;
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadWrite);
        db::Query query(transaction, QStringLiteral("update p_eldp set printed = :p where id = :id"));
        query.setParam(QStringLiteral("p"), when);
        query.setParam(QStringLiteral("id"), m_personId);
        query.execute();
        transaction.commit();
        m_printed = when;
    } catch (const std::exception&) {
        // The print itself succeeded; the time is only a note.
    }
}

QStringList EldpForm::agencyErrors() const
{
    QStringList messages;
    if (!m_recordLoaded)
        return messages;
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
        db::Query query(transaction,
                        QStringLiteral("select errmsg from p_errors where (soubor = :s) and (rodcis = :rc)"));
        query.setParam(QStringLiteral("s"), m_fileId);
        query.setParam(QStringLiteral("rc"), m_rodcis.left(10).leftJustified(10, QLatin1Char(' ')));
        query.execute();
        while (query.next())
            messages.append(query.value(0).toString());
        transaction.commit();
    } catch (const std::exception&) {
        // No list is shown; the form itself still works.
    }
    return messages;
}

} // namespace orvina
