/*
 * Checks the lookups that turn portal message kinds and error types into names, the defaults that
 * a response record comes back to on Reset, and how the protocol table stores values field by
 * field. Each check runs over a table of cases, so covering a new value means adding one row.
 * Every table includes values past the last known one, which pins down the fallback name instead
 * of leaving it undefined.
 */
#include "portal/PVSTypes.h"
#include "portal/ProtocolTable.h"
#include "portal/ResponseInfo.h"

#include <gtest/gtest.h>

using namespace orvina::portal;

TEST(PVSTypes, MessageKindNames)
{
    // The values 10 and 255 show that any kind past the last known one gets the same fallback
    // name.
    const struct {
        int value;
        const char* name;
    } cases[] = {
        {0, "SUBMISSION_REQUEST"},     {1, "SUBMISSION_ACKNOWLEDGEMENT"},
        {2, "SUBMISSION_POLL"},        {3, "SUBMISSION_ERROR"},
        {4, "SUBMISSION_RESPONSE"},    {5, "DELETE_REQUEST"},
        {6, "DELETE_ACKNOWLEDGEMENT"}, {7, "DELETE_RESPONSE"},
        {8, "DATA_REQUEST"},           {9, "DATA_RESPONSE"},
        {10, "UNKNOWN_MSG_TYPE"},      {255, "UNKNOWN_MSG_TYPE"},
    };
    // The number is streamed after each expectation so that a failure names the case that broke.
    for (const auto& c : cases)
        EXPECT_EQ(MsgTypeName(static_cast<quint8>(c.value)), QString::fromLatin1(c.name)) << c.value;
}

TEST(PVSTypes, ErrorTypeNamesInEnglishAndCzech)
{
    // One table drives both languages, so the English and Czech lookups are held to the same
    // range; 4 and 200 both fall back to the unknown name.
    const struct {
        int value;
        QString english, czech;
    } cases[] = {
        {0, QStringLiteral("Fatal"), QStringLiteral("Kritická")},
        {1, QStringLiteral("Recoverable"), QStringLiteral("Odstranitelná")},
        {2, QStringLiteral("Business"), QStringLiteral("Logická")},
        {3, QStringLiteral("Warning"), QStringLiteral("Varování")},
        {4, QStringLiteral("Unknown"), QStringLiteral("Neznámá")},
        {200, QStringLiteral("Unknown"), QStringLiteral("Neznámá")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorTypeName(static_cast<quint8>(c.value)), c.english) << c.value;
        EXPECT_EQ(ErrorTypeNameCz(static_cast<quint8>(c.value)), c.czech) << c.value;
    }
}

TEST(ResponseInfo, NewAndResetHoldDefaultCaptionsAndUnsetKind)
{
    // The table lives outside the record. After Reset the record still points at the same table,
    // but that table has been emptied.
    TProtocolTable rows;
    TResponseInfo info;
    EXPECT_EQ(info.MsgType, UNKNOWN_MSG_TYPE);
    EXPECT_EQ(info.CaptionCol1, QStringLiteral("Rodné číslo"));
    EXPECT_EQ(info.CaptionCol2, QStringLiteral("Typ e-podání"));
    EXPECT_EQ(info.CaptionCol3, QStringLiteral("Rok resp. období"));
    EXPECT_EQ(info.CaptionResult, QStringLiteral("Status"));
    EXPECT_EQ(info.CaptionErrMsg, QStringLiteral("Popis chyby"));
    // A new record has no stamp time set.
    EXPECT_FALSE(info.StampTime.isValid());

    info.Rows = &rows;
    rows.appendRow({{QStringLiteral("col1"), QStringLiteral("8001011234")}});
    info.CaptionCol1 = QStringLiteral("RČ");
    info.ErrNumber = 5;
    info.MsgType = SUBMISSION_ERROR;
    // Reset runs after the rows, a caption, the error number and the kind were all changed, so
    // each of them is shown to go back to what a new record holds.
    info.Reset();
    EXPECT_EQ(info.Rows, &rows);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(info.CaptionCol1, QStringLiteral("Rodné číslo"));
    EXPECT_EQ(info.ErrNumber, 0);
    EXPECT_EQ(info.MsgType, UNKNOWN_MSG_TYPE);
}

TEST(ProtocolTable, FieldsCutTextsKeepMemosAndRefuseNonNumbers)
{
    TProtocolTable table;
    table.addField(QStringLiteral("line"), TProtocolTable::FieldKind::Integer);
    // Adding one field gives four, so a new table starts with three; col1, errMsg and result are
    // among them, as used below.
    ASSERT_EQ(table.fields().size(), 4);
    // One row covers each rule: the 24-character col1 is cut to its first 20 characters, the
    // 300-character errMsg is kept whole, " 12 " is trimmed and read as the integer 12, and the
    // unknown name is dropped without an error.
    table.appendRow({{QStringLiteral("col1"), QStringLiteral("123456789012345678901234")},
                     {QStringLiteral("errMsg"), QString(300, QLatin1Char('m'))},
                     {QStringLiteral("line"), QStringLiteral(" 12 ")},
                     {QStringLiteral("unknown"), QStringLiteral("ignored")}});
    EXPECT_EQ(table.text(0, QStringLiteral("col1")), QStringLiteral("12345678901234567890"));
    EXPECT_EQ(table.text(0, QStringLiteral("errMsg")).size(), 300);
    EXPECT_EQ(table.value(0, QStringLiteral("line")).toInt(), 12);
    // A field the row did not give reads back as null.
    EXPECT_TRUE(table.value(0, QStringLiteral("result")).isNull());
    // Text that is not a number in an Integer field throws, and the row count staying at 1 shows
    // that a refused row adds nothing.
    EXPECT_THROW(table.appendRow({{QStringLiteral("line"), QStringLiteral("x")}}), std::invalid_argument);
    EXPECT_EQ(table.rowCount(), 1);
}
