#pragma once
// The update check and the information feed as the windows run them: awaited with a status box
// when the user asked, in the background from the scheduler.
#include "internet/VersionFile.h"

#include <QString>
#include <functional>

class QUrl;
class QWidget;

namespace orvina {
class TDM;
}

namespace orvina::internet {

// The desktop's handler for an address (a web page, an e-mail); tests record instead.
using UrlOpener = std::function<void(const QUrl&)>;
void setUrlOpener(UrlOpener opener);
void openUrl(const QUrl& url);

// "Kontrola aktualizace". True when the package installer ran successfully: the program ends.
bool CheckForUpdateInteractive(TDM& dm, QWidget* parent);
// The offer of received version information; silent shows nothing but the offer itself.
bool RunOffer(TDM& dm, const VersionFileResult& parsed, bool silent, QWidget* parent);
// The feed fetched with a status box; true when new data was stored. Errors are shown unless quiet.
bool FetchDirectInteractive(TDM& dm, bool quiet, QWidget* parent);

// The scheduler's checks. `found` is called from the worker when version information arrived;
// `newData` on the main thread when a changed feed was stored.
void StartBackgroundVersionCheck(TDM& dm, std::function<void()> found);
void StartBackgroundFeed(TDM& dm, std::function<void()> newData);

} // namespace orvina::internet
