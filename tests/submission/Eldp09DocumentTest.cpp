// The agency's current pension document (ELDP09) built from person rows of a real embedded
// database: golden files that xmllint validates against our schema, and the checks that name what
// the format cannot carry.
#include "common/TestSupport.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "records/PensionFormat.h"
#include "submission/DocumentData.h"
#include "submission/DocumentFixture.h"
#include "submission/DocumentTexts.h"
#include "submission/ELDP09_XML.h"
#include "submission/FileDocument.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvina;
using namespace orvina::test::documents;

namespace {

// The persons of the golden documents: the complete one without its excluded periods (the format
// has none), with a state and a code of its own on the first line.
QVariantMap completeEldp09()
{
    // Starts from the complete pension person and drops both excluded periods.
    // ChecksNameThePersonAndWhatTheFormatRefuses shows that an excluded period is a finding in
    // this format.
    QVariantMap row = fullEldp();
    for (const char* column : {"vyn1druh", "vyn1od", "vyn1do", "vyn2druh", "vyn2od", "vyn2do"})
        row.remove(QString::fromLatin1(column));
    // A state and a code on the first line are added on top of the complete person.
    return merged(row, cols({{"stat", QStringLiteral("CZ")}, {"x1sre", QStringLiteral("A")}}));
}

// One period line with code 1 and nothing else, the smallest person the format accepts.
const QVariantMap kSmallEldp09 = cols({{"rodcis", QStringLiteral("8001011234")},
                                       {"prijmeni", QStringLiteral("Novák")},
                                       {"datumnar", QDate(1975, 6, 30)},
                                       {"x1kod", QStringLiteral("1")}});

// xmllint, not our own validator, decides whether a golden document is what the schema allows.
void expectSchemaValid(const QString& name, const QString& text)
{
    // The temporary directory and the file in it are removed when the helper returns.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // The file is closed, and so written out, before xmllint reads it.
    file.close();
    QProcess xmllint;
    // Merging the channels puts xmllint's error text into the single readAll of the failure
    // message.
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    // xmllint is found through PATH. The schema comes from the source tree, and --nonet keeps it
    // from fetching anything.
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                   test::sourceDir() + QStringLiteral("/resources/xsd/XSD_ELDP09.xsd"), path});
    // A failing ASSERT here returns only from this helper; the calling test goes on.
    ASSERT_TRUE(xmllint.waitForFinished(60000));
    EXPECT_EQ(xmllint.exitCode(), 0) << name.toStdString() << ": " << xmllint.readAll().toStdString();
}

class Eldp09DocumentTest : public test::DocumentFixture {
protected:
    // A file of agenda 1, not a collection file, in the ELDP09 format.
    std::unique_ptr<TSoubor> eldp09File(const TFirma& firma)
    {
        return saveFile(firma, 1, false, PensionFormat::Eldp09);
    }
};

