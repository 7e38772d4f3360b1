/*
 * TSoubor is a file record in the table soubory. Its setters normalize the name, year and state,
 * and keep the read-only flag in step with the state and the busy flag. LoadFromRow fills it from
 * a SelectSql row and takes a RowSnapshot of all eight written columns. Saves and partial updates
 * go through that snapshot, so they fail rather than overwrite a column that another workstation
 * changed since the load. The send-state methods also delete the file's submissions row in the
 * same transaction, and the last-used pension year is kept in the configuration for PrevYear.
 */
#include "records/Soubor.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "records/Agenda.h"
#include "records/Texts.h"

namespace orvina {

// Passed to Save as the note, this one-character text leaves the stored note as it is.
const QString TSoubor::kKeepNote = QString(QChar(1));

namespace {
const QString kPrevYearPath = QStringLiteral("LastUsed\\MRU/PrevYear");
const QString kInsertSql =
    QStringLiteral("insert into soubory (id, firma, nazev, rok, sber, typ, stav, eldpformat, del)"
                   "values (:id, :firma, :nazev, :rok, :sber, :typ, :stav, :eldpformat, 0)");
// The written columns by their bit: the partial update's six, and what Save writes besides.
constexpr int kFieldTyp = 64;
// These two bits extend the public field bits for the columns only Save writes.
constexpr int kFieldFirma = 128;
constexpr int kSavedFields =
    TSoubor::FieldNazev | TSoubor::FieldRok | TSoubor::FieldSber | TSoubor::FieldStav | kFieldTyp | kFieldFirma;
constexpr int kAllFields = kSavedFields | TSoubor::FieldOdeslano | TSoubor::FieldCorrid;
constexpr int kPartialFields = TSoubor::FieldNazev | TSoubor::FieldRok | TSoubor::FieldSber | TSoubor::FieldStav |
                               TSoubor::FieldOdeslano | TSoubor::FieldCorrid;
// The order here must match the values array in heldValues, which is indexed by the same position.
const std::pair<int, const char*> kColumns[] = {{TSoubor::FieldNazev, "nazev"},
                                                {TSoubor::FieldRok, "rok"},
                                                {TSoubor::FieldSber, "sber"},
                                                {TSoubor::FieldStav, "stav"},
                                                {TSoubor::FieldOdeslano, "odeslano"},
                                                {TSoubor::FieldCorrid, "corrid"},
                                                {kFieldTyp, "typ"},
                                                {kFieldFirma, "firma"}};

// The names of the columns whose bits are set in mask, in the order of kColumns.
QStringList columnNames(int mask)
{
    QStringList names;
    for (const auto& [bit, name] : kColumns)
        if (mask & bit)
            names.append(QString::fromLatin1(name));
    return names;
}
} // namespace

void TSoubor::SetNazev(const QString& name)
{
    m_nazev = kvTrim(name);
}

void TSoubor::SetRok(int year)
{
    // Years from 2004 through 2099 are kept; anything else, such as 2003 or 2100, becomes 2004.
    m_rok = year >= 2004 && year < 2100 ? year : 2004;
}

void TSoubor::SetStav(int state)
{
    // An unchanged state returns before the read-only flag is recomputed.
    if (state == m_stav)
        return;
    // A state out of range, for example -1 or 6, becomes 0, which is editable.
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
        // In state 2 the busy flag decides between the portal text and the possibly-delivered
        // text.
        return m_busy ? texts::kStatePortal : texts::kStatePossiblyDelivered;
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
    // A protocol exists for a saved file without a corrid, or for a file with a corrid in state 3,
    // 4 or 5.
    return (corrid.isEmpty() && m_stav == 1) || (!corrid.isEmpty() && (m_stav == 3 || m_stav == 4 || m_stav == 5));
}

void TSoubor::LoadFromRow(const QVariantMap& row)
{
    // ID, FIRMA, ELDPFORMAT and PERSON_COUNT are read only when the row has them; otherwise the
    // current values stay.
    if (row.contains(QStringLiteral("ID")))
        id = row.value(QStringLiteral("ID")).toInt();
    if (row.contains(QStringLiteral("FIRMA")))
        firma = row.value(QStringLiteral("FIRMA")).toInt();
    SetNazev(row.value(QStringLiteral("NAZEV")).toString());
    typ = row.value(QStringLiteral("TYP")).toInt();
    m_stav = -1; // SetStav must see a change
    SetStav(row.value(QStringLiteral("STAV")).toInt());
    odeslano = row.value(QStringLiteral("ODESLANO")).toDateTime();
    // The year is taken as stored, without SetRok's range.
    m_rok = row.value(QStringLiteral("ROK")).toInt();
    sber = row.value(QStringLiteral("SBER")).toInt() != 0;
    if (row.contains(QStringLiteral("ELDPFORMAT")))
        format = PensionFormatFromColumn(row.value(QStringLiteral("ELDPFORMAT")).toInt());
    corrid = kvTrim(row.value(QStringLiteral("CORRID")).toString());
    responseCode = row.value(QStringLiteral("RESPONSE_CODE")).toInt();
    hasResponse = row.value(QStringLiteral("HAS_RESPONSE")).toInt() != 0;
    if (row.contains(QStringLiteral("PERSON_COUNT")))
        personCount = row.value(QStringLiteral("PERSON_COUNT")).toInt();
    // The held side uses the values as normalized in memory (the name trimmed and cut to 50
    // characters), and the stored side uses the row's own values. So changed() compares edits with
    // what was loaded, while the update condition uses what is stored.
    m_loaded.take(heldValues(kAllFields), RowSnapshot::storedOf(row, columnNames(kAllFields)));
}

QVariantMap TSoubor::heldValues(int mask) const
{
    // The positions follow kColumns, and an invalid sent time or an empty corrid is held as NULL.
    const QVariant values[] = {m_nazev.left(50),
                               m_rok,
                               sber ? 1 : 0,
                               m_stav,
                               odeslano.isValid() ? QVariant(odeslano) : QVariant(),
                               corrid.isEmpty() ? QVariant() : QVariant(corrid),
                               typ,
                               firma};
    QVariantMap held;
    for (size_t i = 0; i < std::size(kColumns); ++i)
        if (mask & kColumns[i].first)
            held.insert(QString::fromLatin1(kColumns[i].second), values[i]);
    return held;
}

void TSoubor::Copy(const TSoubor& other)
{
    // personCount, the busy flag and lastPerson are not copied, but the snapshot is, so the copy's
    // saves are checked against the same loaded values.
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
    format = other.format;
    m_loaded = other.m_loaded;
}

QString TSoubor::SelectSql(const QString& extraColumns)
{
    // extraColumns go between the fixed list and " from", so they must begin with a comma. The
    // text ends with a space, so callers can append a where clause directly.
    return QStringLiteral("select s.id, s.nazev, s.typ, s.odeslano, s.rok, s.stav, s.corrid, s.sber, s.eldpformat, "
                          "s.firma, ss.response_code, iif(ss.response is null, 0, 1) as has_response") +
           extraColumns + QStringLiteral(" from soubory s left outer join submissions ss on s.id = ss.soubor ");
}

QList<std::shared_ptr<TSoubor>> TSoubor::LoadList(int firmaId, int agenda, bool hideAccepted, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    // The user id is left to its default here.
    QList<std::shared_ptr<TSoubor>> files = LoadList(transaction, agenda, hideAccepted, firmaId);
    transaction.commit();
    return files;
}

QList<std::shared_ptr<TSoubor>> TSoubor::LoadList(db::Transaction& transaction, int agenda, bool hideAccepted,
                                                  int firmaId, int userId)
{
    // The count by the person table's index on its file, in the same statement: a tree of thousands
    // of files must not cost a statement per file.
    QString sql = SelectSql(QStringLiteral(", (select count(*) from") + Agenda::personTable(agenda) +
                            QStringLiteral("p where p.soubor = s.id) as person_count")) +
                  QStringLiteral("where (s.typ = :typ) and (s.del <> 1) ");
    // With no firm given, the files of the firms that TFirma::ListCondition admits for userId are
    // listed.
    if (firmaId != 0)
        sql += QStringLiteral("and (s.firma = :firma) ");
    else
        sql += QStringLiteral("and s.firma in (select id from firmy where ") + TFirma::ListCondition(userId) +
               QStringLiteral(") ");
    // A NULL state counts as not accepted, so those files stay listed.
    if (hideAccepted)
        sql += QStringLiteral("and ((s.stav <> 4) or (s.stav is null)) ");
    sql += QStringLiteral("order by s.nazev, s.id");
    db::Query query(transaction, sql);
    query.setParam(QStringLiteral("typ"), agenda);
    // :uziv is bound only for a nonzero userId.
    if (firmaId != 0)
        query.setParam(QStringLiteral("firma"), firmaId);
    else if (userId != 0)
        query.setParam(QStringLiteral("uziv"), userId);
    query.execute();
    QList<std::shared_ptr<TSoubor>> files;
    while (query.next()) {
        auto file = std::make_shared<TSoubor>();
        file->LoadFromRow(query.row());
        files.append(file);
    }
    return files;
}

int TSoubor::CountPersons(int fileId, int agenda, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    // The name from Agenda::personTable is joined with no added spaces.
    db::Query query(transaction, QStringLiteral("select count(*) from") + Agenda::personTable(agenda) +
                                     QStringLiteral("where soubor = :f"));
    query.setParam(QStringLiteral("f"), fileId);
    query.execute();
    return query.next() ? query.value(0).toInt() : 0;
}

void TSoubor::Refresh(db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, SelectSql() + QStringLiteral("where s.id = :id"));
    query.setParam(QStringLiteral("id"), id);
    query.execute();
    // A missing row leaves every field and the snapshot as they were; del is not checked here.
    if (query.next())
        LoadFromRow(query.row());
}

