/*
 * Checks typed column values against per-column rules. Each ColumnRules loads its table's column
 * shapes from the Firebird catalogue when it is built. The three factories then add Rules
 * describing the editor fields that own the columns. check() picks a column's Rule, or builds one
 * from its shape when no field owns it. It then tests the text and returns a ValueError, or fills
 * *stored with the value converted for the column. Building an instance and some checks run
 * queries, so both need a working attachment.
 */
#include "forms/ColumnRules.h"

#include "core/Clock.h"
#include "core/LenientDate.h"
#include "core/Text.h"
#include "db/Fb.h"
#include "forms/FormLayout.h"
#include "forms/Texts.h"
#include "records/Agenda.h"

#include <QRegularExpression>

namespace orvina {

namespace {

using Kind = ColumnRules::Kind;
using Rule = ColumnRules::Rule;

// A window's label without its colon: "Název organizace:" -> "Název organizace".
QString label(const QString& text)
{
    // For example, "&Obec:" gives "Obec".
    QString name = text.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.remove(QLatin1Char('&'));
}

bool onlyDigits(const QString& text)
{
    // An empty text is not digits, and only ASCII 0–9 count.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                          [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString withoutBlanks(const QString& text)
{
    // Only spaces are removed; tabs and other whitespace stay.
    QString plain = text;
    return plain.remove(QLatin1Char(' '));
}

std::optional<QDate> typedDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QDate iso = QDate::fromString(trimmed, Qt::ISODate);
    // The length check accepts only the full yyyy-mm-dd form as ISO. Anything else is parsed
    // leniently relative to today.
    if (iso.isValid() && trimmed.size() == 10)
        return iso;
    return parseLenientDate(trimmed, Clock::today());
}

} // namespace

ColumnRules::ColumnRules(const QString& table, const QString& formTable, db::Attachment& database)
    : m_table(table), m_formTable(formTable), m_database(database)
{
    loadShapes();
}

void ColumnRules::loadShapes()
{
    db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
    db::Query query(transaction,
                    QStringLiteral("select trim(r.rdb$field_name), f.rdb$field_type, f.rdb$character_length, "
                                   "f.rdb$field_scale from rdb$relation_fields r join rdb$fields f on "
                                   "f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name = :t"));
    // The catalogue keeps relation names in upper case. The field names are trimmed and
    // lower-cased to match the column names check() receives.
    query.setParam(QStringLiteral("t"), m_table.toUpper());
    query.execute();
    while (query.next()) {
        Shape shape;
        const int type = query.value(1).toInt();
        const int scale = query.value(3).toInt();
        // The catalogue's type numbers: 7 smallint, 8 integer, 16 bigint, 27 double, 12 date,
        // 35 timestamp, 14 char, 37 varchar; a whole number holds as many digits as its type surely does.
        if ((type == 7 || type == 8 || type == 16) && scale == 0) {
            shape.kind = Kind::Number;
            // Digit limits: smallint 4, integer 9, bigint 18. These are the most digits every
            // value of the type can have (smallint reaches 32767).
            shape.length = type == 7 ? 4 : type == 8 ? 9 : 18;
        } else if (type == 7 || type == 8 || type == 16 || type == 27) {
            shape.kind = Kind::Decimal;
        } else if (type == 12 || type == 35) {
            shape.kind = Kind::Date;
        } else if (type == 14 || type == 37)
            shape.length = query.value(2).toInt();
        m_shapes.insert(query.value(0).toString().toLower(), shape);
    }
    transaction.commit();
}

ColumnRules ColumnRules::organisation(db::Attachment& database)
{
    ColumnRules rules(QStringLiteral("firmy"), {}, database);
    // As the organisation editor's fields take them.
    const struct {
        const char* column;
        Kind kind;
        int length;
        QString field;
    } fields[] = {
        {"nazev", Kind::Text, 50, texts::kOrgNazev},  {"nazevorg", Kind::Text, 50, texts::kOrgNazevOrg},
        {"ulice", Kind::Text, 35, texts::kOrgUlice},  {"cislo", Kind::Text, 15, texts::kOrgCislo},
        {"obec", Kind::Text, 35, texts::kOrgObec},    {"psc", Kind::Digits, 5, texts::kOrgPsc},
        {"ico", Kind::Digits, 8, texts::kOrgIco},     {"vs", Kind::Digits, 10, texts::kOrgVs},
        {"vs_jes", Kind::Text, 10, texts::kOrgVsJes}, {"ossz", Kind::Text, 50, texts::kOrgOssz},
        {"stat", Kind::Text, 0, texts::kOrgStat},     {"statico", Kind::Text, 0, texts::kOrgStatIco},
        {"okres", Kind::Text, 0, texts::kOrgOkres},
    };
    for (const auto& f : fields)
        rules.m_rules.insert(QString::fromLatin1(f.column), {f.kind, f.length, {}, label(f.field), 0});
    return rules;
}

ColumnRules ColumnRules::file(db::Attachment& database)
{
    ColumnRules rules(QStringLiteral("soubory"), {}, database);
    rules.m_rules.insert(QStringLiteral("nazev"), {Kind::Text, 50, {}, label(texts::kOrgNazev), 0});
    return rules;
}

ColumnRules ColumnRules::persons(int agenda, db::Attachment& database)
{
    // The pension agenda checks against k_eldp, every other agenda against k_prodhl. It also
    // treats the employee number and postcode as digits.
    const bool pension = agenda == Agenda::Pension;
    ColumnRules rules(Agenda::personTable(agenda).trimmed(),
                      pension ? QStringLiteral("k_eldp") : QStringLiteral("k_prodhl"), database);
    // The person editor's fields.
    const struct {
        const char* column;
        Kind kind;
        int length;
        QString field;
    } identity[] = {
        {"cisprac", pension ? Kind::Digits : Kind::Text, 5, texts::kZamCisprac},
        {"prijmeni", Kind::Text, 35, texts::kZamPrijmeni},
        {"jmeno", Kind::Text, 25, texts::kZamJmeno},
        {"titul", Kind::Text, 15, texts::kZamTitul},
        {"rodcis", Kind::Digits, 10, texts::kZamRodcis},
        {"datumnar", Kind::Date, 0, texts::kZamDatumnar},
        {"mistonar", Kind::Text, 50, texts::kZamMistonar},
        {"rodprijm", Kind::Text, 35, texts::kZamRodprijm},
        {"ppv", Kind::Text, 6, texts::kZamPpv},
        {"ulice", Kind::Text, 50, texts::kZamUlice},
        {"cp", Kind::Text, 15, texts::kZamCp},
        {"obec", Kind::Text, 50, texts::kZamObec},
        {"psc", pension ? Kind::Digits : Kind::Text, pension ? 5 : 11,
         pension ? texts::kZamPscPension : texts::kZamPscSickness},
    };
    for (const auto& f : identity)
        rules.m_rules.insert(QString::fromLatin1(f.column), {f.kind, f.length, {}, label(f.field), 0});
    // The record part: the boxes of the agenda's form.
    for (const FormField& f : pension ? eldpLayout().fields : prodhlLayout().fields) {
        // Only input boxes of part 2 that are bound to a column are used. A column already defined
        // by the identity fields keeps that rule.
        if (f.part() != 2 || !f.isInput() || f.column.isEmpty() || rules.m_rules.contains(f.column))
            continue;
        // The box's own maximum length and caption are kept, and its tag lets fieldName fetch the
        // form's name for it. Box kinds not listed below stay Text.
        Rule rule{Kind::Text, f.maxLength, {}, f.caption, f.tag};
        switch (f.kind) {
        case FieldKind::Switch:
            rule.kind = Kind::Mark;
            break;
        case FieldKind::RadioMark:
            // One column behind the group's boxes: the kind of action of the marked one.
            rule.kind = Kind::Choice;
            rule.allowed = QStringLiteral("1,2,3,5");
            break;
        case FieldKind::DayMonth:
            rule.kind = Kind::DayMonth;
            break;
        case FieldKind::FullDate:
            rule.kind = Kind::Date;
            break;
        case FieldKind::Digits:
        case FieldKind::Amount:
            rule.kind = Kind::Number;
            break;
        case FieldKind::Decimal:
            rule.kind = Kind::Decimal;
            break;
        case FieldKind::ActivityCode:
            // What the activity-code boxes let through.
            rule.kind = Kind::Characters;
            rule.allowed = QStringLiteral("+0123456789ABCDEFMNPRS");
            break;
        case FieldKind::PeriodKind:
            rule.kind = Kind::Characters;
            rule.allowed = QStringLiteral(" 23456789CMV");
            break;
        case FieldKind::CodeCombo:
            rule.kind = Kind::Code;
            rule.allowed = f.codeList;
            break;
        default:
            break;
        }
        rules.m_rules.insert(f.column, rule);
    }
    return rules;
}

QString ColumnRules::fieldName(const Rule& rule) const
{
    if (rule.tag == 0 || m_formTable.isEmpty())
        return rule.field;
    // The box's name as the form's check names it.
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
        // The form table is interpolated into the statement; only the tag is a parameter.
        db::Query query(transaction, QStringLiteral("select popis from %1 where tag = :tag").arg(m_formTable));
        query.setParam(QStringLiteral("tag"), rule.tag);
        query.execute();
        const QString name = query.next() ? query.value(0).toString().trimmed() : QString();
        transaction.commit();
        // If the box has no row or an empty name, or the query fails, the window's caption is used
        // instead.
        return name.isEmpty() ? rule.field : name;
    } catch (const std::exception&) {
        return rule.field;
    }
}

