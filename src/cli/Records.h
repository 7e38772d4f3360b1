#pragma once
// The records as the verbs print them, and the lookups that keep a user to their own organisations.
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace orvina {
class TFirma;
class TSoubor;
} // namespace orvina

namespace orvina::cli {

class Session;

QVariantMap firmaValues(const TFirma& firma);
QVariantMap souborValues(const TSoubor& soubor);
// A sending that broke off between the post and the portal's acknowledgement: the file stays claimed
// without a correlation id, and its submission may have arrived.
bool SendingInterrupted(const TSoubor& soubor);

// The organisation or file with that id as the logged-in user may see it; Failure otherwise.
std::unique_ptr<TFirma> loadFirma(Session& session, int id);
std::unique_ptr<TSoubor> loadSoubor(Session& session, int id);
// A signing certificate given by its thumbprint must be in the signing stores, as the windows offer
// only those; an empty thumbprint (none) passes.
void requireSigningCertificate(Session& session, const QString& thumbprint);
// Builds the file's submission when needed (a read-only file keeps the stored one); Failure when
// nothing could be stored. The signing key's passphrase as given, none when not given.
void ensureStoredSubmission(Session& session, TSoubor& file, const TFirma& firma,
                            const std::optional<QString>& passphrase);

} // namespace orvina::cli
