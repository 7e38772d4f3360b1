/*
 * Runs the walk of a build on its own thread. run reads the file's person rows in id order inside
 * a read-only transaction and hands each row to the person routine. It records the count, the
 * current person and any error for the window to read after the thread ends. Stop and the
 * destructor end the walk between persons.
 */
#include "submission/GenerPodani.h"

#include "db/Fb.h"
#include "platform/ErrorReport.h"
#include "submission/PersonChecks.h"

#include <QElapsedTimer>

namespace orvina {

QString PersonDisplayName(const QVariantMap& row)
{
    // The columns are joined with single spaces as they are, so an empty title leaves a trailing
    // space.
    return PersonColumn(row, QStringLiteral("prijmeni")).toString() + QLatin1Char(' ') +
           PersonColumn(row, QStringLiteral("jmeno")).toString() + QLatin1Char(' ') +
           PersonColumn(row, QStringLiteral("titul")).toString();
}

TGenerPodani::TGenerPodani(db::Attachment& database, QString personTable, int fileId, PersonRoutine addPerson)
    : m_database(database), m_table(std::move(personTable)), m_fileId(fileId), m_addPerson(std::move(addPerson))
{
}

TGenerPodani::~TGenerPodani()
{
    // Stopping first and then waiting keeps the thread from outliving the members run uses.
    m_stop = true;
    wait();
}

void TGenerPodani::run()
{
    QElapsedTimer sinceReport;
    sinceReport.start();
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
        // In id order, so that the same file always gives the same document.
        db::Query query(transaction,
                        QStringLiteral("select * from %1 where soubor = :soubor order by id").arg(m_table));
        query.setParam(QStringLiteral("soubor"), m_fileId);
        query.execute();
        QVariantMap row;
        while (!m_stop && query.next()) {
            query.fillRow(row);
            m_current = row.value(QStringLiteral("ID")).toInt();
            // The first person is always reported; later ones only once kProgressIntervalMs has
            // passed since the last report.
            const bool report = m_count == 0 || sinceReport.elapsed() >= kProgressIntervalMs;
            if (report)
                emit personStarted(m_current, PersonDisplayName(row));
            m_addPerson(row);
            ++m_count;
            if (report) {
                emit progressed(m_count);
                sinceReport.restart();
            }
        }
        query.close();
        transaction.commit();
    } catch (const DocumentDataError& e) {
        // A DocumentDataError concerns the row being added, so m_current names the person the
        // window should open.
        m_failed = m_personFailed = true;
        m_error = e.message();
    } catch (const std::exception& e) {
        m_failed = true;
        m_error = orvina::errorText(e);
    }
    // Emitted after a failure or a stop as well, so the final count always reaches the window.
    emit progressed(m_count);
}

} // namespace orvina