void TSoubor::Save(const QString& note, db::Attachment& database)
{
    // A new file (id 0) is inserted with newRowValues, while a loaded one writes only the six
    // saved columns. The sent time and corrid are never written by Save.
    id = m_loaded.save(database, QStringLiteral("soubory"), id, kInsertSql,
                       id == 0 ? newRowValues() : heldValues(kSavedFields),
                       note == kKeepNote ? std::nullopt : std::optional<QString>(note));
    // This runs only after the save has returned, so a save that raises leaves the year
    // unremembered.
    RememberYear();
}

void TSoubor::Insert(db::Transaction& transaction) const
{
    // Uses the current id in the caller's transaction, and the snapshot is not updated.
    RowSnapshot::insertRow(transaction, kInsertSql, id, newRowValues());
}

QVariantMap TSoubor::newRowValues() const
{
    // Outside the pension agenda, eldpformat is inserted as 0.
    QVariantMap held = heldValues(kSavedFields);
    // The format goes in with the new row only: a file keeps the format it was made with.
    held.insert(QStringLiteral("eldpformat"), typ == Agenda::Pension ? static_cast<int>(format) : 0);
    return held;
}

void TSoubor::RememberYear() const
{
    // Only pension files are remembered, and only when TDM::instance() exists.
    if (typ == Agenda::Pension && TDM::instance())
        TDM::instance()->cfg().WriteInteger(kPrevYearPath, m_rok);
}

