// The manual in the bundle: every page the program names is there, its links lead somewhere, the
// help window finds pages by their words, and what cannot be opened is said.
#include "platform/Help.h"
#include "app/ui/HelpWindow.h"
#include "common/TestSupport.h"
#include "platform/ResourceLibrary.h"
#include "platform/ScriptedInteraction.h"

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace orvina;

namespace {

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString bundle = test::buildDir() + QStringLiteral("/bin/ovres.rcc");
        ASSERT_EQ(ResourceLibrary::instance().load(bundle, ResourceLibrary::versionOfBundle(bundle)),
                  ResourceLibrary::LoadResult::Ok);
    }
    static bool bundled(const QString& page) { return !ResourceLibrary::instance().helpPage(page).isEmpty(); }
};

// Every page name written in the sources and resources ("x.htm" in quotes, a topic with an anchor or
// a window name, a link of a page) is a page of the bundle.
TEST_F(HelpTest, EveryTopicReferredToIsInTheBundle)
{
    for (const QString& topic : help::allTopics())
        EXPECT_TRUE(bundled(help::pageOf(topic))) << topic.toStdString();

    const QRegularExpression quoted(QStringLiteral(R"((?:"|href=")([A-Za-z0-9_]+\.htm)(?:[#>"]))"));
    QSet<QString> referred;
    for (const char* folder : {"src", "resources"}) {
        QDirIterator it(test::sourceDir() + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.htm"),
                         QStringLiteral("*.html"), QStringLiteral("*.tsv")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = quoted.globalMatch(text); match.hasNext();) {
                const QString page = match.next().captured(1);
                referred.insert(page);
                EXPECT_TRUE(bundled(page)) << page.toStdString() << " in " << it.filePath().toStdString();
            }
        }
    }
    // The scan sees the pages the windows open, so that it would see a missing one.
    for (const QString& page : {help::kEldpForm, help::kProdhlForm, help::kDateTime, help::kSetup})
        EXPECT_TRUE(referred.contains(page)) << page.toStdString();
    // And every bundled page is reachable from the contents.
    const QString contents = QString::fromUtf8(ResourceLibrary::instance().helpPage(help::kContents));
    for (const QString& page : ResourceLibrary::instance().helpPages())
        if (page != help::kContents)
            EXPECT_TRUE(contents.contains(QStringLiteral("href=\"%1\"").arg(page))) << page.toStdString();
}

TEST_F(HelpTest, TopicsWithAnchorsAndWindowNamesOpenTheirPage)
{
    const struct {
        const char *topic, *page;
    } cases[] = {
        {"", "index.htm"},
        {"datetime.htm>simple", "datetime.htm"},
        {"setup.htm#Import", "setup.htm"},
        {"nic_takoveho.htm", "index.htm"}, // an unknown page shows the contents
    };
    HelpWindow window;
    for (const auto& c : cases) {
        window.showTopic(QString::fromLatin1(c.topic));
        EXPECT_EQ(window.currentPage(), QString::fromLatin1(c.page)) << c.topic;
    }
}

TEST_F(HelpTest, SearchFindsPagesByTheWordsOfTheirText)
{
    const struct {
        const char* query;
        QStringList holds;
        QStringList lacks;
    } cases[] = {
        {"překrývají", {help::kEldpForm}, {help::kProdhlForm, help::kContents}},
        {"PŘEKRÝVAJÍ", {help::kEldpForm}, {}},                                     // any case
        {"kalendář mezerník", {help::kEldpForm, help::kDateTime}, {help::kSetup}}, // every word
        {"title", {}, {help::kEldpForm}},                                          // markup is not text
        {"", {help::kContents, help::kEldpForm, help::kSetup}, {}},
    };
    for (const auto& c : cases) {
        const QStringList found = help::search(QString::fromUtf8(c.query));
        for (const QString& page : c.holds)
            EXPECT_TRUE(found.contains(page)) << c.query << ": " << page.toStdString();
        for (const QString& page : c.lacks)
            EXPECT_FALSE(found.contains(page)) << c.query << ": " << page.toStdString();
    }
    EXPECT_TRUE(help::search(QStringLiteral("slovo-které-nikde-není")).isEmpty());

    // The window's search field filters its list of pages; a page of the list opens on a click.
    HelpWindow window;
    window.EditSearch->setText(QStringLiteral("korelační"));
    QStringList listed;
    for (int row = 0; row < window.ListPages->count(); ++row)
        listed << window.ListPages->item(row)->data(Qt::UserRole).toString();
    EXPECT_TRUE(listed.contains(QStringLiteral("organizace_soubory.htm")))
        << listed.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(listed.contains(help::kDateTime));
    ASSERT_GT(window.ListPages->count(), 0);
    emit window.ListPages->itemClicked(window.ListPages->item(0));
    EXPECT_EQ(window.currentPage(), listed.first());
    window.EditSearch->setText(QStringLiteral("slovo-které-nikde-není"));
    ASSERT_EQ(window.ListPages->count(), 1);
    EXPECT_TRUE(window.ListPages->item(0)->data(Qt::UserRole).toString().isEmpty());
    EXPECT_TRUE(window.grab().save(test::screenshotDir() + QStringLiteral("/help.png")));
}

