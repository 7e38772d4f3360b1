#include "datamodule/CryptoProviders.h"

#include <openssl/provider.h>

namespace orvina {

namespace {

// Unloaded at exit, before OpenSSL's own clean-up, which would otherwise leave the providers behind.
struct Providers {
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    Providers() = default;
    Providers(const Providers&) = delete;
    Providers& operator=(const Providers&) = delete;
    ~Providers()
    {
        if (standard)
            OSSL_PROVIDER_unload(standard);
        if (legacy)
            OSSL_PROVIDER_unload(legacy);
    }
};

} // namespace

bool loadCryptoProviders()
{
    static const Providers providers;
    return providers.legacy != nullptr || OSSL_PROVIDER_available(nullptr, "legacy");
}

} // namespace orvina
