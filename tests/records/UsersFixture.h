#pragma once
// A fresh embedded database from the template, with helpers for users and organisations.
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "records/User.h"

#include <gtest/gtest.h>

namespace orvina::test {

class UsersFixture : public DatabaseFixture {
protected:
    void TearDown() override
    {
        TUser::setCurrent(nullptr);
        DatabaseFixture::TearDown();
    }

    // A stored user with a plain password given as stored (`pvs_passc` 0).
    int addUser(const QString& name, const QString& plainPassword = {})
    {
        const int id = scalar(QStringLiteral("select gen_id(GR_ID, 1) from rdb$database")).toInt();
        exec(QStringLiteral("insert into uziv (id, nazev, pvs_pass, pvs_passc, bezhesla) values (:id, :n, :p, 0, 1)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("n"), name}, {QStringLiteral("p"), plainPassword}});
        return id;
    }
};

} // namespace orvina::test
