/*
 * Builds the PRIHL sickness-insurance registration document. AddProdhlPerson turns one database
 * row and the firm's record into a TPRODHL_employee tree and appends it to the TPRODHL_XML root,
 * which owns it. TPRODHL_XML::Render then writes one "PRIHL" element holding the employees in the
 * order they were appended. Each node's Render opens its element, writes its attributes in a fixed
 * order, renders its nested nodes and closes the element, so the order of the calls is the order
 * of the output.
 */
#include "submission/PRODHL_XML.h"

#include "core/Text.h"
#include "records/Soubor.h"
#include "submission/PersonChecks.h"

namespace orvina {

void TPRODHL_name::Render(XmlTextWriter& out)
{
    out.StartElement("name");
    Attr(out, "sur", sur);
    Attr(out, "fir", fir);
    OptAttr(out, "tit", tit);
    OptAttr(out, "ona", ona);
    out.EndElement();
}

void TPRODHL_birth::Render(XmlTextWriter& out)
{
    out.StartElement("birth");
    OptDateAttr(out, "dat", dat);
    Attr(out, "nam", nam);
    OptAttr(out, "cit", cit);
    out.EndElement();
}

void TPRODHL_stat::Render(XmlTextWriter& out)
{
    out.StartElement("stat");
    Attr(out, "mal", mal);
    Attr(out, "sta", sta);
    Attr(out, "cnt", cnt);
    OptIntAttr(out, "chl", chl);
    out.EndElement();
}

void TPRODHL_adr::Render(XmlTextWriter& out)
{
    out.StartElement("adr");
    Attr(out, "cit", cit);
    OptAttr(out, "str", str);
    Attr(out, "num", num);
    Attr(out, "pnu", pnu);
    Attr(out, "cnt", cnt);
    out.EndElement();
}

void TPRODHL_fdr::Render(XmlTextWriter& out)
{
    out.StartElement("fdr");
    OptAttr(out, "cit", cit);
    OptAttr(out, "str", str);
    OptAttr(out, "num", num);
    OptAttr(out, "pnu", pnu);
    out.EndElement();
}

// The bno attribute is written before any nested element is opened; the nested elements then
// follow as name, birth, stat, adr, fdr.
void TPRODHL_client::Render(XmlTextWriter& out)
{
    out.StartElement("client");
    Attr(out, "bno", bno);
    name.Render(out);
    birth.Render(out);
    stat.Render(out);
    adr.Render(out);
    fdr.Render(out);
    out.EndElement();
}

void TPRODHL_comp::Render(XmlTextWriter& out)
{
    out.StartElement("comp");
    Attr(out, "vs", vs);
    OptAttr(out, "id", id);
    OptAttr(out, "cni", cni);
    Attr(out, "nam", nam);
    Attr(out, "str", str);
    Attr(out, "num", num);
    Attr(out, "pnu", pnu);
    Attr(out, "cit", cit);
    Attr(out, "cnt", cnt);
    out.EndElement();
}

void TPRODHL_job::Render(XmlTextWriter& out)
{
    out.StartElement("job");
    OptDateAttr(out, "fro", fro);
    OptDateAttr(out, "to", to);
    Attr(out, "rel", rel);
    OptAttr(out, "per", per);
    OptFloatAttr(out, "tim", tim);
    OptFloatAttr(out, "day", day);
    OptFloatAttr(out, "ear", ear);
    out.EndElement();
}

void TPRODHL_forin::Render(XmlTextWriter& out)
{
    out.StartElement("forin");
    OptAttr(out, "nam", nam);
    OptAttr(out, "str", str);
    OptAttr(out, "num", num);
    OptAttr(out, "pnu", pnu);
    OptAttr(out, "cit", cit);
    OptAttr(out, "cnt", cnt);
    OptAttr(out, "id", id);
    out.EndElement();
}

void TPRODHL_pens::Render(XmlTextWriter& out)
{
    out.StartElement("pens");
    OptAttr(out, "typ", typ);
    OptDateAttr(out, "tak", tak);
    out.EndElement();
}

// dat is the only date of the document written through DateAttr rather than OptDateAttr;
// AddProdhlPerson always gives it a valid date.
void TPRODHL_employee::Render(XmlTextWriter& out)
{
    out.StartElement("employee");
    Attr(out, "dep", dep);
    Attr(out, "act", act);
    DateAttr(out, "dat", dat);
    OptDateAttr(out, "fro", fro);
    client.Render(out);
    comp.Render(out);
    job.Render(out);
    forin.Render(out);
    pens.Render(out);
    out.EndElement();
}

// Takes ownership of the employee; the root keeps every appended employee until it is destroyed,
// and Render writes them in append order.
void TPRODHL_XML::Append(std::unique_ptr<TPRODHL_employee> employee)
{
    m_employees.push_back(std::move(employee));
}

// With no employees appended, an empty PRIHL element is still written.
void TPRODHL_XML::Render(XmlTextWriter& out)
{
    out.StartElement("PRIHL");
    for (const auto& employee : m_employees)
        employee->Render(out);
    out.EndElement();
}

// A column missing from the row gives an invalid QVariant, which ends as an empty string, an
// invalid date or zero rather than an error.
void AddProdhlPerson(TPRODHL_XML& root, const QVariantMap& row, const TFirma& firma, const TSoubor& soubor)
{
    // Column names in upper case, as the row holds them: no lookup has to convert a name.
    auto stored = [&row](const QString& column) { return PersonColumn(row, column).toString(); };
    auto trimmed = [&row](const QString& column) { return TrimmedColumn(row, column); };
    // Agenda 2 has no date checks: what is not a date is left out.
    auto date = [&row](const QString& column) { return ColumnDate(PersonColumn(row, column)).value_or(QDate()); };
    auto number = [&row](const QString& column) { return PersonColumn(row, column).toDouble(); };

    auto employee = std::make_unique<TPRODHL_employee>();
    employee->dep = firma.GetOkres();
    // When the file's sber flag is set, the action is always "4" and the row's AKCE column is not
    // read.
    employee->act = soubor.sber ? QStringLiteral("4") : stored(QStringLiteral("AKCE"));
    // A null, blank or unparseable completion date falls back to root.madeOn, so dat is always
    // valid.
    employee->dat = date(QStringLiteral("DATUMVYHOT"));
    if (!employee->dat.isValid())
        employee->dat = root.madeOn;
    employee->fro = date(QStringLiteral("OPRAVAZEDNE"));

    TPRODHL_client& client = employee->client;
    client.bno = trimmed(QStringLiteral("RODCIS"));
    client.name.sur = stored(QStringLiteral("PRIJMENI"));
    client.name.fir = stored(QStringLiteral("JMENO"));
    client.name.tit = stored(QStringLiteral("TITUL"));
    client.name.ona = stored(QStringLiteral("DRIVJM"));
    client.birth.dat = date(QStringLiteral("DATUMNAR"));
    client.birth.nam = stored(QStringLiteral("RODPRIJM"));
    client.birth.cit = stored(QStringLiteral("MISTONAR"));
    client.stat.mal = trimmed(QStringLiteral("POHLAVI"));
    client.stat.sta = trimmed(QStringLiteral("STAV"));
    client.stat.cnt = trimmed(QStringLiteral("OBCAN"));
    // toInt gives 0 for a null or non-numeric DETI.
    client.stat.chl = PersonColumn(row, QStringLiteral("DETI")).toInt();
    client.adr.cit = stored(QStringLiteral("OBEC"));
    client.adr.str = stored(QStringLiteral("ULICE"));
    client.adr.num = stored(QStringLiteral("CP"));
    client.adr.pnu = stored(QStringLiteral("PSC"));
    client.adr.cnt = trimmed(QStringLiteral("STAT"));
    client.fdr.cit = stored(QStringLiteral("CROBEC"));
    client.fdr.str = stored(QStringLiteral("CRULICE"));
    client.fdr.num = stored(QStringLiteral("CRCP"));
    // CRPSC is read as a number, so a stored 0, a null and a non-numeric value all leave the
    // postal code empty; any other value is turned back into text by IntText.
    const qint64 crpsc = PersonColumn(row, QStringLiteral("CRPSC")).toLongLong();
    client.fdr.pnu = crpsc != 0 ? TXMLRenderer::IntText(crpsc) : QString();

    TPRODHL_comp& comp = employee->comp;
    comp.vs = firma.GetVsForSickness();
    comp.id = firma.ico;
    comp.cni = firma.statico;
    comp.nam = firma.nazevorg;
    comp.str = firma.ulice;
    comp.num = firma.cislo;
    // The firm's postal code is copied before the spaces are removed, since remove changes its
    // string in place and firma is const: "110 00" becomes "11000".
    comp.pnu = QString(firma.psc).remove(QLatin1Char(' '));
    comp.cit = firma.obec;
    comp.cnt = kvTrim(firma.stat);

    TPRODHL_job& job = employee->job;
    job.fro = date(QStringLiteral("JOBFROM"));
    job.to = date(QStringLiteral("JOBTO"));
    job.rel = trimmed(QStringLiteral("CINNOST"));
    job.per = trimmed(QStringLiteral("CINSTAT"));
    // Hours, days and earnings are 0 when the column is null or not a number.
    job.tim = number(QStringLiteral("UVHOD"));
    job.day = number(QStringLiteral("UVDNY"));
    job.ear = number(QStringLiteral("PRIJEM"));

    TPRODHL_forin& forin = employee->forin;
    forin.nam = stored(QStringLiteral("CIZONOS"));
    forin.str = stored(QStringLiteral("CIZULICE"));
    forin.num = stored(QStringLiteral("CIZCP"));
    forin.pnu = stored(QStringLiteral("CIZPOST"));
    forin.cit = stored(QStringLiteral("CIZOBEC"));
    forin.cnt = trimmed(QStringLiteral("CIZSTAT"));
    forin.id = stored(QStringLiteral("CIZPOJ"));

    employee->pens.typ = stored(QStringLiteral("DUCHTYP"));
    employee->pens.tak = date(QStringLiteral("DUCHOD"));

    // The employee is moved into the root; the local pointer is null after this line.
    root.Append(std::move(employee));
}

} // namespace orvina
