/*
 * Builds the RELDP pension document as a tree of XML renderers. MakeReldpSheet first lets
 * CheckReldpPerson validate a person row, then turns the row into a TRELDP_reldp, and
 * AddReldpPerson appends it to a TRELDP_XML root whose header SetFirma fills. Render walks the
 * tree top-down and writes elements and attributes through XmlTextWriter. Postal codes are parsed
 * by PscNumber, and post office names come through a PostaLookup that either queries per call or,
 * from CachedPostaLookup, caches per code. Each sheet repeats the organisation in its own comp
 * element.
 */
#include "submission/RELDP_XML.h"

#include "core/Text.h"
#include "records/Posty.h"
#include "records/Soubor.h"
#include "records/Zamestnanec.h"
#include "submission/DocumentTexts.h"
#include "submission/PersonChecks.h"

#include <QHash>
#include <memory>

namespace orvina {

void TRELDP_name::Render(XmlTextWriter& out)
{
    out.StartElement("name");
    Attr(out, "sur", sur);
    Attr(out, "fir", fir);
    OptAttr(out, "tit", tit);
    out.EndElement();
}

void TRELDP_adr::Render(XmlTextWriter& out)
{
    out.StartElement("adr");
    // Virtual, so a TRELDP_client_adr adds its post office to the same element without its own
    // Render.
    AddAttributes(out);
    out.EndElement();
}

void TRELDP_adr::AddAttributes(XmlTextWriter& out)
{
    Attr(out, "cit", cit);
    OptAttr(out, "str", str);
    Attr(out, "num", num);
    Attr(out, "pnu", pnu);
}

void TRELDP_client_adr::AddAttributes(XmlTextWriter& out)
{
    // The base attributes come first, so pos follows pnu; cnt is not written by this override.
    TRELDP_adr::AddAttributes(out);
    Attr(out, "pos", pos);
}

void TRELDP_birth::Render(XmlTextWriter& out)
{
    out.StartElement("birth");
    DateAttr(out, "dat", dat);
    Attr(out, "nam", nam);
    OptAttr(out, "cit", cit);
    out.EndElement();
}

void TRELDP_client::Render(XmlTextWriter& out)
{
    out.StartElement("client");
    Attr(out, "bno", bno);
    // The children are written in a fixed order: name, address, then birth.
    name.Render(out);
    adr.Render(out);
    birth.Render(out);
    out.EndElement();
}

void TRELDP_t1::Render(XmlTextWriter& out)
{
    out.StartElement("t1");
    Attr(out, "row", IntText(row));
    Attr(out, "cod", cod);
    OptDateAttr(out, "fro", fro);
    OptDateAttr(out, "to", to);
    OptIntAttr(out, "din", din);
    // Index 0 maps to m1 and index 12 to m13.
    static constexpr const char* kMonthNames[13] = {"m1", "m2", "m3",  "m4",  "m5",  "m6", "m7",
                                                    "m8", "m9", "m10", "m11", "m12", "m13"};
    for (size_t month = 0; month < months.size(); ++month) {
        // Only flagged months get an attribute, always "X"; with months[0] and months[2] set, the
        // element gets m1="X" and m3="X" and no other month.
        if (months[month])
            Attr(out, kMonthNames[month], QStringLiteral("X"));
    }
    OptFloatAttr(out, "inc", inc);
    OptIntAttr(out, "dex", dex);
    OptIntAttr(out, "dar", dar);
    out.EndElement();
}

void TRELDP_t2::Render(XmlTextWriter& out)
{
    out.StartElement("t2");
    Attr(out, "row", IntText(row));
    Attr(out, "cod", cod);
    DateAttr(out, "fro", fro);
    DateAttr(out, "to", to);
    out.EndElement();
}

void TRELDP_items::Render(XmlTextWriter& out)
{
    // The totals are attributes of this element: summed before the children are written.
    coun = 0;
    // The totals are reset on each call, so rendering twice gives the same totals instead of
    // doubled ones.
    sdex = sdar = 0;
    sinc = 0;
    // Each period line adds one to the count and its own dex, inc and dar to the three sums.
    for (const auto& line : t1) {
        ++coun;
        sdex += line->dex;
        sinc += line->inc;
        sdar += line->dar;
    }
    // Excluded periods count as items but add nothing to the sums; two lines and one period give
    // coun 3.
    coun += static_cast<int>(t2.size());
    out.StartElement("items");
    Attr(out, "coun", IntText(coun));
    OptIntAttr(out, "sdex", sdex);
    OptFloatAttr(out, "sinc", sinc);
    OptIntAttr(out, "sdar", sdar);
    // All period lines are written before all excluded periods.
    for (const auto& line : t1)
        line->Render(out);
    for (const auto& period : t2)
        period->Render(out);
    out.EndElement();
}

void TRELDP_comp::Render(XmlTextWriter& out)
{
    out.StartElement("comp");
    Attr(out, "nam", nam);
    Attr(out, "id", id);
    Attr(out, "vs", vs);
    DateAttr(out, "cre", cre);
    OptDateAttr(out, "fro", fro);
    adr.Render(out);
    out.EndElement();
}

void TRELDP_reldp::Render(XmlTextWriter& out)
{
    out.StartElement("reldp");
    Attr(out, "yer", IntText(yer));
    Attr(out, "typ", typ);
    OptDateAttr(out, "dre", dre);
    client.Render(out);
    items.Render(out);
    comp.Render(out);
    out.EndElement();
}

std::optional<int> PscNumber(const QString& psc)
{
    QString digits = psc;
    digits.remove(QLatin1Char(' '));
    digits = kvTrim(digits);
    // An empty or all-blank code gives 0, not none.
    if (digits.isEmpty())
        return 0;
    // Nine digits at most keep the value below 2^31, so toInt cannot overflow; "110 00" gives
    // 11000, while a ten-digit text or any non-digit gives none.
    bool ok = digits.size() <= 9;
    for (const QChar c : digits)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!ok)
        return std::nullopt;
    return digits.toInt();
}

