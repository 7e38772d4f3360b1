// The program's own texts in the user's language: Czech when the locale is Czech, English otherwise,
// one language per run; what scripts read (JSON, exit codes) the same in both.
#include "CliFixture.h"

#include "cli/Language.h"

namespace orvina::clitest {

namespace {

const QMap<QString, QString> kCzech{{QStringLiteral("LANG"), QStringLiteral("cs_CZ.UTF-8")}};
const QMap<QString, QString> kEnglish{{QStringLiteral("LANG"), QStringLiteral("C.UTF-8")}};

// Words that only the other language's texts use: a run that prints one has mixed languages.
const QStringList kEnglishWords{QStringLiteral("There is"),  QStringLiteral("Unknown"),
                                QStringLiteral(" is not "),  QStringLiteral("See orvina-cli"),
                                QStringLiteral("person(s)"), QStringLiteral("exists already")};
const QStringList kCzechWords{QStringLiteral("neexistuje"),     QStringLiteral("Neznám"),
                              QStringLiteral("Viz orvina-cli"), QStringLiteral("pojištěn"),
                              QStringLiteral("už existuje"),    QStringLiteral("není")};

void expectNone(const QString& text, const QStringList& words)
{
    for (const QString& word : words)
        EXPECT_FALSE(text.contains(word)) << word.toStdString() << " in: " << text.toStdString();
}

} // namespace

TEST(CliLanguage, LocaleChoosesTheLanguage)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        cli::Language language;
    } const cases[] = {
        {"", "", "cs_CZ.UTF-8", cli::Language::Czech},
        {"", "", "cs_CZ", cli::Language::Czech},
        {"", "", "C.UTF-8", cli::Language::English},
        {"", "", "", cli::Language::English},
        {"", "cs_CZ.UTF-8", "C.UTF-8", cli::Language::Czech},
        {"cs_CZ.UTF-8", "", "en_GB.UTF-8", cli::Language::Czech},
        // LC_ALL overrides the others, LC_MESSAGES overrides LANG, as in the C library.
        {"C", "", "cs_CZ.UTF-8", cli::Language::English},
        {"", "en_US.UTF-8", "cs_CZ.UTF-8", cli::Language::English},
        {"de_DE.UTF-8", "cs_CZ.UTF-8", "cs_CZ.UTF-8", cli::Language::English},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::languageOf(QString::fromLatin1(c.lcAll), QString::fromLatin1(c.lcMessages),
                                  QString::fromLatin1(c.lang)),
                  c.language)
            << c.lcAll << " / " << c.lcMessages << " / " << c.lang;
}

