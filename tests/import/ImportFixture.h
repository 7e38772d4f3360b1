#pragma once
// A real embedded database with one organisation and helpers to make files and read imported rows.
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "core/Clock.h"
#include "records/Soubor.h"

#include <QList>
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
        Clock::setFixed({});
        DatabaseFixture::TearDown();
    }
    static void fixToday(const QDate& day) { Clock::setFixed(QDateTime(day, QTime(9, 0))); }

    static QString dbf(const QString& name) { return sourceDir() + QStringLiteral("/tests/fixtures/dbf/") + name; }
    static QString document(const QString& name)
    {
        return sourceDir() + QStringLiteral("/tests/fixtures/documents/") + name;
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

    std::unique_ptr<TSoubor> newFile(int agenda, int year = 2026)
    {
        auto file = std::make_unique<TSoubor>();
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
};

} // namespace orvina::test
