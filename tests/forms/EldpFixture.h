#pragma once
// An organisation, an agenda-1 file and one person of it, with "today" fixed at 12.12.2026.
#include "FormsFixture.h"
#include "core/Clock.h"
#include "records/Soubor.h"

namespace orvina::test {

class EldpFixture : public FormsFixture {
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        firmaId = addFirma(QStringLiteral("Strojírny Vysočina"));
        fileId = addFile(firmaId, 1, QStringLiteral("ELDP 2026"));
        personId = addPerson(fileId, 1, QStringLiteral("Dvořáková"), QStringLiteral("Marie"));
        exec(QStringLiteral("update p_eldp set rodcis = '8551011234', psc = '11000', modif = 1 where id = :id"),
             {{QStringLiteral("id"), personId}});
    }
    void TearDown() override
    {
        Clock::setFixed({});
        FormsFixture::TearDown();
    }

    // The file as the person list hands it over; a state other than 0 makes it read-only.
    TSoubor file(int state = 0) const
    {
        TSoubor soubor;
        soubor.LoadFromRow({{QStringLiteral("ID"), fileId},
                            {QStringLiteral("FIRMA"), firmaId},
                            {QStringLiteral("TYP"), 1},
                            {QStringLiteral("ROK"), rok},
                            {QStringLiteral("STAV"), state}});
        return soubor;
    }
    QVariant column(const QString& name)
    {
        return scalar(QStringLiteral("select %1 from p_eldp where id = :id").arg(name),
                      {{QStringLiteral("id"), personId}});
    }

    int firmaId = 0, fileId = 0, personId = 0, rok = 2026;
};

} // namespace orvina::test
