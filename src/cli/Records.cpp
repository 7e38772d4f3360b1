/*
 * Turns organisation and file records into key–value maps for verb output and loads them by id
 * under the session's access rule. An organisation is returned only when it exists and, for a
 * non-administrator, when its uziv equals the session's user id; a file is returned only when its
 * organisation passes the same check. Signing thumbprints are checked against the signing stores
 * that the data module's switches list.
 */
#include "cli/Records.h"

#include "cli/CliErrors.h"
#include "cli/Session.h"
#include "cli/Texts.h"
#include "datamodule/DataModule.h"
#include "records/RecordLookup.h"
#include "records/Soubor.h"
#include "submission/Certificates.h"

namespace orvina::cli {

// The keys are the record's field names, so output names follow the database fields.
QVariantMap firmaValues(const TFirma& firma)
{
    return {{QStringLiteral("id"), firma.id},
            {QStringLiteral("nazev"), firma.nazev},
            {QStringLiteral("nazevorg"), firma.nazevorg},
            {QStringLiteral("ulice"), firma.ulice},
            {QStringLiteral("cislo"), firma.cislo},
            {QStringLiteral("obec"), firma.obec},
            {QStringLiteral("psc"), firma.psc},
            {QStringLiteral("ico"), firma.ico},
            {QStringLiteral("vs"), firma.vs},
            {QStringLiteral("vs_jes"), firma.vs_jes},
            {QStringLiteral("certifikat"), firma.certifikat},
            {QStringLiteral("uziv"), firma.uziv},
            {QStringLiteral("stat"), firma.stat},
            {QStringLiteral("statico"), firma.statico},
            {QStringLiteral("ossz"), firma.ossz},
            {QStringLiteral("okres"), firma.okres}};
}

// A missing correlation id or send time becomes a null value rather than an empty string or an
// invalid date, and sber is written as 1 or 0.
QVariantMap souborValues(const TSoubor& soubor)
{
    return {{QStringLiteral("id"), soubor.id},
            {QStringLiteral("firma"), soubor.firma},
            {QStringLiteral("nazev"), soubor.nazev()},
            {QStringLiteral("typ"), soubor.typ},
            {QStringLiteral("rok"), soubor.rok()},
            {QStringLiteral("sber"), soubor.sber ? 1 : 0},
            {QStringLiteral("stav"), soubor.stav()},
            {QStringLiteral("corrid"), soubor.corrid.isEmpty() ? QVariant() : QVariant(soubor.corrid)},
            {QStringLiteral("odeslano"), soubor.odeslano.isValid() ? QVariant(soubor.odeslano) : QVariant()}};
}

bool SendingInterrupted(const TSoubor& soubor)
{
    // Both conditions are needed: state 2 with a correlation id, or any other state without one,
    // is not an interrupted sending.
    return soubor.stav() == 2 && soubor.corrid.isEmpty();
}

std::unique_ptr<TFirma> loadFirma(Session& session, int id)
{
    auto firma = TFirma::FindFirma(id, session.database());
    // A missing id is reported before ownership is checked, so an unknown id never yields the
    // not-yours message.
    if (!firma)
        throw Failure(texts::kNoFirma.arg(id));
    if (!session.isAdministrator() && firma->uziv != session.userId())
        throw Failure(texts::kNotYours.arg(id));
    return firma;
}

std::unique_ptr<TSoubor> loadSoubor(Session& session, int id)
{
    auto soubor = records::FindSoubor(id, session.database());
    if (!soubor)
        throw Failure(texts::kNoFile.arg(id));
    // The organisation is loaded only for its checks; a file of another user's organisation
    // therefore fails with the organisation's id in the message.
    loadFirma(session, soubor->firma);
    return soubor;
}

void requireSigningCertificate(Session& session, const QString& thumbprint)
{
    // The thumbprint is trimmed both for the emptiness test and for the lookup, while the message
    // shows it as given.
    if (!thumbprint.trimmed().isEmpty() && !FindCertificate(thumbprint.trimmed(), session.dm().switches().signStores))
        throw Failure(texts::kNoCertificate.arg(thumbprint));
}

} // namespace orvina::cli
