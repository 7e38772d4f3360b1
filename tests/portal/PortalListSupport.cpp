/*
 * Prepares the shared state of the portal list tests in two independent places. The gateway
 * simulator gets five submissions of one sender through its control endpoint, and the database
 * gets a user, two organisations and local files. Only the correlation id strings tie the two
 * together. SetUp runs the database fixture first, then starts the simulator, preloads it and
 * fills the tables, and keeps the returned ids for the tests to compare against.
 */
#include "portal/PortalListSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <curl/curl.h>

namespace orvina::test {

bool preloadFiveSubmissions(const GatewaySimulator& sim)
{
    // Builds one preloaded submission; daysAgo places it back from today, and only the portal-only
    // one passes a scenario ("dacks=2,poll=0").
    const auto item = [](const QString& corrid, const char* result, int daysAgo, const char* scenario = "") {
        return QJsonObject{{QStringLiteral("correlationId"), corrid},
                           {QStringLiteral("result"), QLatin1String(result)},
                           {QStringLiteral("daysAgo"), daysAgo},
                           {QStringLiteral("scenario"), QLatin1String(scenario)}};
    };
    // All five are sent under kListSender in one class, the one that the list queries of the tests
    // ask for.
    const QJsonObject request{
        {QStringLiteral("sender"), kListSender},
        {QStringLiteral("class"), QStringLiteral("CSSZ_RELDP")},
        {QStringLiteral("submissions"), QJsonArray{item(kCorrAccepted, "accept", 5), item(kCorrRejected, "business", 4),
                                                   item(kCorrForeign, "accept", 3), item(kCorrDeletedFile, "accept", 2),
                                                   item(kCorrPortalOnly, "accept", 1, "dacks=2,poll=0")}}};
    const HttpAnswer answer = sim.post(sim.baseUrl() + QStringLiteral("/control/preload"),
                                       QJsonDocument(request).toJson(QJsonDocument::Compact));
    // A transport success alone is not enough: the control call must also answer 200, or the SetUp
    // assertion stops the test.
    return answer.curlCode == CURLE_OK && answer.status == 200;
}

// The statement runner and the id source come in as functions, so any fixture can fill the
// database. Every id comes from newId except the user's, which is fixed at 7.
ListDatabase fillListDatabase(const ExecStatement& exec, const std::function<int()>& newId)
{
    ListDatabase ids;
    ids.user = 7;
    // The user's pvs_uid is the same sender the simulator was preloaded for, which links the
    // portal list to this user.
    exec(QStringLiteral("insert into uziv (id, nazev, pvs_uid, bezhesla) values (:id, 'Mzdová účetní', :uid, 1)"),
         {{QStringLiteral("id"), ids.user}, {QStringLiteral("uid"), kListSender}});
    // Every organisation gets the same variable symbol, 29510001, which is the one the list
    // queries use.
    const auto firma = [&](const QString& name, int user) {
        const int id = newId();
        exec(QStringLiteral("insert into firmy (id, nazev, uziv, vs, del) values (:id, :n, :u, '29510001', 0)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("n"), name}, {QStringLiteral("u"), user}});
        return id;
    };
    // Every file gets type 1 and year 2026; only its organisation, name, state, correlation id and
    // deleted flag differ.
    const auto file = [&](int firmaId, const QString& name, const QString& corrid, int state, int del) {
        const int id = newId();
        exec(QStringLiteral("insert into soubory (id, firma, nazev, typ, rok, stav, corrid, del) values "
                            "(:id, :f, :n, 1, 2026, :s, :c, :d)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("f"), firmaId},
              {QStringLiteral("n"), name},
              {QStringLiteral("s"), state},
              {QStringLiteral("c"), corrid},
              {QStringLiteral("d"), del}});
        return id;
    };
    ids.firma = firma(QStringLiteral("Pekárna Zlatý klas s.r.o."), ids.user);
    // The owner 0 is not the test user, so this organisation belongs to someone else.
    ids.foreignFirma = firma(QStringLiteral("Cizí strojírny a.s."), 0);
    ids.acceptedFile = file(ids.firma, QStringLiteral("ELDP 2025 leden"), kCorrAccepted, 4, 0);
    ids.rejectedFile = file(ids.firma, QStringLiteral("ELDP 2025 opravy"), kCorrRejected, 5, 0);
    // The ids of the foreign and the deleted file are not kept, because the tests only expect
    // those files to stay unmatched (fileId 0). kCorrPortalOnly gets no file at all.
    file(ids.foreignFirma, QStringLiteral("ELDP cizí"), kCorrForeign, 4, 0);
    // del = 1 marks this file as deleted.
    file(ids.firma, QStringLiteral("ELDP smazaný"), kCorrDeletedFile, 4, 1);
    // Only the rejected file gets a submissions row; its response code 51105 is what the list test
    // expects as that item's responseCode.
    exec(QStringLiteral("insert into submissions (soubor, response_code) values (:s, 51105)"),
         {{QStringLiteral("s"), ids.rejectedFile}});
    return ids;
}

void PortalListFixture::SetUp()
{
    DatabaseFixture::SetUp();
    QString error;
    // An ASSERT inside SetUp only returns from SetUp, so derived fixtures must check
    // HasFatalFailure before they use the simulator.
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    ASSERT_TRUE(preloadFiveSubmissions(sim));
    // The lambdas adapt the fixture's exec and newId members to the std::function parameters.
    ids = fillListDatabase([this](const QString& sql, const QVariantMap& p) { exec(sql, p); },
                           [this] { return newId(); });
}

} // namespace orvina::test