bool ColumnRules::inCodeList(const QString& table, const QString& code) const
{
    // The table and column names are the program's own.
    const QString column = table == QLatin1String("ci_staty_iso") ? QStringLiteral("alpha2") : QStringLiteral("id");
    db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select 1 from %1 where %2 = :c").arg(table, column));
    query.setParam(QStringLiteral("c"), code);
    query.execute();
    const bool found = query.next();
    transaction.commit();
    return found;
}

std::optional<ValueError> ColumnRules::check(const QString& column, const QString& text, int year,
                                             QVariant* stored) const
{
    *stored = text;
    // *stored already holds the text, so on a refusal or an empty text it keeps the text as typed.
    if (text.isEmpty())
        return std::nullopt;
    const Shape shape = m_shapes.value(column);
    const auto found = m_rules.constFind(column);
    // A column no field owns is checked by its catalogue kind alone: Text, Number, Decimal or
    // Date, with no limit of its own.
    const Rule rule = found != m_rules.constEnd() ? *found : Rule{shape.kind, 0, {}, {}, 0};
    const auto refuse = [&](ValueProblem problem, int limit = 0, const QString& allowed = {}) {
        // The field name is given only for columns that have a rule, and is looked up only when a
        // value is refused.
        return ValueError{column, found != m_rules.constEnd() ? fieldName(rule) : QString(), problem, limit, allowed};
    };
    const int maxLength =
        rule.maxLength > 0 && (shape.length == 0 || rule.maxLength < shape.length) ? rule.maxLength : shape.length;
    const QString trimmed = text.trimmed();
    switch (rule.kind) {
    case Kind::Text:
        if (maxLength > 0 && text.size() > maxLength)
            return refuse(ValueProblem::TooLong, maxLength);
        break;
    case Kind::Digits: {
        // Blanks group the digits as the windows show them ("110 00").
        const QString digits = withoutBlanks(text);
        // The digit count is checked against the field's limit, but the length with blanks against
        // the column. For example, "110 00" has 5 digits and passes a 5-digit field, yet it is 6
        // characters, so a 5-character column refuses it as TooLong.
        if (!onlyDigits(digits) || (rule.maxLength > 0 && digits.size() > rule.maxLength))
            return refuse(ValueProblem::NotDigits, rule.maxLength);
        if (shape.length > 0 && text.size() > shape.length)
            return refuse(ValueProblem::TooLong, shape.length);
        break;
    }
    case Kind::Number: {
        const QString digits = withoutBlanks(text);
        // A box takes as many digits as it shows, a column what its type holds.
        const int limit = rule.maxLength > 0 ? std::min(rule.maxLength, shape.length > 0 ? shape.length : 9)
                                             : (shape.length > 0 ? shape.length : 9);
        if (!onlyDigits(digits) || digits.size() > limit)
            return refuse(ValueProblem::NotNumber, limit);
        *stored = digits.toInt();
        break;
    }
    case Kind::Decimal: {
        // Allows one "." or "," followed by one or two decimals. A sign, or "12." with no decimals
        // after it, is refused.
        static const QRegularExpression decimal(QStringLiteral("^[0-9]+([.,][0-9]{1,2})?$"));
        const QString plain = withoutBlanks(text);
        const int limit = rule.maxLength > 0 ? rule.maxLength : 15;
        if (!decimal.match(plain).hasMatch() || plain.size() > limit)
            return refuse(ValueProblem::NotDecimal, limit);
        *stored = QString(plain).replace(QLatin1Char(','), QLatin1Char('.'));
        break;
    }
    case Kind::Date: {
        const auto date = typedDate(text);
        if (!date)
            return refuse(ValueProblem::NotDate);
        *stored = *date;
        break;
    }
    case Kind::DayMonth:
        if (!parseDayMonth(trimmed, year) || (maxLength > 0 && text.size() > maxLength))
            return refuse(ValueProblem::NotDayMonth, year);
        break;
    case Kind::Mark:
        if (trimmed != QLatin1String("0") && trimmed != QLatin1String("1"))
            return refuse(ValueProblem::NotMark);
        *stored = trimmed.toInt();
        break;
    case Kind::Choice:
        if (!rule.allowed.split(QLatin1Char(',')).contains(trimmed))
            return refuse(ValueProblem::NotChoice, 0, rule.allowed);
        *stored = trimmed.toInt();
        break;
    case Kind::Code:
        if ((maxLength > 0 && trimmed.size() > maxLength) || !inCodeList(rule.allowed, trimmed))
            return refuse(ValueProblem::NotInCodeList, 0, rule.allowed);
        *stored = trimmed;
        break;
    case Kind::Characters:
        if (maxLength > 0 && text.size() > maxLength)
            return refuse(ValueProblem::TooLong, maxLength);
        for (QChar c : text)
            if (!rule.allowed.contains(c.toUpper()))
                return refuse(ValueProblem::BadCharacters, 0, rule.allowed.trimmed());
        // The boxes write their letters in capitals.
        *stored = text.toUpper();
        break;
    }
    return std::nullopt;
}

} // namespace orvina
