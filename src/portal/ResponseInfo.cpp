/*
 * Builds a response summary with its default captions, and resets one without losing its attached
 * protocol table.
 */
#include "portal/ResponseInfo.h"

#include "portal/ProtocolTable.h"
#include "portal/Texts.h"

namespace orvina::portal {

TResponseInfo::TResponseInfo()
    : CaptionCol1(texts::kCaptionCol1), CaptionResult(texts::kCaptionResult), CaptionErrMsg(texts::kCaptionErrMsg),
      CaptionCol2(texts::kCaptionCol2), CaptionCol3(texts::kCaptionCol3)
{
}

void TResponseInfo::Reset()
{
    // Kept aside first, because assigning a fresh object sets Rows back to null.
    TProtocolTable* rows = Rows;
    *this = TResponseInfo();
    Rows = rows;
    if (Rows)
        Rows->clear();
}

} // namespace orvina::portal
