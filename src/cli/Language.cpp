#include "cli/Language.h"

#include <QCoreApplication>
#include <QTranslator>

namespace orvina::cli {

namespace {

Language g_language = Language::English;

// Qt's own words for a wrong command line, which the program shows as its usage errors; kept in
// the program's translation so that a Czech run says them in Czech too.
[[maybe_unused]] const char* const kParserTexts[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown option '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown options: %1."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Missing value after '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unexpected value after '%1'."),
};

} // namespace

Language languageOf(const QString& lcAll, const QString& lcMessages, const QString& lang)
{
    const QString& locale = !lcAll.isEmpty() ? lcAll : !lcMessages.isEmpty() ? lcMessages : lang;
    return locale.startsWith(QLatin1String("cs")) ? Language::Czech : Language::English;
}

Language environmentLanguage()
{
    return languageOf(qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
                      qEnvironmentVariable("LANG"));
}

void installTranslation()
{
    g_language = Language::English;
    if (environmentLanguage() != Language::Czech)
        return;
    // Built into the program (qt_add_translations); lives as long as the process.
    static QTranslator czech;
    if (czech.load(QStringLiteral(":/i18n/orvina-cli_cs.qm")) && QCoreApplication::installTranslator(&czech))
        g_language = Language::Czech;
}

Language runLanguage()
{
    return g_language;
}

QString reused(const QString& czech, const char* english, const QStringList& args)
{
    if (g_language == Language::Czech)
        return czech;
    QString text = QString::fromUtf8(english);
    for (const QString& arg : args)
        text = text.arg(arg);
    return text;
}

} // namespace orvina::cli
