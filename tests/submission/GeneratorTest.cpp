// Building submissions on a real database with real certificates: the stored envelope, the start
// questions, every failure with its message and return value, and that a failed or cancelled build
// keeps the earlier submission, the file's send state and the agency's error marks.
#include "CertTestSupport.h"
#include "SubmissionFixture.h"

#include "core/CodePage.h"
#include "submission/EnvelopeNamespaces.h"
#include "submission/Texts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <gtest/gtest.h>

using namespace orvina;
using namespace orvina::test;

namespace {

QString between(const QString& text, const QString& element)
{
    // Finds the first element of this name and returns its text, which may hold no '<'. With no
    // match it returns an empty string.
    const QRegularExpression re(QStringLiteral("<%1[^>]*>([^<]*)</%1>").arg(element));
    const QRegularExpressionMatch match = re.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The envelope's nodes as the template defines them, selected with the agency's namespace.
int countNodes(xmlDocPtr doc, const char* path)
{
    // Binds ns1 to the agency's RELDP namespace, so paths written as ns1:Name match only nodes in
    // that namespace. A failed evaluation or an empty set counts as zero. The context and the
    // result are freed here; the caller keeps and frees the document.
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathRegisterNs(context, BAD_CAST "ns1", BAD_CAST envelope_ns::kReldpEnvelope);
    xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST path, context);
    const int count = found && found->nodesetval ? found->nodesetval->nodeNr : 0;
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    return count;
}

// Computed here rather than by the program: the bytes the agency checks.
QByteArray utf16le(const QString& text)
{
    // Each UTF-16 code unit goes out low byte then high byte, so 'á' (U+00E1) gives 0xE1 0x00.
    // QString iteration yields code units, so a surrogate pair becomes four bytes in the same
    // order.
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

class GeneratorTest : public SubmissionFixture {
protected:
    // A snapshot of what a failed or cancelled build must leave alone: the stored envelope, the
    // file's stav, corrid and odeslano, and the number of its forms with modif = 2.
    struct State {
        QByteArray submission;
        QVariant stav, corrid, odeslano;
        int marked = 0;
    };
    State state(int fileId)
    {
        State s;
        s.submission = storedSubmission(fileId);
        s.stav = scalar(QStringLiteral("select stav from soubory where id = :id"), {{QStringLiteral("id"), fileId}});
        s.corrid =
            scalar(QStringLiteral("select corrid from soubory where id = :id"), {{QStringLiteral("id"), fileId}});
        s.odeslano =
            scalar(QStringLiteral("select odeslano from soubory where id = :id"), {{QStringLiteral("id"), fileId}});
        // Counts only this file's forms whose modif is 2, the value the tests treat as the
        // agency's mark.
        s.marked = scalar(QStringLiteral("select count(*) from p_eldp where soubor = :id and modif = 2"),
                          {{QStringLiteral("id"), fileId}})
                       .toInt();
        return s;
    }
    // Takes a new snapshot and compares every field with the one taken before the build.
    void expectUnchanged(const State& before, int fileId)
    {
        const State after = state(fileId);
        EXPECT_EQ(after.submission, before.submission);
        EXPECT_EQ(after.stav, before.stav);
        EXPECT_EQ(after.corrid, before.corrid);
        EXPECT_EQ(after.odeslano, before.odeslano);
        EXPECT_EQ(after.marked, before.marked);
    }
    QStringList messages() const
    {
        // The texts of all messages the scripted interaction showed, in order, for comparison with
        // expected lists.
        QStringList texts;
        for (const MessageRequest& m : m_script.messages())
            texts << m.text;
        return texts;
    }
};

TEST_F(GeneratorTest, StoresAnEnvelopeThatOpensslVerifiesAndDecrypts)
{
    // Inserted out of alphabetical order: the document follows the ids.
    const int first = addCheckedPerson(m_file, QStringLiteral("Zelený"));
    const int second = addCheckedPerson(m_file, QStringLiteral("Adámek"));
    storeEarlierSubmission(m_file, second);
    m_script.pushAnswer(Answer::Yes); // one form carries the agency's mark, so it counts as unchecked

    GeneratorSettings s = settings();
    // saveXml makes the build also write the unsigned document into the data folder; that copy is
    // checked below.
    s.saveXml = true;
    std::unique_ptr<TSoubor> file = loadFile(m_file);
    // The build asks for the passphrase exactly once, shows only the unchecked-forms question and
    // stores the envelope.
    EXPECT_EQ(BuildSubmission(*file, *m_firma, RunHeadless, s, database()), kBuildStored);
    EXPECT_EQ(m_passphraseAsked, 1);
    // The count in the question is 1, the one marked form. The question text is followed directly
    // by the continue question.
    EXPECT_EQ(messages(), QStringList{texts::kGenUnchecked.arg(1) + texts::kGenContinueQuestion});

    const State after = state(m_file);
    // After storing, no form keeps modif = 2, corrid and odeslano stay null, and the stored person
    // count is 2.
    EXPECT_EQ(after.marked, 0);
    EXPECT_TRUE(after.corrid.isNull());
    EXPECT_TRUE(after.odeslano.isNull());
    EXPECT_EQ(scalar(QStringLiteral("select submission_cnt from submissions where soubor = :id"),
                     {{QStringLiteral("id"), m_file}})
                  .toInt(),
              2);
    EXPECT_TRUE(file->corrid.isEmpty()) << "the record in memory follows the stored state";

    // The stored envelope has the template's structure, filled.
    const QByteArray stored = after.submission;
    // The envelope is stored as windows-1250 text, so libxml is given that encoding.
    // XML_PARSE_NONET forbids any network fetch while parsing.
    xmlDocPtr doc = xmlReadMemory(stored.constData(), int(stored.size()), nullptr, "windows-1250", XML_PARSE_NONET);
    ASSERT_TRUE(doc);
    // string-length above 100 checks only that Signature and Body are filled, not what they hold.
    EXPECT_EQ(countNodes(doc, "/ns1:RELDPMessage/ns1:Header/ns1:Signature[string-length(.) > 100]"), 1);
    EXPECT_EQ(countNodes(doc, "/ns1:RELDPMessage/ns1:Header/ns1:Vendor[@productName='Orvina'][@version='7.0']"), 1);
    EXPECT_EQ(countNodes(doc, "/ns1:RELDPMessage/ns1:Body[string-length(.) > 100]"), 1);
    xmlFreeDoc(doc);

    // The unsigned copy is the user's alone, and is what was signed.
    const QString copyPath = QDir(s.dataFolder).filePath(QStringLiteral("%1/podani.xml").arg(m_file));
    QFile copy(copyPath);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // No read or write bit for group or others may be set on the copy.
    EXPECT_EQ(copy.permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    QString documentText = QString::fromUtf8(copy.readAll());
    // The XML declaration line is stripped, because the signature verifies against the document
    // without it.
    documentText.remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*>\\n")));
    // The document follows the ids, so the first inserted person comes first.
    EXPECT_LT(documentText.indexOf(QStringLiteral("Zelený")), documentText.indexOf(QStringLiteral("Adámek")));
    Q_UNUSED(first);

    QTemporaryDir work;
    auto write = [&work](const QString& name, const QByteArray& bytes) {
        QFile f(work.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return work.filePath(name);
    };
    // Decoded from windows-1250 before the base64 of Signature and Body is taken out.
    const QString envelopeText = fromWin1250(stored);
    const QString content = write(QStringLiteral("doc.bin"), utf16le(documentText));
    const QString signature =
        write(QStringLiteral("sig.der"),
              QByteArray::fromBase64(between(envelopeText, QStringLiteral("Signature")).toLatin1()));
    const QString body = write(QStringLiteral("body.der"),
                               QByteArray::fromBase64(between(envelopeText, QStringLiteral("Body")).toLatin1()));
    const OpensslRun verified = runOpenssl(
        {QStringLiteral("cms"), QStringLiteral("-verify"), QStringLiteral("-binary"), QStringLiteral("-inform"),
         QStringLiteral("DER"), QStringLiteral("-in"), signature, QStringLiteral("-content"), content,
         QStringLiteral("-CAfile"), testPki().caCert, QStringLiteral("-out"), work.filePath(QStringLiteral("v"))});
    EXPECT_EQ(verified.exitCode, 0) << verified.output.toStdString();
    // Without -recip, openssl tries the agency's key against the recipient entries of the body.
    const OpensslRun decrypted = runOpenssl(
        {QStringLiteral("cms"), QStringLiteral("-decrypt"), QStringLiteral("-binary"), QStringLiteral("-inform"),
         QStringLiteral("DER"), QStringLiteral("-in"), body, QStringLiteral("-inkey"), testPki().agencyKey,
         QStringLiteral("-out"), work.filePath(QStringLiteral("plain"))});
    ASSERT_EQ(decrypted.exitCode, 0) << decrypted.output.toStdString();
    QFile plain(work.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    // The decrypted body equals the same UTF-16LE bytes the signature was verified against.
    EXPECT_EQ(plain.readAll(), utf16le(documentText));
}

TEST_F(GeneratorTest, EmptyFileStoresCountZeroAndReadOnlyFileKeepsItsSubmission)
{
    // A file with no persons still stores an envelope, with submission_cnt 0 and no question
    // asked.
    EXPECT_EQ(build(m_file), kBuildStored);
    EXPECT_EQ(scalar(QStringLiteral("select submission_cnt from submissions where soubor = :id"),
                     {{QStringLiteral("id"), m_file}})
                  .toInt(),
              0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

    // Saved to a file: the stored submission is what was saved, nothing is built again.
    exec(QStringLiteral("update soubory set stav = 1 where id = :id"), {{QStringLiteral("id"), m_file}});
    const QByteArray before = storedSubmission(m_file);
    bool ran = false;
    EXPECT_EQ(build(m_file, [&ran](SubmissionGenerator&) { ran = true; }), kBuildStored);
    EXPECT_FALSE(ran);
    EXPECT_EQ(storedSubmission(m_file), before);
}

TEST_F(GeneratorTest, StartQuestionsAnsweredNoChangeNothing)
{
    const int person = addCheckedPerson(m_file, QStringLiteral("Novák"));
    addCheckedPerson(m_file, QStringLiteral("Král"));
    storeEarlierSubmission(m_file, person);
    const State before = state(m_file);

    // No to the unchecked-forms question ends the build with kBuildNothing and leaves the snapshot
    // as it was.
    m_script.pushAnswer(Answer::No);
    EXPECT_EQ(build(m_file), kBuildNothing);
    expectUnchanged(before, m_file);

    // Over the limit: the second question.
    m_script.clear();
    // With every modif at 1 no form is marked, so the unchecked question is not asked. With a
    // limit of 1 and two persons, the limit question comes instead.
    exec(QStringLiteral("update p_eldp set modif = 1"));
    GeneratorSettings s = settings();
    s.submissionsLimit = 1;
    std::unique_ptr<TSoubor> file = loadFile(m_file);
    m_script.pushAnswer(Answer::No);
    EXPECT_EQ(BuildSubmission(*file, *m_firma, RunHeadless, s, database()), kBuildNothing);
    EXPECT_EQ(messages(), QStringList{texts::kGenLimit.arg(1) + texts::kGenContinueQuestion});
    // The earlier stored bytes remain, and the passphrase was never asked, because the build
    // stopped at the question.
    EXPECT_EQ(storedSubmission(m_file), QByteArray("OLD"));
    EXPECT_EQ(m_passphraseAsked, 0);
}

TEST_F(GeneratorTest, FailuresReportTheirMessageAndKeepTheEarlierSubmission)
{
    const int person = addCheckedPerson(m_file, QStringLiteral("Novák"));
    storeEarlierSubmission(m_file, person);
    const State before = state(m_file);

    const QString expiredThumbprint = [this] {
        // Valid from two years ago until yesterday, imported with its key into the My store.
        CertOptions expired;
        expired.commonName = QStringLiteral("Prošlý");
        expired.notBefore = QDateTime::currentDateTimeUtc().addYears(-2);
        expired.notAfter = QDateTime::currentDateTimeUtc().addDays(-1);
        return importIdentity(makePkcs12(expired, QStringLiteral("x")), QStringLiteral("x"), QStringLiteral("My"));
    }();
    CertOptions keyless;
    keyless.commonName = QStringLiteral("Bez klíče");
    // Imported as a certificate alone, so the store holds no private key for it.
    const QString keylessThumbprint = importCertificate(makeCertificate(keyless).der, QStringLiteral("My"));
    ASSERT_FALSE(expiredThumbprint.isEmpty());
    ASSERT_FALSE(keylessThumbprint.isEmpty());
    // A thumbprint that no imported certificate has.
    const QString missing = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");

    struct Case {
        const char* name;
        QString firmaCert, userCert, encryptThumbprint;
        QString passphrase;
        QList<Answer> answers; // after the unchecked-forms question
        QStringList expected;  // after the unchecked-forms question
    };
    // Every case answers Yes to the unchecked-forms question first, so the case's own answers and
    // messages come after it.
    const QString checkQuestion = texts::kGenUnchecked.arg(1) + texts::kGenContinueQuestion;
    const QString noUserCert = texts::kGenNoSigner.arg(texts::kGenUserWord);
    // An empty firmaCert sets the organisation's column to null, and the user's certificate must
    // sign. An absent, unknown or expired user certificate gives kGenNoSigner with the user word.
    // An unknown organisation certificate asks kGenUseUserCert, and No ends there. A certificate
    // without a key names whose it is. The empty passphrase case expects no message after the
    // question.
    const Case cases[] = {
        {"no user certificate", {}, {}, m_agencyThumbprint, kPkiPassword, {}, {noUserCert}},
        {"user certificate not in the store", {}, missing, m_agencyThumbprint, kPkiPassword, {}, {noUserCert}},
        {"organisation certificate missing, No",
         missing,
         m_signerThumbprint,
         m_agencyThumbprint,
         kPkiPassword,
         {Answer::No},
         {texts::kGenUseUserCert}},
        {"expired user certificate", {}, expiredThumbprint, m_agencyThumbprint, kPkiPassword, {}, {noUserCert}},
        {"organisation certificate without key",
         keylessThumbprint,
         {},
         m_agencyThumbprint,
         kPkiPassword,
         {},
         {texts::kGenSignerNoKey.arg(QString())}},
        {"user certificate without key",
         {},
         keylessThumbprint,
         m_agencyThumbprint,
         kPkiPassword,
         {},
         {texts::kGenSignerNoKey.arg(texts::kGenUserWord)}},
        {"no encryption certificate", {}, m_signerThumbprint, {}, kPkiPassword, {}, {texts::kGenNoEncryption}},
        {"encryption certificate not found",
         {},
         m_signerThumbprint,
         missing,
         kPkiPassword,
         {},
         {texts::kGenNoEncryption}},
        {"wrong passphrase",
         {},
         m_signerThumbprint,
         m_agencyThumbprint,
         QStringLiteral("špatně"),
         {},
         {texts::kCertKeyWrongPassword.arg(QStringLiteral("Jan Novák"))}},
        {"passphrase cancelled", {}, m_signerThumbprint, m_agencyThumbprint, QString(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_script.clear();
        // An empty string is written as SQL null, not as an empty thumbprint.
        exec(QStringLiteral("update firmy set certifikat = :c where id = :id"),
             {{QStringLiteral("c"), c.firmaCert.isEmpty() ? QVariant() : QVariant(c.firmaCert)},
              {QStringLiteral("id"), m_firma->id}});
        // Reloads the organisation, so the build sees the certificate just written.
        m_firma = TFirma::FindFirma(m_firma->id, database());
        setUserCertificate(c.userCert);
        m_passphrase = c.passphrase;
        m_script.pushAnswer(Answer::Yes);
        for (Answer a : c.answers)
            m_script.pushAnswer(a);
        GeneratorSettings s = settings();
        s.encryptThumbprint = c.encryptThumbprint;
        std::unique_ptr<TSoubor> file = loadFile(m_file);
        // Every case fails with kBuildFailed, shows exactly the expected messages, and keeps the
        // snapshot unchanged.
        EXPECT_EQ(BuildSubmission(*file, *m_firma, RunHeadless, s, database()), kBuildFailed);
        EXPECT_EQ(messages(), QStringList{checkQuestion} + c.expected);
        expectUnchanged(before, m_file);
    }

    // The organisation's certificate gone, Yes: the user's signs.
    m_script.clear();
    // No where clause, so every organisation row gets the unknown thumbprint.
    exec(QStringLiteral("update firmy set certifikat = :c"), {{QStringLiteral("c"), missing}});
    m_firma = TFirma::FindFirma(m_firma->id, database());
    setUserCertificate(m_signerThumbprint);
    m_passphrase = kPkiPassword;
    // Two Yes answers: one for the unchecked forms, one for signing with the user's certificate
    // instead.
    m_script.pushAnswer(Answer::Yes);
    m_script.pushAnswer(Answer::Yes);
    EXPECT_EQ(build(m_file), kBuildStored);
    EXPECT_EQ(messages(), (QStringList{checkQuestion, texts::kGenUseUserCert}));
}

TEST_F(GeneratorTest, WrongPersonReturnsItsIdAndCancelKeepsEverything)
{
    addCheckedPerson(m_file, QStringLiteral("Novák"));
    const int wrong = addCheckedPerson(m_file, QStringLiteral("Chybný"));
    // '31.2.' is not a real date, which makes this person's form invalid.
    exec(QStringLiteral("update p_eldp set x1kod = '1', x1od = '31.2.', x1do = '31.12.' where id = :id"),
         {{QStringLiteral("id"), wrong}});
    storeEarlierSubmission(m_file, wrong);
    const State before = state(m_file);

    m_script.pushAnswer(Answer::Yes);
    // A form error returns the offending person's id instead of a kBuild code.
    EXPECT_EQ(build(m_file), wrong);
    const QStringList shown = messages();
    // Three messages: the unchecked question, the error naming the person, and the interrupted
    // notice.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[1].contains(QStringLiteral("Chybný"))) << shown[1].toStdString();
    EXPECT_EQ(shown[2], texts::kGenInterrupted);
    expectUnchanged(before, m_file);

    m_script.clear();
    m_script.pushAnswer(Answer::Yes);
    // Drives the generator by hand: Prepare, StartWalk, then Cancel at once. WaitForWalk comes
    // before FinishWalk, so finishing sees a walk that has ended, and cancelled() reports it.
    const auto cancelAtOnce = [](SubmissionGenerator& generator) {
        ASSERT_TRUE(generator.Prepare());
        generator.StartWalk();
        generator.Cancel();
        generator.WaitForWalk();
        generator.FinishWalk();
        EXPECT_TRUE(generator.cancelled());
    };
    // A cancel gives kBuildNothing, ends with the interrupted notice and changes nothing.
    EXPECT_EQ(build(m_file, cancelAtOnce), kBuildNothing);
    EXPECT_EQ(messages().last(), texts::kGenInterrupted);
    expectUnchanged(before, m_file);
}

TEST_F(GeneratorTest, UnknownAgendaAndFailingCountAreErrorsNotPersons)
{
    // Agenda 3 has no generator. The build fails, and the message names the agenda number.
    const int other = addFile(m_firma->id, 3, QStringLiteral("?"));
    EXPECT_EQ(build(other), kBuildFailed);
    EXPECT_EQ(messages(), QStringList{texts::kGenNoGenerator.arg(3)});

    // A count that cannot be made is reported, not taken as "all checked".
    m_script.clear();
    addCheckedPerson(m_file, QStringLiteral("Novák"));
    GeneratorSettings s = settings();
    // The embedded engine trusts the name and applies its (missing) rights.
    s.connection.user = QStringLiteral("NOBODY");
    // With the user NOBODY, the unchecked-forms count cannot be read. That must fail the build
    // rather than count as zero.
    std::unique_ptr<TSoubor> file = loadFile(m_file);
    const int result = BuildSubmission(*file, *m_firma, RunHeadless, s, database());
    EXPECT_EQ(result, kBuildFailed);
    ASSERT_EQ(messages().size(), 1);
    // The failure text with its placeholder left empty is a prefix of the shown message, so
    // whatever the database reported follows it.
    EXPECT_TRUE(messages()[0].startsWith(texts::kGenUncheckedFailed.arg(QString()))) << messages()[0].toStdString();
    EXPECT_TRUE(storedSubmission(m_file).isEmpty());
}

} // namespace

TEST_F(GeneratorTest, CurrentFormatIsCheckedAgainstItsSchemaBeforeAnythingIsSigned)
{
    // eldpformat 1 makes the build check the document against its schema before signing.
    exec(QStringLiteral("update soubory set eldpformat = 1 where id = :id"), {{QStringLiteral("id"), m_file}});
    addCheckedPerson(m_file, QStringLiteral("Novák"));
    const int wrong = addCheckedPerson(m_file, QStringLiteral("Chybný"));
    // Gives every form of the file a valid code and a ten-digit bno. The next line cuts the wrong
    // person's bno to five digits, which the schema rejects.
    exec(QStringLiteral("update p_eldp set x1kod = '1', rodcis = '8001011234' where soubor = :f"),
         {{QStringLiteral("f"), m_file}});
    exec(QStringLiteral("update p_eldp set rodcis = '80010' where id = :id"), {{QStringLiteral("id"), wrong}});
    storeEarlierSubmission(m_file, wrong);
    const State before = state(m_file);

    m_script.pushAnswer(Answer::Yes);
    EXPECT_EQ(build(m_file), wrong);
    const QStringList shown = messages();
    ASSERT_GE(shown.size(), 2);
    // The second message names both the person and the failing path client/bno.
    EXPECT_TRUE(shown[1].contains(QStringLiteral("Chybný")) && shown[1].contains(QStringLiteral("client/bno")))
        << shown[1].toStdString();
    EXPECT_EQ(m_passphraseAsked, 0); // the key was never opened
    expectUnchanged(before, m_file);

    // With a valid bno the build stores a new envelope that replaces the earlier one.
    exec(QStringLiteral("update p_eldp set rodcis = '8001011235' where id = :id"), {{QStringLiteral("id"), wrong}});
    m_script.clear();
    m_script.pushAnswer(Answer::Yes);
    EXPECT_EQ(build(m_file), kBuildStored);
    EXPECT_NE(storedSubmission(m_file), QByteArray("OLD"));
}
