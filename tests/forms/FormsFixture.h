#pragma once
// A real embedded database made from the template, with the code lists of the schema.
#include "app/DataModule.h"
#include "common/TestSupport.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "forms/CodeLists.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"

#include <gtest/gtest.h>

namespace orvina::test {

class FormsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        TKelvora::instance().setProductKey(QStringLiteral("Orvina"));
        ASSERT_EQ(
            ResourceLibrary::instance().load(buildDir() + QStringLiteral("/bin/ovres.rcc"), QStringLiteral("7.0")),
            ResourceLibrary::LoadResult::Ok);
        m_dm = std::make_unique<TDM>(CommandLine{}, buildDir() + QStringLiteral("/bin"));
        ASSERT_EQ(m_dm->connection().CreateDatabase(), QStringLiteral("OK"));
        ASSERT_EQ(m_dm->connection().Open(), QStringLiteral("OK"));
        CodeListCache::instance().clear();
    }
    void TearDown() override
    {
        CodeListCache::instance().clear();
        m_dm->connection().Close();
    }

    db::Attachment& database() { return m_dm->connection().database(); }

    QVariant scalar(const QString& sql)
    {
        db::Transaction transaction(database(), db::TransactionKind::ReadOnly);
        db::Query query(transaction, sql);
        query.execute();
        return query.next() ? query.value(0) : QVariant();
    }

    void exec(const QString& sql)
    {
        db::Transaction transaction(database(), db::TransactionKind::ReadWrite);
        db::Query query(transaction, sql);
        query.execute();
        transaction.commit();
    }

    int addFirma(const QString& name, int user = 0)
    {
        const int id = scalar(QStringLiteral("select gen_id(GR_ID, 1) from rdb$database")).toInt();
        exec(QStringLiteral("insert into firmy (id, nazev, nazevorg, ico, uziv, del, poznamka) "
                            "values (%1, '%2', '%2 s.r.o.', '12345678', %3, 0, 'stará poznámka')")
                 .arg(id)
                 .arg(name)
                 .arg(user));
        return id;
    }

    std::unique_ptr<TDM> m_dm;
};

} // namespace orvina::test
