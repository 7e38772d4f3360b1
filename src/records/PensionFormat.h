#pragma once
// The document format of a pension file: the agency's original one (RELDP with "reldp" sheets, no
// namespace) or its current one (ELDP09, namespaced "eldp09" sheets). Stored in soubory.eldpformat.
#include <QString>
#include <optional>

namespace orvina {

enum class PensionFormat { Reldp = 0, Eldp09 = 1 };

inline const QString kEldp09Namespace = QStringLiteral("http://schemas.cssz.cz/ELDP09");
// The document's limit of sheets.
inline constexpr int kEldp09MaxSheets = 1500;

// "reldp", "eldp09": the names of the command line and of --json.
QString PensionFormatName(PensionFormat format);
std::optional<PensionFormat> PensionFormatFromName(const QString& name); // any case
// The stored value; anything unknown is the original format.
PensionFormat PensionFormatFromColumn(int value);

class TDataCfgTree;

// What the agency's schema leaves open, kept as settings ("Settings\ELDP09") until its description
// says otherwise.
struct Eldp09Settings {
    static const QString kPath;
    QString tco;                                // empty: the organisation's district code
    QString sre = QStringLiteral("N");          // a period line's code when the line has none
    QString version = QStringLiteral("2009.1"); // of the root
    QString messageClass = QStringLiteral("CSSZ_RELDP");

    static Eldp09Settings Read(TDataCfgTree& tree);
    // The program's settings when the data module is there, else the defaults.
    static Eldp09Settings Current();
};

} // namespace orvina
