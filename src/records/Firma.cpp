/*
 * Reads, writes and caches organisations (rows of firmy), and evaluates their signing certificates
 * through an installed lookup. LoadFromRow fills the fields and records a snapshot of the stored
 * row. Save later writes through that snapshot, so only the columns changed since loading are
 * written. Two globals are shared: the certificate lookup set by install, and the id map of the
 * tree's list set by SetLoadedList and read by FirmaById.
 */
#include "records/Firma.h"

#include "core/Text.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/Fb.h"

#include <QHash>

namespace orvina {

db::Attachment& appDatabase()
{
    return TDM::instance()->connection().database();
}

namespace {
CertificateLookup* g_lookup = nullptr;
// The columns that the program writes, in the order of the insert statement.
const QStringList kWrittenColumns = {QStringLiteral("nazev"),      QStringLiteral("nazevorg"), QStringLiteral("ulice"),
                                     QStringLiteral("cislo"),      QStringLiteral("obec"),     QStringLiteral("psc"),
                                     QStringLiteral("vs"),         QStringLiteral("vs_jes"),   QStringLiteral("ico"),
                                     QStringLiteral("certifikat"), QStringLiteral("uziv"),     QStringLiteral("stat"),
                                     QStringLiteral("statico"),    QStringLiteral("ossz"),     QStringLiteral("okres")};
// Holds shared ownership of the tree's organisations until SetLoadedList replaces the list.
QHash<int, std::shared_ptr<TFirma>> g_loaded;
} // namespace

void CertificateLookup::install(CertificateLookup* lookup)
{
    g_lookup = lookup;
}
CertificateLookup* CertificateLookup::installed()
{
    return g_lookup;
}

const QString TFirma::kSelectColumns =
    QStringLiteral("id, nazev, nazevorg, ulice, cislo, obec, psc, ico, vs, vs_jes, certifikat, uziv, stat, statico, "
                   "ossz, okres");

TFirma::TFirma() : stat(QStringLiteral("CZ")), statico(QStringLiteral("CZ"))
{
}
TFirma::~TFirma() = default;

void TFirma::LoadFromRow(const QVariantMap& row)
{
    auto text = [&row](const char* column) {
        // Row keys are looked up in upper case, e.g. "nazev" as "NAZEV".
        return kvTrim(row.value(QString::fromLatin1(column).toUpper()).toString());
    };
    id = row.value(QStringLiteral("ID")).toInt();
    nazev = text("nazev");
    nazevorg = text("nazevorg");
    ulice = text("ulice");
    cislo = text("cislo");
    obec = text("obec");
    psc = text("psc");
    vs = text("vs");
    vs_jes = text("vs_jes");
    uziv = row.value(QStringLiteral("UZIV")).toInt();
    stat = text("stat");
    statico = text("statico");
    ossz = text("ossz");
    okres = text("okres");
    ico = text("ico");
    certifikat = text("certifikat");
    // The thumbprint may have changed, so a cached certificate evaluation must not carry over.
    ResetCertificateCache();
    // The held values and the stored row are both handed to the snapshot, which Save compares
    // against.
    m_loaded.take(heldValues(), RowSnapshot::storedOf(row, kWrittenColumns));
}

QVariantMap TFirma::heldValues() const
{
    const QString values[] = {nazev, nazevorg, ulice, cislo, obec, psc, vs, vs_jes, ico, certifikat};
    QVariantMap held;
    // The first ten written columns line up with the values array by position, so the array must
    // keep kWrittenColumns' order nazev through certifikat.
    for (int i = 0; i < 10; ++i)
        held.insert(kWrittenColumns[i], values[i]);
    held.insert(QStringLiteral("uziv"), uziv);
    held.insert(QStringLiteral("stat"), stat);
    held.insert(QStringLiteral("statico"), statico);
    held.insert(QStringLiteral("ossz"), ossz);
    held.insert(QStringLiteral("okres"), okres);
    return held;
}

QString TFirma::InsertSql()
{
    QString columns = QStringLiteral("insert into firmy (id");
    QString values = QStringLiteral("  values (:id");
    // The first eight written columns run from nazev to vs_jes. ico is added after them together
    // with the literal del = 0, so a new row is never marked deleted.
    for (const QString& column : kWrittenColumns.mid(0, 8)) {
        columns += QStringLiteral(", ") + column;
        values += QStringLiteral(", :") + column;
    }
    columns += QStringLiteral(", ico, del, certifikat, uziv, stat, statico, ossz, okres)");
    values += QStringLiteral(", :ico, 0, :certifikat, :uziv, :stat, :statico, :ossz, :okres)");
    return columns + QLatin1Char('\n') + values;
}

void TFirma::Save(const std::optional<QString>& note, db::Attachment& database)
{
    id = m_loaded.save(database, QStringLiteral("firmy"), id, InsertSql(), heldValues(), note);
}

bool TFirma::NameTaken(const QString& nazev, int ownId, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select id from firmy where (del = 0) and upper(nazev) = :n"));
    query.setParam(QStringLiteral("n"), nazev.toUpper());
    query.execute();
    while (query.next()) {
        const int found = query.value(0).toInt();
        // The organisation's own row (ownId) does not count; a new one passes 0, so any match is
        // taken.
        if (found != 0 && found != ownId)
            return true;
    }
    return false;
}

void TFirma::Assign(const TFirma& other)
{
    id = other.id;
    nazev = other.nazev;
    nazevorg = other.nazevorg;
    ulice = other.ulice;
    cislo = other.cislo;
    obec = other.obec;
    psc = other.psc;
    ico = other.ico;
    vs = other.vs;
    vs_jes = other.vs_jes;
    certifikat = other.certifikat;
    uziv = other.uziv;
    stat = other.stat;
    statico = other.statico;
    ossz = other.ossz;
    okres = other.okres;
    m_loaded = other.m_loaded;
}

std::unique_ptr<TFirma> TFirma::FindFirma(int id, db::Attachment& database)
{
    try {
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction,
                        QStringLiteral("select ") + kSelectColumns + QStringLiteral(" from firmy where id = :id"));
        query.setParam(QStringLiteral("id"), id);
        query.execute();
        if (!query.next())
            return nullptr;
        auto firma = std::make_unique<TFirma>();
        firma->LoadFromRow(query.row());
        return firma;
    } catch (const db::FbError&) {
        return nullptr;
    }
}

