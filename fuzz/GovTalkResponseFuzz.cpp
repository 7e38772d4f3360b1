// A gateway answer: the message kind, the conversation values, the errors, the agency's protocol
// rows and the list records, read the way the transfer reads every answer of one conversation.
#include "FuzzInput.h"
#include "portal/PVSResp.h"
#include "portal/ProtocolTable.h"
#include "portal/ResponseInfo.h"

using namespace orvina::portal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TProtocolTable rows;
    TResponseInfo info;
    info.Rows = &rows;
    TPVSResp resp;
    resp.Info = &info;
    const QByteArray received = orvina::fuzz::bytes(data, size);
    // The same session reads a second answer on top of the first, as a poll after an acknowledgement.
    for (int round = 0; round < 2; ++round) {
        resp.ClearParseError();
        resp.Parse(received);
    }
    for (int row = 0; row < rows.rowCount(); ++row)
        for (const auto& field : rows.fields())
            (void)rows.text(row, field.name);
    for (const TPVSDataRec& record : resp.Records)
        (void)parseGatewayTimestamp(record.TimeStamp);
    return 0;
}
