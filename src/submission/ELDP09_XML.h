#pragma once
// The agency's current pension document (ELDP09): the same sheets as the original one (their data
// comes from MakeReldpSheet), written in its namespace with every attribute present, a sequence
// number, the district and the organisation's name on each sheet, and no excluded periods.
#include "core/Clock.h"
#include "records/PensionFormat.h"
#include "submission/RELDP_XML.h"

namespace orvina {

class TELDP09_XML : public TXMLRenderer {
public:
    explicit TELDP09_XML(Eldp09Settings settings = {});

    // The organisation's part of every sheet; raises DocumentDataError when its postal code is not a number.
    void SetFirma(const TFirma& firma);

    void Append(std::unique_ptr<TRELDP_reldp> sheet);
    int Count() const { return static_cast<int>(m_sheets.size()); }

    void Render(XmlTextWriter& out) override;

    const Eldp09Settings& settings() const { return m_settings; }
    // The same for all sheets, even when a build runs past midnight.
    const QDate madeOn = Clock::today();

private:
    void RenderSheet(XmlTextWriter& out, const TRELDP_reldp& sheet, int sqnr) const;
    void RenderLine(XmlTextWriter& out, const TRELDP_t1& line) const;

    Eldp09Settings m_settings;
    QString m_nam;
    QString m_dep;
    QString m_tco;
    std::vector<std::unique_ptr<TRELDP_reldp>> m_sheets;
};

// Appends the sheet of one row of p_eldp, as AddReldpPerson does for the original format; a person
// with excluded periods raises DocumentDataError (the format cannot carry them).
void AddEldp09Person(TELDP09_XML& root, const QVariantMap& row, const TFirma& firma, const TSoubor& soubor,
                     const PostaLookup& postaByPsc);

} // namespace orvina