// The windows speak Czech: the texts of every subsystem but the command line (whose messages are
// English for scripts) and the printed layouts hold none of the English words that slipped in before.
TEST(WindowTexts, NoEnglishLeftovers)
{
    const QRegularExpression literal(QStringLiteral(R"re(QStringLiteral\("((?:[^"\\]|\\.)*)"\))re"));
    const QRegularExpression english(
        QStringLiteral(R"re(\b(failed|error|post code|Correlation|sec|Windows|Reset|Cancel|Save|Open|File|Files)\b)re"),
        QRegularExpression::UseUnicodePropertiesOption);
    QStringList files;
    QDirIterator sources(test::sourceDir() + QStringLiteral("/src"), {QStringLiteral("Texts.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        const QString path = sources.next();
        if (!path.contains(QStringLiteral("/src/cli/")))
            files << path;
    }
    QDirIterator reports(test::sourceDir() + QStringLiteral("/resources/reports"), {QStringLiteral("*.html")},
                         QDir::Files);
    while (reports.hasNext())
        files << reports.next();
    ASSERT_GT(files.size(), 10);
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QStringList shown;
        if (path.endsWith(QStringLiteral(".h"))) {
            for (auto match = literal.globalMatch(text); match.hasNext();)
                shown << match.next().captured(1);
        } else {
            shown << QString(text).remove(QRegularExpression(QStringLiteral("<[^>]*>|\\{\\{[^}]*\\}\\}")));
        }
        for (const QString& line : shown) {
            // Names of the gateway's protocol are shown as they are, in brackets after the Czech words.
            const QString czechPart = QString(line).remove(QRegularExpression(QStringLiteral(R"(\([^)]*\))")));
            const QRegularExpressionMatch found = english.match(czechPart);
            EXPECT_FALSE(found.hasMatch()) << path.toStdString() << ": " << line.toStdString();
        }
    }
}

// A file the system has no program for is not a silent failure: the user learns where it lies.
TEST_F(HelpTest, WhatCannotBeOpenedIsSaidWithThePath)
{
    ScopedScriptedInteraction script;
    QList<QUrl> asked;
    setUrlOpener([&asked](const QUrl& url) {
        asked << url;
        return false;
    });
    const QString path = test::processHome() + QStringLiteral("/odpověď PVS.xml");
    EXPECT_FALSE(openWithSystem(QUrl::fromLocalFile(path)));
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages().first().kind, MessageKind::Warning);
    EXPECT_TRUE(script.lastMessageText().contains(QDir::toNativeSeparators(path)));
    EXPECT_FALSE(openWithSystem(QUrl(QStringLiteral("https://example.invalid/stranka"))));
    EXPECT_TRUE(script.lastMessageText().contains(QStringLiteral("https://example.invalid/stranka")));
    setUrlOpener([](const QUrl&) { return true; });
    EXPECT_TRUE(openWithSystem(QUrl::fromLocalFile(path)));
    EXPECT_EQ(script.messages().size(), 2);
    setUrlOpener({});
    EXPECT_EQ(asked.size(), 2);
}

} // namespace
