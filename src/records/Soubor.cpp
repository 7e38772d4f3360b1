#include "records/Soubor.h"

#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "core/Clock.h"
#include "core/Text.h"
#include "db/Fb.h"
#include "records/Agenda.h"
#include "records/Texts.h"

namespace orvina {

const QString TSoubor::kKeepNote = QString(QChar(1));

namespace {
const QString kPrevYearPath = QStringLiteral("LastUsed\\MRU/PrevYear");
} // namespace

void TSoubor::SetNazev(const QString& name)
{
    m_nazev = kvTrim(name);
}

void TSoubor::SetRok(int year)
{
    m_rok = year >= 2004 && year < 2100 ? year : 2004;
}

void TSoubor::SetStav(int state)
{
    if (state == m_stav)
        return;
    m_stav = state < 0 || state > 5 ? 0 : state;
    m_readOnly = m_stav != 0 || m_busy;
}

void TSoubor::SetBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    m_readOnly = m_stav != 0 || m_busy;
}

QString TSoubor::StateText() const
{
    switch (m_stav) {
    case 1:
        return texts::kStateSaved;
    case 2:
        return texts::kStatePortal;
    case 3:
        return texts::kStateSent;
    case 4:
        return hasResponse ? texts::kStateAccepted : texts::kStateAllegedlyAccepted;
    case 5:
        return texts::kStateRejected;
    default:
        return {};
    }
}

bool TSoubor::ProtocolAvailable() const
{
    return (corrid.isEmpty() && m_stav == 1) || (!corrid.isEmpty() && (m_stav == 3 || m_stav == 4 || m_stav == 5));
}

void TSoubor::LoadFromRow(const QVariantMap& row)
{
    if (row.contains(QStringLiteral("ID")))
        id = row.value(QStringLiteral("ID")).toInt();
    if (row.contains(QStringLiteral("FIRMA")))
        firma = row.value(QStringLiteral("FIRMA")).toInt();
    SetNazev(row.value(QStringLiteral("NAZEV")).toString());
    typ = row.value(QStringLiteral("TYP")).toInt();
    m_stav = -1; // SetStav must see a change
    SetStav(row.value(QStringLiteral("STAV")).toInt());
    odeslano = row.value(QStringLiteral("ODESLANO")).toDateTime();
    m_rok = row.value(QStringLiteral("ROK")).toInt();
    sber = row.value(QStringLiteral("SBER")).toInt() != 0;
    corrid = kvTrim(row.value(QStringLiteral("CORRID")).toString());
    responseCode = row.value(QStringLiteral("RESPONSE_CODE")).toInt();
    const QVariant response = row.value(QStringLiteral("RESPONSE"));
    hasResponse = response.isValid() && !response.isNull();
}

void TSoubor::Copy(const TSoubor& other)
{
    id = other.id;
    m_nazev = other.m_nazev;
    m_readOnly = other.m_readOnly;
    firma = other.firma;
    m_stav = other.m_stav;
    m_rok = other.m_rok;
    responseCode = other.responseCode;
    odeslano = other.odeslano;
    corrid = other.corrid;
    hasResponse = other.hasResponse;
    typ = other.typ;
    sber = other.sber;
}

QList<std::shared_ptr<TSoubor>> TSoubor::LoadList(int firmaId, int agenda, bool hideAccepted, db::Attachment& database)
{
    QString sql = QStringLiteral(
        "select s.id, s.nazev, s.typ, s.odeslano, s.rok, s.stav, s.corrid, s.sber, s.firma, ss.response_code, "
        "ss.response from soubory s left outer join submissions ss on s.id = ss.soubor  where (s.firma = :firma) and "
        "(s.typ = :typ) and (s.del <> 1) ");
    if (hideAccepted)
        sql += QStringLiteral("and ((s.stav <> 4) or (s.stav is null))");
    sql += QStringLiteral(" order by nazev,id");
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, sql);
    query.setParam(QStringLiteral("firma"), firmaId);
    query.setParam(QStringLiteral("typ"), agenda);
    query.execute();
    QList<std::shared_ptr<TSoubor>> files;
    while (query.next()) {
        auto file = std::make_shared<TSoubor>();
        file->LoadFromRow(query.row());
        files.append(file);
    }
    transaction.commit();
    for (const auto& file : files)
        file->personCount = CountPersons(file->id, file->typ, database);
    return files;
}

