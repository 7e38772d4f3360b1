#pragma once
// A fresh embedded database made from the template for each test, with small helpers to put
// organisations, files and persons into it.
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/Fb.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

namespace orvina::test {

class DatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TDM& dm() { return *m_dm; }
    db::Attachment& database() { return m_dm->connection().database(); }

    QVariant scalar(const QString& sql, const QVariantMap& params = {});
    void exec(const QString& sql, const QVariantMap& params = {});
    int newId(); // from GR_ID
    int addFirma(const QString& name, const QVariant& user = 0, int del = 0);
    // A file of the agenda with a name, the year 2026 and a state.
    int addFile(int firma, int agenda, const QString& name, int state = 0);
    int addPerson(int file, int agenda, const QString& surname, const QString& firstName = QStringLiteral("Jan"));

    std::unique_ptr<TDM> m_dm;
};

} // namespace orvina::test
