// The version file from the maker's server. Whatever it holds, a usable answer names an https
// package with a size and a whole SHA-256, and a file name that stays in its folder.
#include "FuzzInput.h"
#include "internet/VersionFile.h"

#include <cstdlib>

using namespace orvina::internet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const VersionFileResult result = parseVersionFile(orvina::fuzz::bytes(data, size), QStringLiteral("Orvina"));
    if (!result.ok())
        return 0;
    const TVersionInfo& info = *result.info;
    if (!isSecureUrl(info.URL) || info.Size <= 0 || info.SHA256.size() != 32)
        abort();
    const QString name = packageFileName(info.URL);
    if (name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1Char('.')))
        abort();
    return 0;
}