namespace {

int FirmaPsc(const TFirma& firma)
{
    const std::optional<int> psc = PscNumber(firma.psc);
    // The raw text, not the parsed value, goes into the message; an empty code passes as 0.
    if (!psc)
        throw DocumentDataError(texts::kBadFirmaPsc.arg(firma.psc));
    return *psc;
}

} // namespace

void TRELDP_XML::SetFirma(const TFirma& firma)
{
    vs = firma.vs;
    id = firma.ico;
    nam = firma.nazevorg;
    cit = firma.obec;
    str = firma.ulice;
    num = firma.cislo;
    // Only the postal code is converted; the other fields are copied as stored, without trimming.
    pnu = FirmaPsc(firma);
}

void TRELDP_XML::Append(std::unique_ptr<TRELDP_reldp> person)
{
    // The root takes ownership; Render writes the persons in the order they were appended.
    m_persons.push_back(std::move(person));
}

void TRELDP_XML::Render(XmlTextWriter& out)
{
    out.StartElement("RELDP");
    Attr(out, "vs", vs);
    Attr(out, "id", id);
    Attr(out, "nam", nam);
    Attr(out, "cit", cit);
    OptAttr(out, "str", str);
    Attr(out, "num", num);
    Attr(out, "pnu", IntText(pnu));
    for (const auto& person : m_persons)
        person->Render(out);
    out.EndElement();
}

void AddReldpPerson(TRELDP_XML& root, const QVariantMap& row, const TFirma& firma, const TSoubor& soubor,
                    db::Attachment& database)
{
    // Each call queries the database, once per sheet that has a postal code.
    AddReldpPerson(root, row, firma, soubor, [&database](const QString& psc) { return PostaByPsc(psc, database); });
}

PostaLookup CachedPostaLookup(db::Attachment& database)
{
    // The cache sits behind a shared pointer, so every copy of the returned function shares the
    // same map.
    auto known = std::make_shared<QHash<QString, QString>>();
    return [&database, known](const QString& psc) {
        const auto found = known->constFind(psc);
        if (found != known->constEnd())
            return *found;
        // Whatever the lookup returns, an empty name too, is stored, so each postal code is
        // queried once; insert returns the stored value.
        return *known->insert(psc, PostaByPsc(psc, database));
    };
}

void AddReldpPerson(TRELDP_XML& root, const QVariantMap& row, const TFirma& firma, const TSoubor& soubor,
                    const PostaLookup& postaByPsc)
{
    root.Append(MakeReldpSheet(row, firma, soubor, postaByPsc, root.madeOn));
}