QString TSoubor::LoadNote(db::Attachment& database)
{
    return m_loaded.loadNote(database, QStringLiteral("soubory"), id);
}

bool TSoubor::UpdateFields(int mask, db::Attachment& database)
{
    // Only the six partial-update bits count: typ and firma in the mask are ignored, and a mask
    // with none of the six returns false with nothing run.
    const QVariantMap held =
        heldValues(mask & (FieldNazev | FieldRok | FieldSber | FieldStav | FieldOdeslano | FieldCorrid));
    if (held.isEmpty())
        return false;
    try {
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        const QStringList written = m_loaded.write(transaction, QStringLiteral("soubory"), id, held);
        transaction.commit();
        m_loaded.accept(held, written);
        return true;
    } catch (const std::exception&) {
        // Any failure, a conflict included, returns false and leaves the snapshot as loaded.
        return false;
    }
}

void TSoubor::writeSendState(const QVariantMap& held, db::Attachment& database)
{
    try {
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        const QStringList written = m_loaded.write(transaction, QStringLiteral("soubory"), id, held);
        // The submission is deleted in the same transaction as the state write, so the two commit
        // together.
        db::Query remove(transaction, QStringLiteral("delete from submissions where soubor = :id"));
        remove.setParam(QStringLiteral("id"), id);
        executeGuarded(remove);
        transaction.commit();
        m_loaded.accept(held, written);
    } catch (const ConcurrentChangeError&) {
        // The tree and the editor show what is stored now.
        try {
            Refresh(database);
        } catch (const std::exception&) {
        }
        // Other exceptions leave without a refresh, and a failing refresh is swallowed so that the
        // conflict still reaches the caller.
        throw;
    }
}

void TSoubor::ResetSendState(db::Attachment& database)
{
    QVariantMap held = heldValues(FieldStav | FieldCorrid | FieldOdeslano);
    held[QStringLiteral("stav")] = 0;
    held[QStringLiteral("corrid")] = QVariant();
    held[QStringLiteral("odeslano")] = QVariant();
    writeSendState(held, database);
    // The memory state is cleared only after the write has committed, since writeSendState raises
    // otherwise.
    m_stav = 0;
    // With state 0, only the busy flag can keep the file read-only.
    m_readOnly = m_busy;
    responseCode = 0;
    odeslano = QDateTime();
    corrid.clear();
    hasResponse = false;
    lastPerson = 0;
}

void TSoubor::MarkAccepted(db::Attachment& database)
{
    // The sent time is set in memory only: the lock does not invent a stored one.
    QVariantMap held = heldValues(FieldStav);
    held[QStringLiteral("stav")] = 4;
    writeSendState(held, database);
    // The stored response went with the submissions row, so memory drops it too.
    hasResponse = false;
    responseCode = 0;
    // SetStav also makes the file read-only.
    SetStav(4);
    if (!odeslano.isValid())
        odeslano = Clock::now();
}

void TSoubor::DiscardSubmission(int fileId, db::Attachment& database)
{
    // Works by id, without the snapshot: the state, sent time and corrid become NULL whatever is
    // stored, and both statements run by plain execute, so a database conflict leaves as FbError.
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
    // Unlocks only a file with no persons, a nonzero state, no corrid and no response, for example
    // a saved file emptied of its persons.
    if (personCount != 0 || m_stav == 0 || !corrid.isEmpty() || hasResponse)
        return false;
    ResetSendState(database);
    return true;
}

void TSoubor::DeleteFile(int fileId, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    // The row is deleted outright, not marked by del.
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
    // The procedure's first returned value, or 0 when it returns no row.
    const int result = query.hasRow() ? query.value(0).toInt() : 0;
    transaction.commit();
    return result;
}

int TSoubor::PrevYear()
{
    const int thisYear = Clock::today().year();
    if (!TDM::instance())
        return thisYear;
    // Without a stored year, or without TDM::instance(), the current year is used.
    return TDM::instance()->cfg().ReadInteger(kPrevYearPath, thisYear);
}

} // namespace orvina
