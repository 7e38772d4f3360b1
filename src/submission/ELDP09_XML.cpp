/*
 * Writes the ELDP09 document. SetFirma fixes the organisation's name, district number and district
 * code; AddEldp09Person builds the sheet of one person row and appends it; Render writes the RELDP
 * root with namespace and version, then each sheet in the order appended, numbered from 1. Each
 * sheet holds the client, the items with their sums and t1 lines, and comp. Without a prior
 * SetFirma the three organisation attributes are written empty.
 */
#include "submission/ELDP09_XML.h"

#include "core/Text.h"
#include "records/PensionFormat.h"
#include "submission/DocumentTexts.h"
#include "submission/GenerPodani.h"
#include "submission/PersonChecks.h"

namespace orvina {

namespace {

// A whole number as the schema's integers want it: leading zeros go ("01" is 1), nothing is 0; any
// other text stays as it is, for the schema check to name.
QString IntegerText(const QString& text)
{
    const QString trimmed = kvTrim(text);
    if (trimmed.isEmpty())
        return QStringLiteral("0");
    // Up to 18 digits always fit in qint64, whose maximum has 19, so toLongLong cannot overflow; "
    // 007 " gives "7", while "12a" or a 19-digit number stays as text.
    bool digits = trimmed.size() <= 18;
    for (const QChar c : trimmed)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return digits ? QString::number(trimmed.toLongLong()) : trimmed;
}

QString CountText(qint64 value)
{
    // Zero and negative values give an empty attribute rather than "0".
    return value > 0 ? TXMLRenderer::IntText(value) : QString();
}

} // namespace

TELDP09_XML::TELDP09_XML(Eldp09Settings settings) : m_settings(std::move(settings))
{
}

void TELDP09_XML::SetFirma(const TFirma& firma)
{
    // The check comes before any member changes, so a refused organisation leaves the earlier
    // values in place.
    if (!PscNumber(firma.psc))
        throw DocumentDataError(texts::kBadFirmaPsc.arg(firma.psc));
    m_nam = kvTrim(firma.nazevorg);
    m_dep = IntegerText(firma.GetOkres());
    // The district code from the settings wins; when it is empty the district itself, trimmed, is
    // used.
    m_tco = m_settings.tco.isEmpty() ? kvTrim(firma.GetOkres()) : m_settings.tco;
}

void TELDP09_XML::Append(std::unique_ptr<TRELDP_reldp> sheet)
{
    m_sheets.push_back(std::move(sheet));
}

void TELDP09_XML::Render(XmlTextWriter& out)
{
    out.StartElement("RELDP");
    Attr(out, "xmlns", kEldp09Namespace);
    Attr(out, "version", m_settings.version);
    // Pre-incremented in the call, so the first sheet gets sqnr 1.
    int sqnr = 0;
    for (const auto& sheet : m_sheets)
        RenderSheet(out, *sheet, ++sqnr);
    out.EndElement();
}

void TELDP09_XML::RenderLine(XmlTextWriter& out, const TRELDP_t1& line) const
{
    static constexpr const char* kMonthNames[13] = {"m1", "m2", "m3",  "m4",  "m5",  "m6", "m7",
                                                    "m8", "m9", "m10", "m11", "m12", "m13"};
    out.StartElement("t1");
    Attr(out, "row", IntText(line.row));
    Attr(out, "cod", line.cod);
    // A line's own value wins; an empty one falls back to the setting.
    Attr(out, "sre", line.sre.isEmpty() ? m_settings.sre : line.sre);
    DateAttr(out, "fro", line.fro);
    DateAttr(out, "to", line.to);
    Attr(out, "din", IntText(line.din));
    for (size_t month = 0; month < line.months.size(); ++month)
        Attr(out, kMonthNames[month], line.months[month] ? QStringLiteral("X") : QString());
    Attr(out, "inc", FloatText(line.inc));
    Attr(out, "dex", CountText(line.dex));
    Attr(out, "dar", CountText(line.dar));
    out.EndElement();
}

void TELDP09_XML::RenderSheet(XmlTextWriter& out, const TRELDP_reldp& sheet, int sqnr) const
{
    out.StartElement("eldp09");
    Attr(out, "sqnr", IntText(sqnr));
    Attr(out, "yer", IntText(sheet.yer));
    Attr(out, "typ", IntegerText(sheet.typ));
    DateAttr(out, "dre", sheet.dre);
    Attr(out, "tco", m_tco);
    Attr(out, "dep", m_dep);
    Attr(out, "nam", m_nam);

    const TRELDP_client& client = sheet.client;
    out.StartElement("client");
    Attr(out, "bno", client.bno);
    out.StartElement("name");
    Attr(out, "sur", client.name.sur);
    Attr(out, "fir", client.name.fir);
    Attr(out, "tit", client.name.tit);
    out.EndElement();
    out.StartElement("adr");
    Attr(out, "cit", client.adr.cit);
    Attr(out, "str", client.adr.str);
    Attr(out, "num", client.adr.num);
    Attr(out, "pos", client.adr.pos);
    Attr(out, "pnu", client.adr.pnu);
    Attr(out, "cnt", client.adr.cnt);
    out.EndElement();
    out.StartElement("birth");
    DateAttr(out, "dat", client.birth.dat);
    Attr(out, "nam", client.birth.nam);
    Attr(out, "cit", client.birth.cit);
    out.EndElement();
    out.EndElement();

    // No excluded periods in this format (a check names a sheet that has them).
    qint64 sdex = 0, sdar = 0;
    double sinc = 0;
    // Sums over all lines of the sheet; sinc is always written, while zero totals of sdex and sdar
    // are written empty by CountText.
    for (const auto& line : sheet.items.t1) {
        sdex += line->dex;
        sinc += line->inc;
        sdar += line->dar;
    }
    out.StartElement("items");
    // coun is the number of t1 lines.
    Attr(out, "coun", IntText(static_cast<qint64>(sheet.items.t1.size())));
    Attr(out, "sdex", CountText(sdex));
    Attr(out, "sinc", FloatText(sinc));
    Attr(out, "sdar", CountText(sdar));
    for (const auto& line : sheet.items.t1)
        RenderLine(out, *line);
    out.EndElement();

    const TRELDP_comp& comp = sheet.comp;
    out.StartElement("comp");
    Attr(out, "nam", comp.nam);
    Attr(out, "id", comp.id);
    // The variable symbol is normalised like the other integers: leading zeros go, empty gives
    // "0".
    Attr(out, "vs", IntegerText(comp.vs));
    DateAttr(out, "cre", comp.cre);
    DateAttr(out, "fro", comp.fro);
    out.EndElement();

    out.EndElement();
}

void AddEldp09Person(TELDP09_XML& root, const QVariantMap& row, const TFirma& firma, const TSoubor& soubor,
                     const PostaLookup& postaByPsc)
{
    // The format has no place for them: leaving them out would lose them without a word.
    for (int period = 1; period <= 2; ++period)
        if (!TrimmedColumn(row, ReldpExclusionColumnNames(period).druh).isEmpty())
            throw DocumentDataError(texts::kEldp09Exclusions.arg(PersonDisplayName(row).simplified()));
    // root.madeOn gives every sheet the same date, fixed when the root was made.
    root.Append(MakeReldpSheet(row, firma, soubor, postaByPsc, root.madeOn));
}

} // namespace orvina
