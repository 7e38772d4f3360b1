#include "submission/RELDP_XML.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "records/Posty.h"
#include "records/Soubor.h"
#include "records/Zamestnanec.h"
#include "submission/DocumentTexts.h"
#include "submission/PersonChecks.h"

namespace orvina {

xmlNodePtr TRELDP_name::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "name");
    Attr(node, "sur", sur);
    Attr(node, "fir", fir);
    OptAttr(node, "tit", tit);
    return node;
}

xmlNodePtr TRELDP_adr::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "adr");
    AddAttributes(node);
    return node;
}

void TRELDP_adr::AddAttributes(xmlNodePtr node)
{
    Attr(node, "cit", cit);
    OptAttr(node, "str", str);
    Attr(node, "num", num);
    Attr(node, "pnu", pnu);
}

void TRELDP_client_adr::AddAttributes(xmlNodePtr node)
{
    TRELDP_adr::AddAttributes(node);
    Attr(node, "pos", pos);
}

xmlNodePtr TRELDP_birth::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "birth");
    DateAttr(node, "dat", dat);
    Attr(node, "nam", nam);
    OptAttr(node, "cit", cit);
    return node;
}

xmlNodePtr TRELDP_client::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "client");
    Attr(node, "bno", bno);
    AddChild(node, name.Render(doc));
    AddChild(node, adr.Render(doc));
    AddChild(node, birth.Render(doc));
    return node;
}

xmlNodePtr TRELDP_t1::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "t1");
    Attr(node, "row", IntText(row));
    Attr(node, "cod", cod);
    OptDateAttr(node, "fro", fro);
    OptDateAttr(node, "to", to);
    OptIntAttr(node, "din", din);
    for (int month = 0; month < 13; ++month) {
        if (months[static_cast<size_t>(month)])
            Attr(node, QStringLiteral("m%1").arg(month + 1).toLatin1().constData(), QStringLiteral("X"));
    }
    OptFloatAttr(node, "inc", inc);
    OptIntAttr(node, "dex", dex);
    OptIntAttr(node, "dar", dar);
    return node;
}

xmlNodePtr TRELDP_t2::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "t2");
    Attr(node, "row", IntText(row));
    Attr(node, "cod", cod);
    DateAttr(node, "fro", fro);
    DateAttr(node, "to", to);
    return node;
}

xmlNodePtr TRELDP_items::Render(xmlDocPtr doc)
{
    coun = 0;
    sdex = sdar = 0;
    sinc = 0;
    xmlNodePtr node = NewElement(doc, "items");
    // The totals are attributes of this element, so the children come first.
    std::vector<xmlNodePtr> children;
    for (const auto& line : t1) {
        children.push_back(line->Render(doc));
        ++coun;
        sdex += line->dex;
        sinc += line->inc;
        sdar += line->dar;
    }
    for (const auto& period : t2) {
        children.push_back(period->Render(doc));
        ++coun;
    }
    Attr(node, "coun", IntText(coun));
    OptIntAttr(node, "sdex", sdex);
    OptFloatAttr(node, "sinc", sinc);
    OptIntAttr(node, "sdar", sdar);
    for (xmlNodePtr child : children)
        AddChild(node, child);
    return node;
}

xmlNodePtr TRELDP_comp::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "comp");
    Attr(node, "nam", nam);
    Attr(node, "id", id);
    Attr(node, "vs", vs);
    DateAttr(node, "cre", cre);
    OptDateAttr(node, "fro", fro);
    AddChild(node, adr.Render(doc));
    return node;
}

xmlNodePtr TRELDP_reldp::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "reldp");
    Attr(node, "yer", IntText(yer));
    Attr(node, "typ", typ);
    OptDateAttr(node, "dre", dre);
    AddChild(node, client.Render(doc));
    AddChild(node, items.Render(doc));
    AddChild(node, comp.Render(doc));
    return node;
}

std::optional<int> PscNumber(const QString& psc)
{
    QString digits = psc;
    digits.remove(QLatin1Char(' '));
    digits = kvTrim(digits);
    if (digits.isEmpty())
        return 0;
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
    pnu = FirmaPsc(firma);
}

void TRELDP_XML::Append(std::unique_ptr<TRELDP_reldp> person)
{
    m_persons.push_back(std::move(person));
}

xmlNodePtr TRELDP_XML::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "RELDP");
    Attr(node, "vs", vs);
    Attr(node, "id", id);
    Attr(node, "nam", nam);
    Attr(node, "cit", cit);
    OptAttr(node, "str", str);
    Attr(node, "num", num);
    Attr(node, "pnu", IntText(pnu));
    for (const auto& person : m_persons)
        AddChild(node, person->Render(doc));
    return node;
}

