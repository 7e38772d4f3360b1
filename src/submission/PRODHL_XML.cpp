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

void TPRODHL_XML::Append(std::unique_ptr<TPRODHL_employee> employee)
{
    m_employees.push_back(std::move(employee));
}

void TPRODHL_XML::Render(XmlTextWriter& out)
{
    out.StartElement("PRIHL");
    for (const auto& employee : m_employees)
        employee->Render(out);
    out.EndElement();
}

void AddProdhlPerson(TPRODHL_XML& root, const QVariantMap& row, const TFirma& firma, const TSoubor& soubor)
{
    auto stored = [&row](const char* column) { return PersonColumn(row, QString::fromLatin1(column)).toString(); };
    auto trimmed = [&row](const char* column) { return TrimmedColumn(row, QString::fromLatin1(column)); };
    // Agenda 2 has no date checks: what is not a date is left out.
    auto date = [&row](const char* column) {
        return ColumnDate(PersonColumn(row, QString::fromLatin1(column))).value_or(QDate());
    };
    auto number = [&row](const char* column) { return PersonColumn(row, QString::fromLatin1(column)).toDouble(); };

    auto employee = std::make_unique<TPRODHL_employee>();
    employee->dep = firma.GetOkres();
    employee->act = soubor.sber ? QStringLiteral("4") : stored("akce");
    employee->dat = date("datumvyhot");
    if (!employee->dat.isValid())
        employee->dat = root.madeOn;
    employee->fro = date("opravazedne");

    TPRODHL_client& client = employee->client;
    client.bno = trimmed("rodcis");
    client.name.sur = stored("prijmeni");
    client.name.fir = stored("jmeno");
    client.name.tit = stored("titul");
    client.name.ona = stored("drivjm");
    client.birth.dat = date("datumnar");
    client.birth.nam = stored("rodprijm");
    client.birth.cit = stored("mistonar");
    client.stat.mal = trimmed("pohlavi");
    client.stat.sta = trimmed("stav");
    client.stat.cnt = trimmed("obcan");
    client.stat.chl = PersonColumn(row, QStringLiteral("deti")).toInt();
    client.adr.cit = stored("obec");
    client.adr.str = stored("ulice");
    client.adr.num = stored("cp");
    client.adr.pnu = stored("psc");
    client.adr.cnt = trimmed("stat");
    client.fdr.cit = stored("crobec");
    client.fdr.str = stored("crulice");
    client.fdr.num = stored("crcp");
    const qint64 crpsc = PersonColumn(row, QStringLiteral("crpsc")).toLongLong();
    client.fdr.pnu = crpsc != 0 ? TXMLRenderer::IntText(crpsc) : QString();

    TPRODHL_comp& comp = employee->comp;
    comp.vs = firma.GetVsForSickness();
    comp.id = firma.ico;
    comp.cni = firma.statico;
    comp.nam = firma.nazevorg;
    comp.str = firma.ulice;
    comp.num = firma.cislo;
    comp.pnu = QString(firma.psc).remove(QLatin1Char(' '));
    comp.cit = firma.obec;
    comp.cnt = kvTrim(firma.stat);

    TPRODHL_job& job = employee->job;
    job.fro = date("jobfrom");
    job.to = date("jobto");
    job.rel = trimmed("cinnost");
    job.per = trimmed("cinstat");
    job.tim = number("uvhod");
    job.day = number("uvdny");
    job.ear = number("prijem");

    TPRODHL_forin& forin = employee->forin;
    forin.nam = stored("cizonos");
    forin.str = stored("cizulice");
    forin.num = stored("cizcp");
    forin.pnu = stored("cizpost");
    forin.cit = stored("cizobec");
    forin.cnt = trimmed("cizstat");
    forin.id = stored("cizpoj");

    employee->pens.typ = stored("duchtyp");
    employee->pens.tak = date("duchod");

    root.Append(std::move(employee));
}

} // namespace orvina