std::unique_ptr<TRELDP_reldp> MakeReldpSheet(const QVariantMap& row, const TFirma& firma, const TSoubor& soubor,
                                             const PostaLookup& postaByPsc, const QDate& madeOn)
{
    const int year = soubor.rok();
    // The dates are checked before anything else, so a date error is reported before a bad postal
    // code.
    const ReldpDates dates = CheckReldpPerson(row, year);
    auto text = [&row](const QString& column) { return TrimmedColumn(row, column); };
    auto number = [&row](const QString& column) { return PersonColumn(row, column).toLongLong(); };

    const QString rawPsc = PersonColumn(row, QStringLiteral("PSC")).toString();
    const std::optional<int> psc = PscNumber(rawPsc);
    if (!psc)
        throw DocumentDataError(
            texts::kBadPersonPsc.arg(rawPsc, text(QStringLiteral("PRIJMENI")), text(QStringLiteral("JMENO"))));
    // The organisation's code is checked on every sheet, so a bad organisation code fails each
    // person even without SetFirma.
    const int firmaPsc = FirmaPsc(firma);

    auto person = std::make_unique<TRELDP_reldp>();
    person->yer = static_cast<qint16>(year);
    person->typ = PersonColumn(row, QStringLiteral("TYPELDP")).toString();
    // A row without a sheet type gets "01".
    if (person->typ.isEmpty())
        person->typ = QStringLiteral("01");
    person->dre = dates.correction;

    TRELDP_client& client = person->client;
    client.bno = text(QStringLiteral("RODCIS"));
    client.name.sur = text(QStringLiteral("PRIJMENI"));
    client.name.fir = text(QStringLiteral("JMENO"));
    client.name.tit = text(QStringLiteral("TITUL"));
    client.adr.cit = text(QStringLiteral("OBEC"));
    client.adr.str = text(QStringLiteral("ULICE"));
    client.adr.num = text(QStringLiteral("CP"));
    client.adr.pnu = TZamestnanec::FormatPsc(*psc);
    // An empty formatted code skips the lookup; otherwise at most the first five characters of the
    // post office name are kept.
    client.adr.pos = client.adr.pnu.isEmpty() ? QString() : postaByPsc(client.adr.pnu).left(5);
    client.adr.cnt = text(QStringLiteral("STAT"));
    client.birth.dat = dates.birth;
    client.birth.nam = text(QStringLiteral("RODPRIJM"));
    client.birth.cit = text(QStringLiteral("MISTONAR"));

    for (int line = 1; line <= 3; ++line) {
        const ReldpLineColumns& columns = ReldpLineColumnNames(line);
        const QString code = text(columns.kod);
        if (code.isEmpty())
            continue;
        auto t1 = std::make_unique<TRELDP_t1>();
        t1->row = static_cast<int>(person->items.t1.size()) + 1;
        t1->cod = code;
        t1->sre = text(columns.sre);
        t1->fro = dates.lineFrom[static_cast<size_t>(line - 1)];
        t1->to = dates.lineTo[static_cast<size_t>(line - 1)];
        t1->din = static_cast<qint16>(number(columns.dny));
        for (size_t month = 0; month < columns.months.size(); ++month) {
            const QVariant flag = PersonColumn(row, columns.months[month]);
            // A month is set only when its column holds 1; NULL, 0 or any other number leaves it
            // clear.
            t1->months[month] = !flag.isNull() && flag.toInt() == 1;
        }
        // The amounts are read as whole numbers and then cast, so the base is a whole value kept
        // as a double.
        t1->inc = static_cast<double>(number(columns.vymzak));
        t1->dex = static_cast<int>(number(columns.vdoby));
        t1->dar = static_cast<int>(number(columns.dobyod));
        person->items.t1.push_back(std::move(t1));
    }
    // Excluded periods are numbered like the lines: only filled kinds count, and the dates come
    // from the period's own index.
    for (int period = 1; period <= 2; ++period) {
        const QString kind = text(ReldpExclusionColumnNames(period).druh);
        if (kind.isEmpty())
            continue;
        auto t2 = std::make_unique<TRELDP_t2>();
        t2->row = static_cast<int>(person->items.t2.size()) + 1;
        t2->cod = kind;
        t2->fro = dates.exclusionFrom[static_cast<size_t>(period - 1)];
        t2->to = dates.exclusionTo[static_cast<size_t>(period - 1)];
        person->items.t2.push_back(std::move(t2));
    }

    TRELDP_comp& comp = person->comp;
    // The name and numbers are trimmed here, while the address fields are copied as stored.
    comp.nam = kvTrim(firma.nazevorg);
    comp.id = kvTrim(firma.ico);
    comp.vs = kvTrim(firma.vs);
    // A sheet without its own completion date takes the root's day, for example the day the build
    // started.
    comp.cre = dates.completion.isValid() ? dates.completion : madeOn;
    comp.fro = dates.activityStart;
    comp.adr.cit = firma.obec;
    comp.adr.str = firma.ulice;
    comp.adr.num = firma.cislo;
    // The organisation's code is written as the parsed number, not as its stored text.
    comp.adr.pnu = TXMLRenderer::IntText(firmaPsc);
    return person;
}

} // namespace orvina