// Each golden document must match its file, pass xmllint and raise no findings. The same rows must
// also still build the original format when that format is asked for explicitly.
TEST_F(Eldp09DocumentTest, GoldenDocumentsPassTheSchema)
{
    const auto full = addFirmaRow(kFullFirma);
    const auto bare = addFirmaRow(cols({{"nazev", QStringLiteral("Holá")}}));
    // The three lines span 2026 without a gap: 1.1.–31.3. is 31+28+31 = 90 days, 1.4.–30.6. is 91,
    // and 1.7.–31.12. is 184, 365 in all.
    QVariantMap threeLines = merged(kSmallEldp09, cols({{"x1od", QStringLiteral("1.1.")},
                                                        {"x1do", QStringLiteral("31.3.")},
                                                        {"x1dny", 90},
                                                        {"x1vymzak", 60000},
                                                        {"x2kod", QStringLiteral("4")},
                                                        {"x2sre", QStringLiteral("B")},
                                                        {"x2od", QStringLiteral("1.4.")},
                                                        {"x2do", QStringLiteral("30.6.")},
                                                        {"x2dny", 91},
                                                        {"x2vymzak", 61000},
                                                        {"x2vdoby", 4},
                                                        {"x3kod", QStringLiteral("1")},
                                                        {"x3od", QStringLiteral("1.7.")},
                                                        {"x3do", QStringLiteral("31.12.")},
                                                        {"x3dny", 184},
                                                        {"x3vymzak", 123456},
                                                        {"x3dobyod", 2}}));
    threeLines = merged(threeLines, months(1, {1, 2, 3}));
    threeLines = merged(threeLines, months(2, {4, 5, 6}));
    threeLines = merged(threeLines, months(3, {7, 8, 9, 10, 11, 12, 13}));
    // A correction sheet with type 52, a correction date and a completion date in the following
    // year.
    const QVariantMap correction = merged(kSmallEldp09, cols({{"typeldp", QStringLiteral("52")},
                                                              {"opravazedne", QDate(2025, 11, 3)},
                                                              {"datumvyhot", QDate(2026, 1, 15)}}));
    struct Case {
        const char* golden;
        const TFirma* firma;
        QVariantMap person;
    };
    const std::vector<Case> cases = {
        {"eldp09_small.xml", bare.get(), kSmallEldp09},
        {"eldp09_complete.xml", full.get(), completeEldp09()},
        {"eldp09_correction.xml", full.get(), correction},
        {"eldp09_three_lines.xml", full.get(), threeLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const auto file = eldp09File(*c.firma);
        addPerson(*file, c.person);
        // Without a format argument, the file's own ELDP09 format is used.
        const QString text = BuildFileDocument(*c.firma, *file, database());
        test::expectGolden(QString::fromLatin1(c.golden), text);
        expectSchemaValid(QString::fromLatin1(c.golden), text);
        EXPECT_TRUE(CheckFileDocument(*c.firma, *file, database()).isEmpty());
        // The original format stays what it was for the same rows.
        EXPECT_TRUE(BuildFileDocument(*c.firma, *file, database(), PensionFormat::Reldp)
                        .startsWith(QStringLiteral("<RELDP vs=")));
    }
}

TEST_F(Eldp09DocumentTest, WhatTheSchemaLeavesOpenComesFromTheSettings)
{
    const auto firma = addFirmaRow(kFullFirma);
    const auto file = eldp09File(*firma);
    addPerson(*file, kSmallEldp09);
    {
        // The settings are written inside a block, so this TDataCfg object is destroyed before the
        // document is built.
        TDataCfg cfg(dm().cfg(), Eldp09Settings::kPath);
        cfg.WriteString(QStringLiteral("Tco"), QStringLiteral("T1"));
        cfg.WriteString(QStringLiteral("Sre"), QStringLiteral("Q"));
        cfg.WriteString(QStringLiteral("Version"), QStringLiteral("2010.2"));
    }
    const QString text = BuildFileDocument(*firma, *file, database());
    // The configured values appear as attributes; dep 661 comes from the organisation rather than
    // from these settings.
    for (const char* part : {"version=\"2010.2\"", "tco=\"T1\"", "dep=\"661\"", "sre=\"Q\""})
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << " in " << text.toStdString();
}

TEST_F(Eldp09DocumentTest, ChecksNameThePersonAndWhatTheFormatRefuses)
{
    const auto firma = addFirmaRow(kFullFirma);
    const auto file = eldp09File(*firma);
    // Four persons. Dobrý is valid. Vyloučený has an excluded period, Chybný has a non-numeric
    // rodcis, and Bezřádkový has no line code. Only the last three are expected as findings.
    addPerson(*file, merged(kSmallEldp09, cols({{"prijmeni", QStringLiteral("Dobrý")}})));
    addPerson(*file, merged(kSmallEldp09, cols({{"prijmeni", QStringLiteral("Vyloučený")},
                                                {"vyn1druh", QStringLiteral("N")},
                                                {"vyn1od", QStringLiteral("1.2.")},
                                                {"vyn1do", QStringLiteral("5.2.")}})));
    addPerson(*file,
              merged(kSmallEldp09, cols({{"prijmeni", QStringLiteral("Chybný")}, {"rodcis", QStringLiteral("12AB")}})));
    addPerson(*file, merged(kSmallEldp09, cols({{"prijmeni", QStringLiteral("Bezřádkový")}, {"x1kod", QVariant()}})));
    // The rows are read back to get the ID of each person, which the findings refer to.
    const QList<QVariantMap> persons = rows(*file);

    const QList<DocumentFinding> findings = CheckFileDocument(*firma, *file, database());
    ASSERT_EQ(findings.size(), 3);
    EXPECT_EQ(findings[0].personId, persons[1].value(QStringLiteral("ID")).toInt());
    EXPECT_TRUE(findings[0].message.contains(QStringLiteral("Vyloučený"))) << findings[0].message.toStdString();
    EXPECT_EQ(findings[1].personId, persons[2].value(QStringLiteral("ID")).toInt());
    EXPECT_TRUE(findings[1].message.contains(QStringLiteral("Chybný")));
    // The message names the element path the rejected value would have filled.
    EXPECT_TRUE(findings[1].message.contains(QStringLiteral("client/bno"))) << findings[1].message.toStdString();
    EXPECT_EQ(findings[2].personId, persons[3].value(QStringLiteral("ID")).toInt());
    EXPECT_TRUE(findings[2].message.contains(QStringLiteral("items"))) << findings[2].message.toStdString();
    // The original format can carry all of them.
    TSoubor original;
    // Copy keeps the file's data and changes only the format, so the same rows are checked under
    // the original format.
    original.Copy(*file);
    original.format = PensionFormat::Reldp;
    EXPECT_TRUE(CheckFileDocument(*firma, original, database()).isEmpty());
}

TEST_F(Eldp09DocumentTest, MoreSheetsThanTheDocumentHoldsIsOneFinding)
{
    const auto firma = addFirmaRow(kFullFirma);
    const auto file = eldp09File(*firma);
    {
        // The rows are inserted by SQL in one read-write transaction. It is committed before the
        // check reads them.
        db::Transaction transaction(database(), db::TransactionKind::ReadWrite);
        db::Query insert(transaction,
                         QStringLiteral("insert into p_eldp (id, soubor, rodcis, prijmeni, datumnar, x1kod) "
                                        "values (next value for GR_ID, :f, '8001011234', 'Novák', "
                                        "'1975-06-30', '1')"));
        insert.setParam(QStringLiteral("f"), file->id);
        // The loop runs kEldp09MaxSheets + 1 times, one sheet more than the document may hold.
        for (int i = 0; i <= kEldp09MaxSheets; ++i)
            insert.execute();
        transaction.commit();
    }
    const QList<DocumentFinding> findings = CheckFileDocument(*firma, *file, database());
    // Too many sheets produce one finding for the whole file rather than one for each person.
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].personId, 0);
    // The message gets the sheet count first and the limit second.
    EXPECT_EQ(findings[0].message, texts::kEldp09TooMany.arg(kEldp09MaxSheets + 1).arg(kEldp09MaxSheets));
}

} // namespace
