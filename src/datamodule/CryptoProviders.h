#pragma once

namespace orvina {

// Loads OpenSSL's legacy provider (RC4) beside the default one (3DES), once for the process; true
// when the legacy provider is available.
bool loadCryptoProviders();

} // namespace orvina
