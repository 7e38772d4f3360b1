/*
 * Gives each import test a real embedded database, a fixed clock and helpers that make an
 * organisation and a file, resolve fixture paths and read back the rows an import stored. newFile
 * creates the organisation on first use and keeps its id in m_firma, so every later file of the
 * test shares it; a test that needs the golden organisation sets m_firma itself before any file is
 * made. rows picks the table from the file's agenda. TearDown clears the fixed clock before the
 * database is torn down.
 */
#pragma once
// A real embedded database with one organisation and helpers to make files and read imported rows.
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "core/Clock.h"
#include "records/Soubor.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

namespace orvina::test {

inline QString S(const char* text)
{
    return QString::fromUtf8(text);
}

class ImportFixture : public DatabaseFixture {
protected:
    void TearDown() override
    {
        // Clearing the fixed clock keeps one test's date from leaking into the next test.
        Clock::setFixed({});
        DatabaseFixture::TearDown();
    }
    // The day is fixed at nine in the morning, so anything derived from today gets the same date
    // and time on every run.
    static void fixToday(const QDate& day) { Clock::setFixed(QDateTime(day, QTime(9, 0))); }

    static QString dbf(const QString& name) { return sourceDir() + QStringLiteral("/tests/fixtures/dbf/") + name; }
    static QString document(const QString& name)
    {
        return sourceDir() + QStringLiteral("/tests/fixtures/documents/") + name;
    }
    // The text of a committed document.
    static QString golden(const char* name)
    {
        QFile file(document(QString::fromUtf8(name)));
        // A missing document shows as a failed expectation and yields empty text, so the test goes
        // on and fails at its comparison.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return QString::fromUtf8(file.readAll());
    }
    // A document of the test's own in its temporary folder.
    QString write(const QString& name, const QString& text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // Truncate makes a second write under the same name replace the earlier text instead of
        // leaving a longer old tail.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return path;
    }

    // An organisation with the identification of the golden documents.
    int addOrganisation(const QString& ico = QStringLiteral("12345678"),
                        const QString& vs = QStringLiteral("1234567890"))
    {
        const int id = addFirma(QStringLiteral("Kovo"));
        exec(QStringLiteral("update firmy set ico = :i, vs = :v where id = :id"),
             {{QStringLiteral("i"), ico}, {QStringLiteral("v"), vs}, {QStringLiteral("id"), id}});
        return id;
    }

    // The organisation of the golden documents, with its address and district.
    int addGoldenOrganisation()
    {
        const int id = addOrganisation();
        exec(S("update firmy set nazevorg = :n, ulice = :u, cislo = :c, obec = :o, psc = :p, okres = '661' "
               "where id = :id"),
             {{S("n"), S("Kovo & syn <Hradec>, s.r.o.")},
              {S("u"), S("Průmyslová")},
              {S("c"), S("1520/5")},
              {S("o"), S("Hradec Králové")},
              {S("p"), S("500 02")},
              {S("id"), id}});
        return id;
    }

    std::unique_ptr<TSoubor> newFile(int agenda, int year = 2026)
    {
        auto file = std::make_unique<TSoubor>();
        // The organisation is created only on the first call and its id is then reused, so all
        // files of one test belong to one organisation.
        file->firma = m_firma ? m_firma : (m_firma = addOrganisation());
        file->typ = agenda;
        file->SetNazev(QStringLiteral("import"));
        file->SetRok(year);
        file->Save(QString(), database());
        return file;
    }

    QList<QVariantMap> rows(const TSoubor& file)
    {
        db::Transaction transaction(database(), db::TransactionKind::ReadOnly);
        // Pension files (agenda 1) are read from p_eldp and any other agenda from p_prodhl;
        // ordering by cisprac, then id, gives tests a stable index for each row.
        db::Query query(transaction, QStringLiteral("select * from %1 where soubor = :f order by cisprac, id")
                                         .arg(file.typ == 1 ? QStringLiteral("p_eldp") : QStringLiteral("p_prodhl")));
        query.setParam(QStringLiteral("f"), file.id);
        query.execute();
        QList<QVariantMap> result;
        while (query.next())
            result << query.row();
        return result;
    }

    int m_firma = 0;
    QTemporaryDir m_dir;
};

} // namespace orvina::test
