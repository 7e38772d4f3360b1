/*
 * Prepares each test with the product key, the resource bundle from the build folder and a newly
 * created and opened database, then offers small SQL helpers on it. scalar and exec each run one
 * statement with named parameters in a transaction of their own: read-only for scalar, read-write
 * and committed for exec, so a helper's write is visible to every later read. The add helpers draw
 * an id through newId, insert one row with it and return it.
 */
#include "common/DatabaseFixture.h"

#include "common/TestSupport.h"
#include "core/BuildInfo.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"

namespace orvina::test {

void DatabaseFixture::SetUp()
{
    TKelvora::instance().setProductKey(QStringLiteral("Orvina"));
    // The bundle is loaded for the build's major.minor; any other LoadResult stops SetUp before
    // the data module exists.
    ASSERT_EQ(ResourceLibrary::instance().load(buildDir() + QStringLiteral("/bin/ovres.rcc"),
                                               QString::fromLatin1(build::kMajorMinor)),
              ResourceLibrary::LoadResult::Ok);
    m_dm = std::make_unique<TDM>(CommandLine{}, buildDir() + QStringLiteral("/bin"));
    // Both calls must answer the text "OK"; the database is created before it is opened.
    ASSERT_EQ(m_dm->connection().CreateDatabase(), QStringLiteral("OK"));
    ASSERT_EQ(m_dm->connection().Open(), QStringLiteral("OK"));
}

void DatabaseFixture::TearDown()
{
    // m_dm stays null when SetUp stopped before creating it, so Close is only called on a module
    // that was made.
    if (m_dm)
        m_dm->connection().Close();
}

QVariant DatabaseFixture::scalar(const QString& sql, const QVariantMap& params)
{
    db::Transaction transaction(database(), db::TransactionKind::ReadOnly);
    db::Query query(transaction, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.execute();
    // Gives the first column of the first row, or an invalid QVariant when the query returns no
    // row.
    return query.next() ? query.value(0) : QVariant();
}

void DatabaseFixture::exec(const QString& sql, const QVariantMap& params)
{
    db::Transaction transaction(database(), db::TransactionKind::ReadWrite);
    db::Query query(transaction, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.execute();
    transaction.commit();
}

int DatabaseFixture::newId()
{
    // gen_id with step 1 advances the generator and returns the new value; rdb$database has
    // exactly one row, so one id comes back per call.
    return scalar(QStringLiteral("select gen_id(GR_ID, 1) from rdb$database")).toInt();
}

int DatabaseFixture::addFirma(const QString& name, const QVariant& user, int del)
{
    const int id = newId();
    exec(QStringLiteral("insert into firmy (id, nazev, uziv, del) values (:id, :n, :u, :d)"),
         {{QStringLiteral("id"), id},
          {QStringLiteral("n"), name},
          {QStringLiteral("u"), user},
          {QStringLiteral("d"), del}});
    return id;
}

int DatabaseFixture::addFile(int firma, int agenda, const QString& name, int state)
{
    const int id = newId();
    // The year is fixed at 2026 and del at 0 for every file.
    exec(QStringLiteral(
             "insert into soubory (id, firma, nazev, typ, rok, stav, del) values (:id, :f, :n, :t, 2026, :s, 0)"),
         {{QStringLiteral("id"), id},
          {QStringLiteral("f"), firma},
          {QStringLiteral("n"), name},
          {QStringLiteral("t"), agenda},
          {QStringLiteral("s"), state}});
    return id;
}

int DatabaseFixture::addPerson(int file, int agenda, const QString& surname, const QString& firstName)
{
    const int id = newId();
    // Agenda 1 writes the person into p_eldp; every other agenda value writes into p_prodhl.
    exec(QStringLiteral("insert into %1 (id, soubor, prijmeni, jmeno) values (:id, :f, :p, :j)")
             .arg(agenda == 1 ? QStringLiteral("p_eldp") : QStringLiteral("p_prodhl")),
         {{QStringLiteral("id"), id},
          {QStringLiteral("f"), file},
          {QStringLiteral("p"), surname},
          {QStringLiteral("j"), firstName}});
    return id;
}

} // namespace orvina::test
