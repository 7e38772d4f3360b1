#include "forms/FormCheck.h"

#include "db/Fb.h"
#include "forms/Texts.h"
#include "platform/Interaction.h"

namespace orvina {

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
        if (kinds == 0)
            flags.append(query.value(1).toInt() != 0);
        else
            flags.append(false);
        for (int kind = 1; kind <= kinds; ++kind)
            flags.append(query.value(kind).toInt() != 0);
        m_required.insert(query.value(0).toInt(), flags);
    }
    transaction.commit();
}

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

void FormSaveRules::loaded(int storedModif)
{
    m_modif = storedModif;
    m_changed = false;
    m_checkRan = false;
    m_checkResult = false;
}

void FormSaveRules::setChanged(bool changed)
{
    m_changed = changed;
    if (changed)
        m_modif = 0;
}

void FormSaveRules::checked(bool passed)
{
    m_checkRan = true;
    m_checkResult = passed;
    m_modif = passed ? 1 : 0;
}

} // namespace orvina