int TSoubor::CountPersons(int fileId, int agenda, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select count(*) from") + Agenda::personTable(agenda) +
                                     QStringLiteral("where soubor = :f"));
    query.setParam(QStringLiteral("f"), fileId);
    query.execute();
    return query.next() ? query.value(0).toInt() : 0;
}

void TSoubor::Refresh(db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select s.nazev, s.odeslano, s.typ, s.rok, s.stav, s.corrid, s.sber, "
                                                "ss.response_code, ss.response from soubory s left outer join "
                                                "submissions ss on s.id = ss.soubor where s.id = :id"));
    query.setParam(QStringLiteral("id"), id);
    query.execute();
    if (query.next())
        LoadFromRow(query.row());
}

void TSoubor::Save(const QString& note, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    const bool inserting = id == 0;
    int newId = id;
    if (inserting) {
        db::Query generator(transaction, QStringLiteral("select gen_id(GR_ID, 1) from rdb$database"));
        generator.execute();
        generator.next();
        newId = generator.value(0).toInt();
    }
    db::Query query(transaction,
                    inserting ? QStringLiteral("insert into soubory (id, firma, nazev, rok, sber, typ, stav, del)"
                                               "values (:id, :f, :n, :r, :s, :t, :st, 0)")
                              : QStringLiteral("update soubory set nazev = :n, sber = :s, rok = :r, typ = :t,"
                                               "stav = :st, firma = :f where id = :id"));
    query.setParam(QStringLiteral("id"), newId);
    query.setParam(QStringLiteral("f"), firma);
    query.setParam(QStringLiteral("n"), m_nazev.left(50));
    query.setParam(QStringLiteral("r"), m_rok);
    query.setParam(QStringLiteral("s"), sber ? 1 : 0);
    query.setParam(QStringLiteral("t"), typ);
    query.setParam(QStringLiteral("st"), m_stav);
    query.execute();
    if (note != kKeepNote) {
        db::Query noteQuery(transaction, QStringLiteral("update soubory set poznamka = :p where id = :id"));
        noteQuery.setParam(QStringLiteral("p"), kvTrim(note));
        noteQuery.setParam(QStringLiteral("id"), newId);
        noteQuery.execute();
    }
    transaction.commit();
    id = newId;
    if (typ == Agenda::Pension && TDM::instance())
        TDM::instance()->cfg().WriteInteger(kPrevYearPath, m_rok);
}

QString TSoubor::UpdateFieldsSql(int mask)
{
    static const std::pair<int, const char*> fragments[] = {{FieldNazev, "nazev = :nazev,"},
                                                            {FieldRok, "rok = :rok,"},
                                                            {FieldSber, "sber = :sber,"},
                                                            {FieldStav, "stav = :stav,"},
                                                            {FieldOdeslano, "odeslano = :odeslano,"},
                                                            {FieldCorrid, "corrid = :corrid,"}};
    QString list;
    for (const auto& [bit, fragment] : fragments)
        if (mask & bit)
            list += QString::fromLatin1(fragment);
    if (list.isEmpty())
        return {};
    list.chop(1);
    return QStringLiteral("update soubory set ") + list + QStringLiteral(" where id = :id");
}