QList<std::shared_ptr<TFirma>> TFirma::LoadList(int userId, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    QList<std::shared_ptr<TFirma>> list = LoadList(userId, transaction);
    // The read-only transaction is committed here only when the reading did not raise.
    transaction.commit();
    return list;
}

QString TFirma::ListCondition(int userId)
{
    // A user id of 0 lists every organisation not marked deleted.
    return userId != 0 ? QStringLiteral("(del <> 1) and (uziv = :uziv)") : QStringLiteral("(del <> 1)");
}

QList<std::shared_ptr<TFirma>> TFirma::LoadList(int userId, db::Transaction& transaction)
{
    db::Query query(transaction, QStringLiteral("select ") + kSelectColumns + QStringLiteral(" from firmy where ") +
                                     ListCondition(userId) + QStringLiteral(" order by nazev"));
    if (userId != 0)
        query.setParam(QStringLiteral("uziv"), userId);
    query.execute();
    QList<std::shared_ptr<TFirma>> list;
    while (query.next()) {
        auto firma = std::make_shared<TFirma>();
        firma->LoadFromRow(query.row());
        list.append(firma);
    }
    return list;
}

std::shared_ptr<TFirma> TFirma::FirmaById(int id)
{
    // Gives an empty pointer for an id not in the list.
    return g_loaded.value(id);
}

void TFirma::SetLoadedList(const QList<std::shared_ptr<TFirma>>& list)
{
    g_loaded.clear();
    // For duplicate ids the later organisation replaces the earlier one.
    for (const auto& firma : list)
        g_loaded.insert(firma->id, firma);
}

QString TFirma::GetOkres() const
{
    // Without a data module the organisation's own value is returned even when empty.
    if (!okres.isEmpty() || !TDM::instance())
        return okres;
    TDataCfg section(TDM::instance()->cfg(), QStringLiteral("Settings\\OSSZ"));
    return section.ReadString(QStringLiteral("Okres"));
}

QString TFirma::GetOssz() const
{
    if (!ossz.isEmpty() || !TDM::instance())
        return ossz;
    TDataCfg section(TDM::instance()->cfg(), QStringLiteral("Settings\\OSSZ"));
    return section.ReadString(QStringLiteral("OSSZ"));
}

QString TFirma::GetVsForSickness() const
{
    return okres == QStringLiteral("884") && !vs_jes.isEmpty() ? vs_jes : vs;
}

int TFirma::CertDays()
{
    // -1 means not evaluated yet. When the certificate is not found, the cache stays -1 and the
    // lookup is asked again on the next call; an empty thumbprint or no installed lookup gives -1
    // without asking.
    if (m_certDays == -1 && !certifikat.isEmpty() && g_lookup) {
        if (const auto state = g_lookup->findSigning(certifikat)) {
            m_certDays = state->daysLeft;
            m_certHasKey = state->hasPrivateKey;
        }
    }
    return m_certDays;
}

bool TFirma::CertHasKey()
{
    // Fills the cache so that the key flag reflects the current certificate.
    CertDays();
    return m_certHasKey;
}

void TFirma::Delete(int id, db::Attachment& database)
{
    // The row is removed outright, not marked through del.
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    db::Query query(transaction, QStringLiteral("delete from firmy where id = :id"));
    query.setParam(QStringLiteral("id"), id);
    query.execute();
    transaction.commit();
}

} // namespace orvina