// The same commands in both languages: the messages differ, the exit code and the JSON on stdout
// are the same to the byte.
TEST_F(CliTest, MessagesInTheLanguageOfTheLocale)
{
    ASSERT_EQ(run(args({"init"})).code, 0);
    struct Case {
        const char* name;
        QStringList args;
        int code;
        QString english; // in stdout + stderr of the English run
        QString czech;   // of the Czech run
    } const cases[] = {
        {"missing organisation", args({"org", "show", "999"}), 1, QStringLiteral("There is no organisation 999."),
         QStringLiteral("Organizace 999 neexistuje.")},
        {"unknown action", args({"org", "frob"}), 2, QStringLiteral("Unknown action \"frob\" of \"org\""),
         QStringLiteral("Příkaz „org“ nezná akci „frob“")},
        {"unknown option, Qt's parser", args({"--bogus", "org", "list"}), 2, QStringLiteral("Unknown option 'bogus'."),
         QStringLiteral("Neznámá volba „bogus“.")},
        {"not an id", args({"file", "show", "x"}), 2, QStringLiteral("\"x\" is not an id."),
         QStringLiteral("„x“ není číslo záznamu.")},
        {"database kept, a note", args({"init"}), 0, QStringLiteral("exists already; it was left as it is."),
         QStringLiteral("už existuje; zůstala beze změny.")},
        {"a list as JSON", args({"--json", "org", "list"}), 0, QString(), QString()},
        {"a record as JSON", args({"--json", "info"}), 0, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result english = run(c.args, kEnglish);
        const Result czech = run(c.args, kCzech);
        EXPECT_EQ(english.code, c.code) << english.err.toStdString();
        EXPECT_EQ(czech.code, c.code) << czech.err.toStdString();
        EXPECT_TRUE((english.out + english.err).contains(c.english)) << (english.out + english.err).toStdString();
        EXPECT_TRUE((czech.out + czech.err).contains(c.czech)) << (czech.out + czech.err).toStdString();
        expectNone(english.out + english.err, kCzechWords);
        expectNone(czech.out + czech.err, kEnglishWords);
        if (c.args.contains(QStringLiteral("--json"))) {
            EXPECT_FALSE(english.out.isEmpty());
            EXPECT_EQ(czech.out, english.out);
        }
    }
}

// Counts in Czech take the form of their number: 1, 2-4, 5 and more.
TEST_F(CliTest, CountsInCzechTakeTheirPluralForm)
{
    ASSERT_EQ(run(args({"init"})).code, 0);
    runSteps({{"organisation",
               "--json" + ("org" + ("add" + sets({{"nazev", QStringLiteral("Počty")},
                                                  {"nazevorg", QStringLiteral("Počty")},
                                                  {"ico", QStringLiteral("12345679")}}))),
               0,
               {},
               {},
               QStringLiteral("org")},
              {"file",
               args({"--json", "file", "add", "--org", "{org}", "--agenda", "2", "--year", "2026", "--name", "P"}),
               0,
               {},
               {},
               QStringLiteral("file")}});
    struct Case {
        int persons; // in the file after this row
        const char* czech;
        const char* english;
    } const cases[] = {
        {1, "1 pojištěnec", "1 person(s)"},
        {2, "2 pojištěnci", "2 person(s)"},
        {4, "4 pojištěnci", "4 person(s)"},
        {5, "5 pojištěnců", "5 person(s)"},
    };
    int persons = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.persons);
        for (; persons < c.persons; ++persons)
            ASSERT_EQ(run(args({"person", "add", "--file", "{file}", "--set", "prijmeni=Nováková"})).code, 0);
        const Result czech = run(args({"file", "show", "{file}"}), kCzech);
        const Result english = run(args({"file", "show", "{file}"}), kEnglish);
        EXPECT_TRUE(czech.out.contains(QString::fromUtf8(c.czech))) << czech.out.toStdString();
        EXPECT_TRUE(english.out.contains(QString::fromUtf8(c.english))) << english.out.toStdString();
    }
}

// A cron job or a service runs without a UTF-8 locale; the data folder has a Czech letter in its name
// (the fixture's "Účetní data"), and names with Czech letters go in and come out as they are.
TEST_F(CliTest, RunsWithoutAUtf8LocaleInAFolderWithCzechLetters)
{
    const QMap<QString, QString> plainC{{QStringLiteral("LANG"), QStringLiteral("C")}};
    const Result created = run(args({"init"}), plainC);
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    const Result added = run("--json" + ("org" + ("add" + sets({{"nazev", QStringLiteral("Účetní Žďár")},
                                                                {"nazevorg", QStringLiteral("Účetní Žďár")},
                                                                {"ico", QStringLiteral("12345679")}}))),
                             plainC);
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    const QMap<QString, QString> environments[] = {
        plainC,
        {{QStringLiteral("LANG"), QString()}},
        {{QStringLiteral("LC_ALL"), QStringLiteral("POSIX")}},
        {{QStringLiteral("LC_CTYPE"), QStringLiteral("C")}, {QStringLiteral("LANG"), QStringLiteral("cs_CZ.UTF-8")}},
    };
    for (const auto& environment : environments) {
        SCOPED_TRACE(environment.keys().join(QLatin1Char(',')).toStdString());
        const Result listed = run(args({"org", "list"}), environment);
        EXPECT_EQ(listed.code, 0) << listed.err.toStdString();
        EXPECT_TRUE(listed.out.contains(QStringLiteral("Účetní Žďár"))) << listed.out.toStdString();
    }
}

} // namespace orvina::clitest
