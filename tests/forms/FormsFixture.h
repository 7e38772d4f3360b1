#pragma once
// A real embedded database made from the template, with the code lists of the schema.
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "forms/CodeLists.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"

#include <gtest/gtest.h>

namespace orvina::test {

class FormsFixture : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        CodeListCache::instance().clear();
    }
    void TearDown() override
    {
        CodeListCache::instance().clear();
        DatabaseFixture::TearDown();
    }

    // An organisation with the names, number and note the editors show.
    int addFirma(const QString& name, int user = 0)
    {
        const int id = scalar(QStringLiteral("select gen_id(GR_ID, 1) from rdb$database")).toInt();
        exec(QStringLiteral("insert into firmy (id, nazev, nazevorg, ico, uziv, del, poznamka) "
                            "values (%1, '%2', '%2 s.r.o.', '12345679', %3, 0, 'stará poznámka')")
                 .arg(id)
                 .arg(name)
                 .arg(user));
        return id;
    }
};

} // namespace orvina::test
