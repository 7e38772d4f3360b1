// Saving the stored envelope to a file: the proposed name, the overwrite question, the size line,
// the state of the file after saving, and an earlier file that stays whole when the write fails.
#include "submission/PodaniSave.h"
#include "common/DatabaseFixture.h"
#include "core/Zlib.h"
#include "platform/ScriptedInteraction.h"
#include "records/Soubor.h"
#include "submission/Texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace orvina;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // Returns an empty array if the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from the helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(PodaniSaveNames, ProposedNamesAndSizes)
{
    struct Name {
        int agenda;
        QString organisation;
        QString proposed;
    };
    const Name names[] = {
        {1, QStringLiteral("Firma s.r.o."), QStringLiteral("ELDP - Firma s.r.o.xml")},
        {2, QStringLiteral("A/B: \"C\" <D>?*|\\"), QStringLiteral("PRIHL - AB C D.xml")},
        {1, QStringLiteral("Konec..."), QStringLiteral("ELDP - Konec.xml")},
        {1, QStringLiteral("."), QStringLiteral("ELDP - ..xml")}, // one character stays
    };
    for (const Name& n : names)
        EXPECT_EQ(ProposedSubmissionFileName(n.agenda, n.organisation), n.proposed) << n.organisation.toStdString();

    // Kilobytes are rounded up: 1024 bytes give 1, 2049 give 3, and 0 stays 0.
    const std::pair<qint64, qint64> sizes[] = {{0, 0}, {1, 1}, {1024, 1}, {2048, 2}, {2049, 3}};
    for (const auto& [bytes, kb] : sizes)
        EXPECT_EQ(KilobytesRoundedUp(bytes), kb) << bytes;
}

class PodaniSaveTest : public test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_firma = addFirma(QStringLiteral("Firma"));
        m_file = addFile(m_firma, 1, QStringLiteral("ELDP"));
    }
    // `zipped`: stored compressed, as a row may hold it.
    void storeEnvelope(const QByteArray& bytes, int count, bool zipped = false)
    {
        // With zipped set, the data is compressed and the flag is 1, so saving must inflate the
        // row before writing it.
        exec(QStringLiteral("execute procedure sp_insert_or_update_submissions (:id, :c, :z, :data)"),
             {{QStringLiteral("id"), m_file},
              {QStringLiteral("c"), count},
              {QStringLiteral("z"), zipped ? 1 : 0},
              {QStringLiteral("data"), zipped ? zlibCompress(bytes) : bytes}});
    }
    TSoubor file()
    {
        // Reloads the file record from the database by id, so stav and odeslano are current.
        TSoubor s;
        s.id = m_file;
        s.Refresh(database());
        return s;
    }
    int stav()
    {
        return scalar(QStringLiteral("select stav from soubory where id = :id"), {{QStringLiteral("id"), m_file}})
            .toInt();
    }

    QTemporaryDir m_dir;
    int m_firma = 0;
    int m_file = 0;
};

TEST_F(PodaniSaveTest, SavesByteForByteAndMarksTheFileSaved)
{
    const struct {
        int bytes;
        int kb;
        bool zipped;
    } cases[] = {{2048, 2, false}, {2049, 3, false}, {2049, 3, true}};
    for (const auto& [bytes, kb, zipped] : cases) {
        SCOPED_TRACE(zipped ? "stored compressed" : "stored as it is");
        QByteArray envelope(bytes, 'a');
        envelope[0] = '\x9a'; // "š" in windows-1250: written as stored, not converted
        storeEnvelope(envelope, 7, zipped);
        // A stale response.xml in the target folder must be removed by the save.
        writeAll(m_dir.filePath(QStringLiteral("response.xml")), "stale");
        TSoubor s = file();
        const QString path = m_dir.filePath(QStringLiteral("out.xml"));
        const SubmissionSaveResult result = SaveSubmissionToFile(s, path, m_dir.path(), database());
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(readAll(path), envelope);
        // The size line holds the kilobytes rounded up and the person count stored with the
        // envelope, here 7.
        EXPECT_EQ(result.sizeLine, texts::kSaveSize.arg(kb).arg(7));
        EXPECT_EQ(result.message, texts::kSaveDone.arg(path));
        EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("response.xml"))));
        EXPECT_EQ(stav(), 1);
        EXPECT_EQ(s.stav(), 1);
        EXPECT_TRUE(s.odeslano.isValid());
        // Resets stav to 0, so the next round is again allowed to save.
        exec(QStringLiteral("update soubory set stav = 0 where id = :id"), {{QStringLiteral("id"), m_file}});
    }
}

// Nothing stored, or a compressed row that does not inflate: an error, and the file stays as it was.
TEST_F(PodaniSaveTest, NothingStoredIsAnErrorThatChangesNothing)
{
    for (const bool brokenRow : {false, true}) {
        SCOPED_TRACE(brokenRow ? "a broken compressed row" : "nothing stored");
        // The second round stores a row flagged as compressed whose data is not a zlib stream.
        if (brokenRow)
            exec(QStringLiteral("execute procedure sp_insert_or_update_submissions (:id, 1, 1, :data)"),
                 {{QStringLiteral("id"), m_file}, {QStringLiteral("data"), QByteArray("not a zlib stream")}});
        TSoubor s = file();
        const SubmissionSaveResult result =
            SaveSubmissionToFile(s, m_dir.filePath(QStringLiteral("out.xml")), m_dir.path(), database());
        EXPECT_FALSE(result.ok);
        // Both an empty row and a row that does not inflate report kSaveFailed with kGenBadXml,
        // produce no size line and write no file.
        EXPECT_EQ(result.message, texts::kSaveFailed.arg(texts::kGenBadXml));
        EXPECT_TRUE(result.sizeLine.isEmpty());
        EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("out.xml"))));
        EXPECT_EQ(stav(), 0);
    }
}

