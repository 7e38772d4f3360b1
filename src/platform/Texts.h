#pragma once
// Texts of the platform layer that the user sees.
#include <QString>

namespace orvina::texts {

inline const QString kOpenFileFailed =
    QStringLiteral("Soubor se nepodařilo otevřít: v systému není nastaven program, který by jej zobrazil "
                   "(například internetový prohlížeč).\r\rSoubor je uložen zde:\r%1\r\rMůžete jej otevřít ručně.");
inline const QString kOpenUrlFailed =
    QStringLiteral("Adresu se nepodařilo otevřít: v systému není nastaven internetový prohlížeč.\r\rAdresa:\r%1");

// The help window.
inline const QString kHelpWindowCaption = QStringLiteral(" - nápověda");
inline const QString kHelpSearch = QStringLiteral("Hledat v nápovědě");
inline const QString kHelpNothingFound = QStringLiteral("Nic nenalezeno");

} // namespace orvina::texts
