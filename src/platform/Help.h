#pragma once
// Help topics and documents opened with the system's programs, for every window of the program.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace orvina {

// The pages of "help/" in the resource bundle that the windows open. A topic may carry an anchor
// ("setup.htm#Import") and, as the settings write it, a window name after ">" that the help
// window ignores ("datetime.htm>simple").
namespace help {
inline const QString kContents = QStringLiteral("index.htm");
inline const QString kChanges = QStringLiteral("zmeny.htm");
inline const QString kDatabase = QStringLiteral("databaze.htm");
inline const QString kSetup = QStringLiteral("setup.htm");
inline const QString kMainWindow = QStringLiteral("hlavni_okno.htm");
inline const QString kEldpForm = QStringLiteral("eldp_navod.htm");
inline const QString kProdhlForm = QStringLiteral("prihlaska_navod.htm");
inline const QString kDateTime = QStringLiteral("datetime.htm");
inline const QString kImportWizard = QStringLiteral("import_pruvodce.htm");
inline const QString kDbWizard = QStringLiteral("pripojeni_pruvodce.htm");
inline const QString kSending = QStringLiteral("odeslani.htm");
inline const QString kRejected = QStringLiteral("odmitnuti.htm");
inline const QString kPersons = QStringLiteral("pojistenci.htm");
inline const QString kEditors = QStringLiteral("organizace_soubory.htm");
inline const QString kPrinting = QStringLiteral("tisk.htm");
inline const QString kPortalList = QStringLiteral("prehled_podani.htm");

// Every topic above, for the check that the bundle holds them.
QStringList allTopics();
// The page of a topic: without the anchor and the window name; the contents for an empty topic.
QString pageOf(const QString& topic);
// The title of a bundled page (its <title>), the page name when it has none.
QString pageTitle(const QString& page);
// The bundled pages whose text (without the markup) holds every word of the query, in any case;
// every page for an empty query. The contents page first, then by title.
QStringList search(const QString& query);
} // namespace help

// Opens a topic in the help window; before the application installed it (the command line, tests
// that do not), nothing happens.
using HelpHandler = std::function<void(const QString& topic)>;
void setHelpHandler(HelpHandler handler);
void showHelp(const QString& topic);

// Opens a file or an address with the program the system has for it. When none opens it, the user
// is told so and, for a file, where it lies, so that it can be opened by hand. False then.
bool openWithSystem(const QUrl& url);
// Replaces the system's opener (tests; the default is QDesktopServices::openUrl).
using UrlOpener = std::function<bool(const QUrl& url)>;
void setUrlOpener(UrlOpener opener);

} // namespace orvina
