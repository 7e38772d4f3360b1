#pragma once
// A fresh embedded database from the template, with helpers for users and organisations.
#include "app/CfgTree.h"
#include "app/DataModule.h"
#include "common/TestSupport.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "records/User.h"

#include <gtest/gtest.h>

namespace orvina::test {

class UsersFixture : public ::testing::Test {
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
    }
    void TearDown() override
    {
        TUser::setCurrent(nullptr);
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

    void exec(const QString& sql, const QVariantMap& params = {})
    {
        db::Transaction transaction(database(), db::TransactionKind::ReadWrite);
        db::Query query(transaction, sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            query.setParam(it.key(), it.value());
        query.execute();
        transaction.commit();
    }

    int addFirma(const QString& name, const QVariant& user = {}, int del = 0)
    {
        const int id = scalar(QStringLiteral("select gen_id(GR_ID, 1) from rdb$database")).toInt();
        exec(QStringLiteral("insert into firmy (id, nazev, uziv, del) values (:id, :n, :u, :d)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("n"), name},
              {QStringLiteral("u"), user},
              {QStringLiteral("d"), del}});
        return id;
    }

    // A stored user with a plain password given as stored (`pvs_passc` 0).
    int addUser(const QString& name, const QString& plainPassword = {})
    {
        const int id = scalar(QStringLiteral("select gen_id(GR_ID, 1) from rdb$database")).toInt();
        exec(QStringLiteral("insert into uziv (id, nazev, pvs_pass, pvs_passc, bezhesla) values (:id, :n, :p, 0, 1)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("n"), name}, {QStringLiteral("p"), plainPassword}});
        return id;
    }

    std::unique_ptr<TDM> m_dm;
};

} // namespace orvina::test
