// The gateway's check of the machine, apart from the start-up's other checks: it needs libcurl,
// which the programs that never reach the gateway (orvina-cli) do not load.
#include "datamodule/StartupChecks.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>

namespace orvina::StartupChecks {

bool browserTest()
{
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    if (!curl || !(curl->features & CURL_VERSION_SSL))
        return false;
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (!context)
        return false;
    const bool tls12 = SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) == 1;
    SSL_CTX_free(context);
    EVP_CIPHER* aes = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    EVP_MD* sha = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    const bool ok = tls12 && aes && sha;
    EVP_CIPHER_free(aes);
    EVP_MD_free(sha);
    return ok;
}

} // namespace orvina::StartupChecks