bool TSoubor::UpdateFields(int mask, db::Attachment& database)
{
    const QString sql = UpdateFieldsSql(mask);
    if (sql.isEmpty())
        return false;
    try {
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        db::Query query(transaction, sql);
        if (mask & FieldNazev)
            query.setParam(QStringLiteral("nazev"), m_nazev.left(50));
        if (mask & FieldRok)
            query.setParam(QStringLiteral("rok"), m_rok);
        if (mask & FieldSber)
            query.setParam(QStringLiteral("sber"), sber ? 1 : 0);
        if (mask & FieldStav)
            query.setParam(QStringLiteral("stav"), m_stav);
        if (mask & FieldOdeslano)
            query.setParam(QStringLiteral("odeslano"), odeslano.isValid() ? QVariant(odeslano) : QVariant());
        if (mask & FieldCorrid)
            query.setParam(QStringLiteral("corrid"), corrid.isEmpty() ? QVariant() : QVariant(corrid));
        query.setParam(QStringLiteral("id"), id);
        query.execute();
        transaction.commit();
        return true;
    } catch (const db::FbError&) {
        return false;
    }
}

void TSoubor::ResetSendState(db::Attachment& database)
{
    {
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        db::Query update(
            transaction,
            QStringLiteral("update soubory set stav = :stav, corrid = :corrid, odeslano = :odeslano where id = :id"));
        update.setParam(QStringLiteral("stav"), 0);
        update.setParam(QStringLiteral("corrid"), QVariant());
        update.setParam(QStringLiteral("odeslano"), QVariant());
        update.setParam(QStringLiteral("id"), id);
        update.execute();
        db::Query remove(transaction, QStringLiteral("delete from submissions where soubor = :id"));
        remove.setParam(QStringLiteral("id"), id);
        remove.execute();
        transaction.commit();
    }
    m_stav = 0;
    m_readOnly = m_busy;
    responseCode = 0;
    odeslano = QDateTime();
    corrid.clear();
    hasResponse = false;
    lastPerson = 0;
}

void TSoubor::MarkAccepted(db::Attachment& database)
{
    try {
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        db::Query remove(transaction, QStringLiteral("delete from submissions where soubor = :id"));
        remove.setParam(QStringLiteral("id"), id);
        remove.execute();
        transaction.commit();
    } catch (const db::FbError&) {
        // The stored submission is bookkeeping; the lock itself goes on.
    }
    hasResponse = false;
    SetStav(4);
    if (!odeslano.isValid())
        odeslano = Clock::now();
    Save(kKeepNote, database);
}

void TSoubor::DiscardSubmission(int fileId, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    db::Query remove(transaction, QStringLiteral("delete from submissions where soubor = :id"));
    remove.setParam(QStringLiteral("id"), fileId);
    remove.execute();
    db::Query update(transaction,
                     QStringLiteral("update soubory set stav = :s, odeslano = :o, corrid = :c where id = :id"));
    update.setParam(QStringLiteral("s"), QVariant());
    update.setParam(QStringLiteral("o"), QVariant());
    update.setParam(QStringLiteral("c"), QVariant());
    update.setParam(QStringLiteral("id"), fileId);
    update.execute();
    transaction.commit();
}

bool TSoubor::UnlockIfEmpty(db::Attachment& database)
{
    if (personCount != 0 || m_stav == 0 || !corrid.isEmpty() || hasResponse)
        return false;
    ResetSendState(database);
    return true;
}

void TSoubor::DeleteFile(int fileId, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    db::Query query(transaction, QStringLiteral("delete from soubory where id = :id"));
    query.setParam(QStringLiteral("id"), fileId);
    query.execute();
    transaction.commit();
}

int TSoubor::CopyOrMoveFile(int fileId, int targetFirmaId, bool copy, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    db::Query query(transaction, QStringLiteral("execute procedure ") +
                                     (copy ? QStringLiteral("sp_copy_soubor") : QStringLiteral("sp_move_soubor")) +
                                     QStringLiteral(" (:fileid, :firmid)"));
    query.setParam(QStringLiteral("fileid"), fileId);
    query.setParam(QStringLiteral("firmid"), targetFirmaId);
    query.execute();
    const int result = query.hasRow() ? query.value(0).toInt() : 0;
    transaction.commit();
    return result;
}

int TSoubor::PrevYear()
{
    const int thisYear = Clock::today().year();
    if (!TDM::instance())
        return thisYear;
    return TDM::instance()->cfg().ReadInteger(kPrevYearPath, thisYear);
}

} // namespace orvina