void AddReldpPerson(TRELDP_XML& root, const QVariantMap& row, const TFirma& firma, const TSoubor& soubor,
                    db::Attachment& database)
{
    AddReldpPerson(root, row, firma, soubor, [&database](const QString& psc) { return PostaByPsc(psc, database); });
}

void AddReldpPerson(TRELDP_XML& root, const QVariantMap& row, const TFirma& firma, const TSoubor& soubor,
                    const PostaLookup& postaByPsc)
{
    const int year = soubor.rok();
    const ReldpDates dates = CheckReldpPerson(row, year);
    auto text = [&row](const QString& column) { return TrimmedColumn(row, column); };
    auto number = [&row](const QString& column) { return PersonColumn(row, column).toLongLong(); };

    const QString rawPsc = PersonColumn(row, QStringLiteral("psc")).toString();
    const std::optional<int> psc = PscNumber(rawPsc);
    if (!psc)
        throw DocumentDataError(
            texts::kBadPersonPsc.arg(rawPsc, text(QStringLiteral("prijmeni")), text(QStringLiteral("jmeno"))));
    const int firmaPsc = FirmaPsc(firma);

    auto person = std::make_unique<TRELDP_reldp>();
    person->yer = static_cast<qint16>(year);
    person->typ = PersonColumn(row, QStringLiteral("typeldp")).toString();
    if (person->typ.isEmpty())
        person->typ = QStringLiteral("01");
    person->dre = dates.correction;

    TRELDP_client& client = person->client;
    client.bno = text(QStringLiteral("rodcis"));
    client.name.sur = text(QStringLiteral("prijmeni"));
    client.name.fir = text(QStringLiteral("jmeno"));
    client.name.tit = text(QStringLiteral("titul"));
    client.adr.cit = text(QStringLiteral("obec"));
    client.adr.str = text(QStringLiteral("ulice"));
    client.adr.num = text(QStringLiteral("cp"));
    client.adr.pnu = TZamestnanec::FormatPsc(*psc);
    client.adr.pos = client.adr.pnu.isEmpty() ? QString() : postaByPsc(client.adr.pnu).left(5);
    client.birth.dat = dates.birth;
    client.birth.nam = text(QStringLiteral("rodprijm"));
    client.birth.cit = text(QStringLiteral("mistonar"));

    for (int line = 1; line <= 3; ++line) {
        const QString prefix = QStringLiteral("x%1").arg(line);
        const QString code = text(prefix + QStringLiteral("kod"));
        if (code.isEmpty())
            continue;
        auto t1 = std::make_unique<TRELDP_t1>();
        t1->row = static_cast<int>(person->items.t1.size()) + 1;
        t1->cod = code;
        t1->fro = dates.lineFrom[static_cast<size_t>(line - 1)];
        t1->to = dates.lineTo[static_cast<size_t>(line - 1)];
        t1->din = static_cast<qint16>(number(prefix + QStringLiteral("dny")));
        for (int month = 1; month <= 13; ++month) {
            const QVariant flag = PersonColumn(row, prefix + QStringLiteral("m%1").arg(month, 2, 10, QLatin1Char('0')));
            t1->months[static_cast<size_t>(month - 1)] = !flag.isNull() && flag.toInt() == 1;
        }
        t1->inc = static_cast<double>(number(prefix + QStringLiteral("vymzak")));
        t1->dex = static_cast<int>(number(prefix + QStringLiteral("vdoby")));
        t1->dar = static_cast<int>(number(prefix + QStringLiteral("dobyod")));
        person->items.t1.push_back(std::move(t1));
    }
    for (int period = 1; period <= 2; ++period) {
        const QString prefix = QStringLiteral("vyn%1").arg(period);
        const QString kind = text(prefix + QStringLiteral("druh"));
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
    comp.nam = kvTrim(firma.nazevorg);
    comp.id = kvTrim(firma.ico);
    comp.vs = kvTrim(firma.vs);
    comp.cre = dates.completion.isValid() ? dates.completion : Clock::today();
    comp.fro = dates.activityStart;
    comp.adr.cit = firma.obec;
    comp.adr.str = firma.ulice;
    comp.adr.num = firma.cislo;
    comp.adr.pnu = TXMLRenderer::IntText(firmaPsc);

    root.Append(std::move(person));
}

} // namespace orvina
