// The windows of the update check and the information feed, with their screenshots.
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "core/CodePage.h"
#include "internet/DirectStore.h"
#include "internet/StaticHttpsServer.h"
#include "internet/ui/FormDirect.h"
#include "internet/ui/FormNewVer.h"
#include "internet/ui/FormWeb.h"
#include "internet/ui/UpdateCheck.h"
#include "platform/ScriptedInteraction.h"

#include <QCryptographicHash>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

namespace orvina::internet {
namespace {

// Shows the window and runs pending events once, so it is laid out and painted before grab()
// captures it. A failed save is recorded as a failure, but the test goes on.
void screenshot(QWidget& window, const QString& name)
{
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.grab().save(test::screenshotDir() + QLatin1Char('/') + name));
}

// While an instance lives, each URL handed to setUrlOpener's callback is recorded in links instead
// of being opened. The destructor clears the callback, so no later call reaches the captured this
// after the guard is gone.
class OpenedLinks {
public:
    OpenedLinks()
    {
        setUrlOpener([this](const QUrl& url) { links.append(url.toString()); });
    }
    ~OpenedLinks() { setUrlOpener(nullptr); }
    QStringList links;
};

TEST(NewVersionWindowTest, OffersTheChoicesAndOpensOnlyWebLinks)
{
    OpenedLinks opened;
    ReleaseNotes notes;
    notes.html = QStringLiteral("<h3>Novinky verze 7.9</h3><ul><li>Nové tiskopisy ELDP 2027</li>"
                                "<li>Rychlejší odesílání</li></ul><p><a href=\"https://www.kelvora.cz/\">Web</a> "
                                "<a href=\"file:///etc/passwd\">soubor</a></p>");
    // With the fourth argument true, the offer preselects Install. The serverOffer below passes
    // false and gets Download instead.
    TFormNewVer offer(QStringLiteral("7.9.0"), 31457280, notes, true, nullptr);
    EXPECT_EQ(offer.choice(), TFormNewVer::Choice::Install);
    screenshot(offer, QStringLiteral("new_version.png"));
    // The clicks are emitted straight on anchorClicked. Only two entries reach the opener: the
    // https link unchanged and the mailto link without its query. The file: link is dropped.
    emit offer.notesView()->anchorClicked(QUrl(QStringLiteral("https://www.kelvora.cz/")));
    emit offer.notesView()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    emit offer.notesView()->anchorClicked(QUrl(QStringLiteral("mailto:podpora@kelvora.cz?attach=/etc/passwd")));
    EXPECT_EQ(opened.links,
              (QStringList{QStringLiteral("https://www.kelvora.cz/"), QStringLiteral("mailto:podpora@kelvora.cz")}));

    // A server database cannot be restored around a reinstall: only the download is offered.
    TFormNewVer serverOffer(QStringLiteral("7.9.0"), 10, ReleaseNotes{}, false, nullptr);
    EXPECT_EQ(serverOffer.choice(), TFormNewVer::Choice::Download);
    // Empty ReleaseNotes put a fixed fallback sentence into the notes view instead of leaving it
    // blank.
    EXPECT_TRUE(serverOffer.notesView()->toPlainText().contains(QStringLiteral("Podrobné informace nejsou dostupné.")));
}

TEST(DownloadWindowTest, ShowsTheProgressOfAVerifiedDownload)
{
    test::StaticHttpsServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    const QByteArray package(2 * 1024 * 1024, 'p');
    server.put(QStringLiteral("orvina.deb"), package);
    // The size and the SHA-256 digest are taken from the very bytes the server returns, so a
    // download checked against both must match. The fourth field stays empty.
    TVersionInfo info{QStringLiteral("7.9.0"),
                      server.url(QStringLiteral("orvina.deb")),
                      package.size(),
                      {},
                      QCryptographicHash::hash(package, QCryptographicHash::Sha256)};
    WebSettings web;
    web.caFile = server.caFile();
    QTemporaryDir folder;
    TDownload download(info, web, folder.path());
    TFormWeb window(info.Version, info.Size, nullptr);
    // run() returns only when the download has ended. On failure, the outcome's message for the
    // same info is printed.
    const DownloadOutcome outcome = window.run(download);
    EXPECT_TRUE(outcome.ok()) << outcome.message(info).toStdString();
    // After completion, progress is set back to two thirds so the screenshot shows a part-filled
    // bar: 2097152 * 2 / 3 = 1398101 bytes, by integer division.
    window.setReceived(info.Size * 2 / 3);
    screenshot(window, QStringLiteral("download.png"));
}

class DirectWindowTest : public test::DatabaseFixture {};

TEST_F(DirectWindowTest, TreeFromTheStoredFeedOpensOnlyWebAndMailLinks)
{
    OpenedLinks opened;
    ScopedScriptedInteraction script;
    // The feed is stored as Windows-1250 text with CRLF lines. Indented SI= lines become children
    // of the I= line above them. The ASSERT needs storeFeedIfChanged to report that it stored
    // something.
    ASSERT_TRUE(storeFeedIfChanged(
        dm().cfg(),
        toWin1250(QStringLiteral("I=-TNové tiskopisy ELDP 2027|-D2026-12-01|-I0|-Uhttps://www.kelvora.cz/eldp\r\n"
                                 "  SI=-TPokyny k vyplnění|-D2026-12-02|-I1|-Uhttps://www.kelvora.cz/pokyny\r\n"
                                 "  SI=-TNapište nám|-I5|-Umailto:podpora@kelvora.cz?attach=~/.ssh/id_rsa\r\n"
                                 "I=-TSdílená složka|-D2026-11-20|-I3|-Ufile:///srv/share/setup.sh\r\n"))));
    TFormDirect::Hooks hooks;
    // The window's own link hook appends to the same list as the global opener, so one expectation
    // covers both paths.
    hooks.openLink = [&opened](const QUrl& url) { opened.links.append(url.toString()); };
    TFormDirect window(dm(), hooks, nullptr);
    QTreeWidget* tree = window.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());
    EXPECT_EQ(window.statusLink(), QStringLiteral("https://www.kelvora.cz/eldp"));
    screenshot(window, QStringLiteral("direct.png"));

    // The second child carries a mailto link with a query, and the second top-level item a file:
    // link. Only the mailto link arrives, without its query.
    window.openItem(tree->topLevelItem(0)->child(1));
    window.openItem(tree->topLevelItem(1));
    EXPECT_EQ(opened.links, QStringList{QStringLiteral("mailto:podpora@kelvora.cz")});

    // Ctrl+S then Ctrl+O gives the same tree.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("orvina.dir"));
    const QList<TDirectItem> before = window.treeItems();
    // The scripted interaction answers the next file dialog with this path, so Ctrl+S writes there
    // without a real dialog. The same holds for Ctrl+O below.
    script.pushFile(file);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    // An empty load clears the tree, so an equal tree after Ctrl+O can only have come from the
    // saved file.
    window.loadTree({});
    script.pushFile(file);
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(window.treeItems(), before);
}

} // namespace
} // namespace orvina::internet
