/*
 * A test fixture on top of the shared database fixture that fills real tables from column maps and
 * compares built documents with golden files. SetUp freezes the clock at kToday once the database
 * is up, and TearDown undoes that before the database goes. Rows go in through insert, with
 * addFirmaRow and addPerson adding a fresh id from newId. addFirmaRow and saveFile return the
 * stored records, and rows reads a file's person rows back in id order.
 */
#pragma once
// A real embedded database with the rows of the document builders' tests: organisations, files and
// persons from column maps, "today" fixed.
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "core/Clock.h"
#include "core/CodePage.h"
#include "db/Fb.h"
#include "records/Firma.h"
#include "records/Soubor.h"
#include "submission/DocumentData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace orvina::test {

// Compares a built document with its committed golden file; ORVINA_UPDATE_GOLDEN=1 rewrites the
// golden file instead. A missing golden file fails.
inline void expectGolden(const QString& name, const QString& text)
{
    const QString path = sourceDir() + QStringLiteral("/tests/fixtures/documents/") + name;
    // With the variable set, the golden file is written first and then still read and compared. An
    // updating run therefore passes, and it also shows that the file really was written.
    if (qEnvironmentVariableIsSet("ORVINA_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden file " << path.toStdString();
    EXPECT_EQ(file.readAll(), text.toUtf8()) << name.toStdString();
    // The generator sends the text in the ANSI code page.
    EXPECT_NO_THROW(toWin1250(text));
}

class DocumentFixture : public DatabaseFixture {
protected:
    const QDate kToday{2026, 3, 15};

    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // The clock is fixed only after the base SetUp and is reset before the base TearDown,
        // mirroring the setup order. The time is given without a zone, so it is local time.
        Clock::setFixed(QDateTime(kToday, QTime(10, 0)));
    }
    void TearDown() override
    {
        Clock::setFixed({});
        DatabaseFixture::TearDown();
    }

    // Builds a named-parameter insert from the map keys. QVariantMap iterates in key order, so
    // both loops visit the columns in the same order and each ":name" gets its own value. Each
    // call commits its own transaction.
    void insert(const QString& table, const QVariantMap& values)
    {
        QStringList names, params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            names << it.key();
            params << QLatin1Char(':') + it.key();
        }
        db::Transaction transaction(database(), db::TransactionKind::ReadWrite);
        db::Query query(transaction, QStringLiteral("insert into %1 (%2) values (%3)")
                                         .arg(table, names.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
        for (auto it = values.begin(); it != values.end(); ++it)
            query.setParam(it.key(), it.value());
        query.execute();
        transaction.commit();
    }

    std::unique_ptr<TFirma> addFirmaRow(const QVariantMap& columns)
    {
        const int id = newId();
        // id and del are merged last, so they replace any values given for them in columns.
        insert(QStringLiteral("firmy"), documents::merged(columns, documents::cols({{"id", id}, {"del", 0}})));
        return TFirma::FindFirma(id, database());
    }

    std::unique_ptr<TSoubor> saveFile(const TFirma& firma, int agenda, bool sber = false,
                                      PensionFormat format = PensionFormat::Reldp)
    {
        auto file = std::make_unique<TSoubor>();
        file->firma = firma.id;
        file->typ = agenda;
        file->sber = sber;
        file->format = format;
        file->SetNazev(QStringLiteral("soubor"));
        file->SetRok(2026);
        file->Save(QString(), database());
        return file;
    }

    void addPerson(const TSoubor& file, const QVariantMap& columns)
    {
        // Agenda 1 stores persons in p_eldp and any other agenda in p_prodhl; rows reads from the
        // same table choice.
        insert(file.typ == 1 ? QStringLiteral("p_eldp") : QStringLiteral("p_prodhl"),
               documents::merged(columns, documents::cols({{"id", newId()}, {"soubor", file.id}})));
    }

    QList<QVariantMap> rows(const TSoubor& file)
    {
        db::Transaction transaction(database(), db::TransactionKind::ReadOnly);
        // The rows are ordered by id, so repeated reads return them in the same order.
        db::Query query(transaction, QStringLiteral("select * from %1 where soubor = :f order by id")
                                         .arg(file.typ == 1 ? QStringLiteral("p_eldp") : QStringLiteral("p_prodhl")));
        query.setParam(QStringLiteral("f"), file.id);
        query.execute();
        QList<QVariantMap> result;
        while (query.next())
            result << query.row();
        return result;
    }
};

} // namespace orvina::test
