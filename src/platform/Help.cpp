/*
 * Serves the bundled help pages and opens files and addresses with the system's programs. pageOf
 * reduces a topic to a page name, and ResourceLibrary supplies each page as UTF-8. search strips
 * the markup of every page before matching the query words. showHelp and openWithSystem call
 * function objects held in function-local statics, which setHelpHandler and setUrlOpener replace.
 */
#include "platform/Help.h"

#include "platform/Interaction.h"
#include "platform/ResourceLibrary.h"
#include "platform/Texts.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace orvina {

namespace {

HelpHandler& helpHandler()
{
    static HelpHandler handler;
    return handler;
}

UrlOpener& urlOpener()
{
    static UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

namespace help {

QStringList allTopics()
{
    return {kContents,     kChanges,  kDatabase, kSetup,    kMainWindow, kEldpForm, kProdhlForm, kDateTime,
            kImportWizard, kDbWizard, kSending,  kRejected, kPersons,    kEditors,  kPrinting,   kPortalList};
}

QString pageOf(const QString& topic)
{
    // Example: "datetime.htm>simple" and "setup.htm#Import" give "datetime.htm" and "setup.htm"; a
    // blank topic gives the contents page.
    QString page = topic.section(QLatin1Char('>'), 0, 0).section(QLatin1Char('#'), 0, 0).trimmed();
    return page.isEmpty() ? kContents : page;
}

namespace {

QString pageHtml(const QString& page)
{
    return QString::fromUtf8(ResourceLibrary::instance().helpPage(page));
}

// The text a reader sees: without tags and with the few entities the pages use.
QString plainText(const QString& html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString text = html;
    // The title is dropped so that only body text is searched; DotMatchesEverything lets a title
    // span several lines.
    text.remove(QRegularExpression(QStringLiteral("<title>.*</title>"), QRegularExpression::DotMatchesEverythingOption |
                                                                            QRegularExpression::CaseInsensitiveOption));
    // Tags become spaces so that the words on either side of a tag do not merge.
    text.replace(tags, QStringLiteral(" "));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // &amp; is replaced last, so "&amp;lt;" ends as "&lt;" rather than "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace

QString pageTitle(const QString& page)
{
    static const QRegularExpression title(QStringLiteral("<title>(.*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = title.match(pageHtml(page));
    const QString text = match.hasMatch() ? match.captured(1).trimmed() : QString();
    return text.isEmpty() ? page : text;
}

QStringList search(const QString& query)
{
    // An empty query gives no words, and all_of over nothing is true, so every page matches.
    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<std::pair<QString, QString>> found; // (title, page)
    for (const QString& page : ResourceLibrary::instance().helpPages()) {
        const QString text = plainText(pageHtml(page));
        const bool all = std::all_of(words.begin(), words.end(),
                                     [&text](const QString& w) { return text.contains(w, Qt::CaseInsensitive); });
        if (all)
            found.append({page == kContents ? QString() : pageTitle(page), page});
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    QStringList pages;
    for (const auto& entry : found)
        pages.append(entry.second);
    return pages;
}

} // namespace help

void setHelpHandler(HelpHandler handler)
{
    helpHandler() = std::move(handler);
}

void showHelp(const QString& topic)
{
    if (helpHandler())
        helpHandler()(topic);
}

bool openWithSystem(const QUrl& url)
{
    // A false result from the opener leads to a warning; for a local file the warning shows the
    // native path.
    if (urlOpener() && urlOpener()(url))
        return true;
    if (url.isLocalFile())
        interaction().warning(texts::kOpenFileFailed.arg(QDir::toNativeSeparators(url.toLocalFile())));
    else
        interaction().warning(texts::kOpenUrlFailed.arg(url.toString()));
    return false;
}

void setUrlOpener(UrlOpener opener)
{
    // A null opener restores the default rather than leaving no opener at all.
    urlOpener() = opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

} // namespace orvina
