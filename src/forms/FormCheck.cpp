/*
 * Supports the check of the agency forms. MandatoryTable reads per-tag required flags and box
 * names from a form's mandatory table. askAboutErrors turns FormError findings into Yes/No/Cancel
 * questions that decide whether to save or which box to mend. Two validators test IČO and birth
 * numbers through a shared digit extractor, and OverlappingLines finds period lines that share a
 * day. FormSaveRules tracks which `modif` mark a save writes. MandatoryTable::load must run before
 * boxName, because boxName queries the table that load stored.
 */
#include "forms/FormCheck.h"

#include "db/Fb.h"
#include "forms/Texts.h"
#include "platform/Interaction.h"

namespace orvina {

// Example: kinds 2 gives "select tag, pov_1, pov_2 from <table> order by tag" and, per row, the
// list [false, pov_1, pov_2], so isRequired(tag, 2) reads index 2. kinds 0 gives the list [pov].
// m_table is set and the old flags are dropped before the query, so a query that raises leaves no
// flags, and every tag then counts as not required.
void MandatoryTable::load(const QString& table, int kinds, db::Attachment& database)
{
    // The table name is the program's own, never outside input.
    m_table = table;
    m_required.clear();
    QString columns = QStringLiteral("pov");
    if (kinds > 0) {
        QStringList flags;
        for (int kind = 1; kind <= kinds; ++kind)
            flags.append(QStringLiteral("pov_%1").arg(kind));
        columns = flags.join(QStringLiteral(", "));
    }
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select tag, %1 from %2 order by tag").arg(columns, table));
    query.execute();
    while (query.next()) {
        QList<bool> flags;
        // Index 0 holds the single flag only when kinds is 0; otherwise it is a filler, so that
        // kind numbers index the list directly.
        if (kinds == 0)
            flags.append(query.value(1).toInt() != 0);
        else
            flags.append(false);
        for (int kind = 1; kind <= kinds; ++kind)
            flags.append(query.value(kind).toInt() != 0);
        // A repeated tag keeps the flags of its last row.
        m_required.insert(query.value(0).toInt(), flags);
    }
    transaction.commit();
}

// Queries the table given to the last load. Any std::exception during the lookup yields an empty
// name rather than propagating.
QString MandatoryTable::boxName(int tag, db::Attachment& database) const
{
    try {
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select popis from %1 where tag = :tag").arg(m_table));
        query.setParam(QStringLiteral("tag"), tag);
        query.execute();
        const QString name = query.next() ? query.value(0).toString() : texts::kCheckUnknownBox;
        transaction.commit();
        return name;
    } catch (const std::exception&) {
        return {};
    }
}

CheckAnswer askAboutErrors(const QList<FormError>& errors, const std::function<QString(int tag)>& boxName)
{
    // An empty list asks nothing and answers save. Any answer other than Yes or Cancel moves on to
    // the next error, so answering No to every question also ends in saving.
    for (const FormError& error : errors) {
        const QString name = boxName(error.tag);
        // Our error texts end with a full stop; the question adds its own.
        QString text = error.text;
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        MessageRequest request;
        request.kind = MessageKind::Confirmation;
        request.caption = texts::kCheckCaption;
        request.buttons = Buttons::YesNoCancel;
        request.defaultAnswer = Answer::Yes;
        request.text = (error.text.isEmpty() ? texts::kCheckRequired.arg(name) : texts::kCheckError.arg(name, text)) +
                       texts::kCheckQuestion;
        const Answer answer = interaction().message(request);
        if (answer == Answer::Yes)
            return {false, error.tag};
        if (answer == Answer::Cancel)
            return {true, 0};
    }
    return {true, 0};
}

namespace {

// The digits of an identity number, or an empty text when anything else than blanks and one "/"
// stands between them.
QString identityDigits(const QString& text)
{
    QString digits;
    int slashes = 0;
    // Only ASCII digits count, so other Unicode digits reject the text like any other character,
    // while blanks are skipped. Example: "123456/7890" gives "1234567890", and "12/34/56" gives an
    // empty text.
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 128)
            digits.append(c);
        else if (c == QLatin1Char('/'))
            ++slashes;
        else if (!c.isSpace())
            return {};
    }
    return slashes > 1 ? QString() : digits;
}

} // namespace

bool IcoCheckDigitOk(const QString& ico)
{
    if (ico.trimmed().isEmpty())
        return true;
    QString digits = identityDigits(ico);
    // Unlike a birth number, an IČO may not hold a slash at all.
    if (digits.isEmpty() || digits.size() > 8 || ico.contains(QLatin1Char('/')))
        return false;
    // Shorter numbers are padded on the left, then the weights 8 down to 2 apply to the first
    // seven digits. Example: 12345679 gives 1·8+2·7+3·6+4·5+5·4+6·3+7·2 = 112, 112 % 11 = 2, check
    // (11 − 2) % 10 = 9, which equals the last digit.
    digits = digits.rightJustified(8, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += digits.at(i).digitValue() * (8 - i);
    // 11 - remainder, where 10 becomes 0 and 11 becomes 1.
    const int check = (11 - sum % 11) % 10;
    return digits != QLatin1String("00000000") && digits.at(7).digitValue() == check;
}

bool BirthNumberOk(const QString& rodcis)
{
    if (rodcis.trimmed().isEmpty())
        return true;
    const QString digits = identityDigits(rodcis);
    // yy is read before the length is known; a rejected text gives empty digits, so yy is 0 and
    // the length test below returns false.
    const int yy = digits.left(2).toInt();
    if (digits.size() == 9)
        return yy < 54; // the check digit came in 1954
    if (digits.size() != 10 || digits == QLatin1String("0000000000"))
        return false;
    const qint64 number = digits.toLongLong();
    if (number % 11 == 0)
        return true;
    // Before 1985 a first nine digits with remainder 10 got the check digit 0.
    const bool before1985 = yy >= 54 && yy < 85;
    // number / 10 is the first nine digits; this exception holds only for years 54 to 84.
    return before1985 && (number / 10) % 11 == 10 && number % 10 == 0;
}

QList<std::pair<int, int>> OverlappingLines(const QList<PeriodLine>& lines)
{
    QList<std::pair<int, int>> found;
    const auto valid = [](const PeriodLine& line) {
        return line.from.isValid() && line.to.isValid() && line.from <= line.to;
    };
    // Each valid line is compared with every earlier one, and only the first earlier row that
    // overlaps is kept, so a row appears at most once as the first member. Bounds are inclusive:
    // days 1–31 and 31–59 overlap, days 1–31 and 32–59 do not.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!valid(lines[i]))
            continue;
        for (qsizetype j = 0; j < i; ++j) {
            if (valid(lines[j]) && lines[i].from <= lines[j].to && lines[j].from <= lines[i].to) {
                found.append({lines[i].row, lines[j].row});
                break;
            }
        }
    }
    return found;
}

void FormSaveRules::loaded(int storedModif)
{
    // A fresh load starts with no change and no check, so modifToStore keeps the stored mark, 2
    // included, until an edit or a check replaces it.
    m_modif = storedModif;
    m_changed = false;
    m_checkRan = false;
    m_checkResult = false;
}

void FormSaveRules::setChanged(bool changed)
{
    m_changed = changed;
    // Clearing the flag keeps the mark; only a real change resets it to unchecked.
    if (changed)
        m_modif = 0;
}

void FormSaveRules::checked(bool passed)
{
    m_checkRan = true;
    m_checkResult = passed;
    // A failed check stores 0, never 2; a 2 can only come from loaded.
    m_modif = passed ? 1 : 0;
}

} // namespace orvina