TEST_F(PodaniSaveTest, FailingWriteKeepsTheEarlierFile)
{
    storeEnvelope(QByteArray(4096, 'n'), 3);
    const QString path = m_dir.filePath(QStringLiteral("out.xml"));
    writeAll(path, "earlier good submission");
    TSoubor s = file();
    // A full disk: writes past 1 kB fail (root ignores folder rights, so rights cannot stand in).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const SubmissionSaveResult result = SaveSubmissionToFile(s, path, m_dir.path(), database());
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(texts::kSaveFailed.arg(QString()))) << result.message.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("earlier good submission"));
    // Only out.xml remains in the folder, with its earlier content, so the failed save leaves no
    // extra file behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.xml")});
    EXPECT_EQ(stav(), 0);
}

TEST_F(PodaniSaveTest, TargetQuestionsAndRememberedFolder)
{
    ScopedScriptedInteraction script;
    TSoubor s = file();
    TFirma firma;
    firma.nazevorg = QStringLiteral("Firma s.r.o.");
    const QString existing = m_dir.filePath(QStringLiteral("old.xml"));
    writeAll(existing, "old");

    // The chooser returns an existing file and the overwrite question is answered No. The result
    // is empty, the file is kept and no folder is remembered.
    script.pushFile(existing);
    script.pushAnswer(Answer::No);
    EXPECT_TRUE(ChooseSubmissionTarget(s, firma, dm().cfg()).isEmpty());
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, texts::kSaveOverwrite.arg(existing));
    EXPECT_EQ(script.messages()[0].caption, texts::kSaveOverwriteCaption);
    EXPECT_EQ(readAll(existing), QByteArray("old"));
    EXPECT_TRUE(
        TDataCfg(dm().cfg(), QStringLiteral("LastUsed\\MRU")).ReadString(QStringLiteral("SubmissionDir")).isEmpty());

    script.clear();
    // A name without an extension gets .xml. No question is asked because new.xml does not exist,
    // and the folder is stored under LastUsed\MRU.
    script.pushFile(m_dir.filePath(QStringLiteral("new")));
    EXPECT_EQ(ChooseSubmissionTarget(s, firma, dm().cfg()), m_dir.filePath(QStringLiteral("new.xml")));
    EXPECT_TRUE(script.messages().isEmpty());
    ASSERT_FALSE(script.shown().isEmpty());
    EXPECT_EQ(TDataCfg(dm().cfg(), QStringLiteral("LastUsed\\MRU")).ReadString(QStringLiteral("SubmissionDir")),
              m_dir.path());

    // The next chooser starts in the remembered folder with the proposed name; cancelling gives nothing.
    script.clear();
    // With no file pushed the chooser is cancelled, and the result is empty.
    EXPECT_TRUE(ChooseSubmissionTarget(s, firma, dm().cfg()).isEmpty());
}

} // namespace

// Only a file being edited or saved before may be saved to a file: a later state belongs to a
// submission the portal may hold, and its row (correlation id, time) must stay as it is. The state is
// the one in the database, not the one the caller loaded earlier.
TEST_F(PodaniSaveTest, OnlyEditedOrSavedFilesAreSavedAndOthersStayAsTheyWere)
{
    storeEnvelope(QByteArray(100, 'e'), 1);
    const QDateTime sent(QDate(2026, 11, 3), QTime(9, 5, 30));
    for (int state = 0; state <= 5; ++state) {
        SCOPED_TRACE(state);
        // Loaded before the state changes, so the save must read stav from the database and not
        // from this record.
        TSoubor loaded = file(); // loaded while still being edited
        // corrid is set only for states 3 and above, and odeslano for states 1 and above.
        exec(QStringLiteral("update soubory set stav = :s, corrid = :c, odeslano = :o where id = :id"),
             {{QStringLiteral("s"), state},
              {QStringLiteral("c"), state >= 3 ? QVariant(QStringLiteral("K-%1").arg(state)) : QVariant()},
              {QStringLiteral("o"), state >= 1 ? QVariant(sent) : QVariant()},
              {QStringLiteral("id"), m_file}});
        const QString path = m_dir.filePath(QStringLiteral("stav%1.xml").arg(state));
        const SubmissionSaveResult result = SaveSubmissionToFile(loaded, path, m_dir.path(), database());
        // Only states 0 and 1 may be saved. After saving, the row is at stav 1 with no corrid.
        const bool allowed = state == 0 || state == 1;
        EXPECT_EQ(result.ok, allowed) << result.message.toStdString();
        EXPECT_EQ(QFile::exists(path), allowed);
        const TSoubor now = file();
        if (allowed) {
            EXPECT_EQ(now.stav(), 1);
            EXPECT_TRUE(now.corrid.isEmpty());
            continue;
        }
        // A refusal names the file's state text and leaves stav, corrid and odeslano exactly as
        // they were set.
        EXPECT_TRUE(result.message.contains(now.StateText())) << result.message.toStdString();
        EXPECT_EQ(now.stav(), state);
        EXPECT_EQ(now.corrid, state >= 3 ? QStringLiteral("K-%1").arg(state) : QString());
        EXPECT_EQ(now.odeslano, sent);
    }
}
