/*
 * Base fixture for the form tests of two agendas. It fixes the clock to one day, then adds an
 * organisation, a file of the agenda and one person with a few columns set. The constructor
 * argument picks the agenda: 1 uses the p_eldp table and its file name, any other value uses
 * p_prodhl. EldpFixture and ProdhlFixture only pass 1 and 2. file() builds the file object the
 * forms receive, and column() reads one value of the person back for checks.
 */
#pragma once
// An organisation, a file of an agenda and one person of it, with "today" fixed at 12.12.2026.
#include "FormsFixture.h"
#include "core/Clock.h"
#include "records/Soubor.h"

namespace orvina::test {

class AgendaFormFixture : public FormsFixture {
protected:
    explicit AgendaFormFixture(int agenda) : agenda(agenda) {}

    void SetUp() override
    {
        FormsFixture::SetUp();
        // The clock stays fixed for the whole test and is cleared in TearDown, so date logic
        // always sees the same morning.
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        firmaId = addFirma(QStringLiteral("Strojírny Vysočina"));
        fileId = addFile(firmaId, agenda, agenda == 1 ? QStringLiteral("ELDP 2026") : QStringLiteral("PRODHL 2026"));
        personId = addPerson(fileId, agenda, QStringLiteral("Dvořáková"), QStringLiteral("Marie"));
        // The extra person columns are set with plain SQL on the agenda's table, with modif set to
        // 1.
        exec(
            QStringLiteral("update %1 set rodcis = '8551011238', psc = '11000', modif = 1 where id = :id").arg(table()),
            {{QStringLiteral("id"), personId}});
    }
    void TearDown() override
    {
        // Cleared before the base teardown so no fixed time outlives the test.
        Clock::setFixed({});
        FormsFixture::TearDown();
    }

    QString table() const { return agenda == 1 ? QStringLiteral("p_eldp") : QStringLiteral("p_prodhl"); }

    // The file as the person list hands it over; a state other than 0 makes it read-only.
    TSoubor file(int state = 0, bool sber = false) const
    {
        // The row uses the fixture's ids, the agenda as TYP and rok as ROK. sber becomes 1 or 0.
        TSoubor soubor;
        soubor.LoadFromRow({{QStringLiteral("ID"), fileId},
                            {QStringLiteral("FIRMA"), firmaId},
                            {QStringLiteral("TYP"), agenda},
                            {QStringLiteral("ROK"), rok},
                            {QStringLiteral("STAV"), state},
                            {QStringLiteral("SBER"), sber ? 1 : 0}});
        return soubor;
    }
    // Reads one column of the person's row. The name is spliced into the SQL text, so it must be a
    // plain column name.
    QVariant column(const QString& name)
    {
        return scalar(QStringLiteral("select %1 from %2 where id = :id").arg(name, table()),
                      {{QStringLiteral("id"), personId}});
    }

    int agenda;
    // rok matches the year of the fixed clock and of the file name.
    int firmaId = 0, fileId = 0, personId = 0, rok = 2026;
};

class EldpFixture : public AgendaFormFixture {
protected:
    EldpFixture() : AgendaFormFixture(1) {}
};

class ProdhlFixture : public AgendaFormFixture {
protected:
    ProdhlFixture() : AgendaFormFixture(2) {}
};

} // namespace orvina::test
