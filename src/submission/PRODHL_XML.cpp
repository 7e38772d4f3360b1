#include "submission/PRODHL_XML.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "records/Soubor.h"
#include "submission/PersonChecks.h"

namespace orvina {

xmlNodePtr TPRODHL_name::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "name");
    Attr(node, "sur", sur);
    Attr(node, "fir", fir);
    OptAttr(node, "tit", tit);
    OptAttr(node, "ona", ona);
    return node;
}

xmlNodePtr TPRODHL_birth::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "birth");
    OptDateAttr(node, "dat", dat);
    Attr(node, "nam", nam);
    OptAttr(node, "cit", cit);
    return node;
}

xmlNodePtr TPRODHL_stat::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "stat");
    Attr(node, "mal", mal);
    Attr(node, "sta", sta);
    Attr(node, "cnt", cnt);
    OptIntAttr(node, "chl", chl);
    return node;
}

xmlNodePtr TPRODHL_adr::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "adr");
    Attr(node, "cit", cit);
    OptAttr(node, "str", str);
    Attr(node, "num", num);
    Attr(node, "pnu", pnu);
    Attr(node, "cnt", cnt);
    return node;
}

xmlNodePtr TPRODHL_fdr::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "fdr");
    OptAttr(node, "cit", cit);
    OptAttr(node, "str", str);
    OptAttr(node, "num", num);
    OptAttr(node, "pnu", pnu);
    return node;
}

xmlNodePtr TPRODHL_client::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "client");
    Attr(node, "bno", bno);
    AddChild(node, name.Render(doc));
    AddChild(node, birth.Render(doc));
    AddChild(node, stat.Render(doc));
    AddChild(node, adr.Render(doc));
    AddChild(node, fdr.Render(doc));
    return node;
}

xmlNodePtr TPRODHL_comp::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "comp");
    Attr(node, "vs", vs);
    OptAttr(node, "id", id);
    OptAttr(node, "cni", cni);
    Attr(node, "nam", nam);
    Attr(node, "str", str);
    Attr(node, "num", num);
    Attr(node, "pnu", pnu);
    Attr(node, "cit", cit);
    Attr(node, "cnt", cnt);
    return node;
}

xmlNodePtr TPRODHL_job::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "job");
    OptDateAttr(node, "fro", fro);
    OptDateAttr(node, "to", to);
    Attr(node, "rel", rel);
    OptAttr(node, "per", per);
    OptFloatAttr(node, "tim", tim);
    OptFloatAttr(node, "day", day);
    OptFloatAttr(node, "ear", ear);
    return node;
}

xmlNodePtr TPRODHL_forin::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "forin");
    OptAttr(node, "nam", nam);
    OptAttr(node, "str", str);
    OptAttr(node, "num", num);
    OptAttr(node, "pnu", pnu);
    OptAttr(node, "cit", cit);
    OptAttr(node, "cnt", cnt);
    OptAttr(node, "id", id);
    return node;
}

xmlNodePtr TPRODHL_pens::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "pens");
    OptAttr(node, "typ", typ);
    OptDateAttr(node, "tak", tak);
    return node;
}

xmlNodePtr TPRODHL_employee::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "employee");
    Attr(node, "dep", dep);
    Attr(node, "act", act);
    DateAttr(node, "dat", dat);
    OptDateAttr(node, "fro", fro);
    AddChild(node, client.Render(doc));
    AddChild(node, comp.Render(doc));
    AddChild(node, job.Render(doc));
    AddChild(node, forin.Render(doc));
    AddChild(node, pens.Render(doc));
    return node;
}

void TPRODHL_XML::Append(std::unique_ptr<TPRODHL_employee> employee)
{
    m_employees.push_back(std::move(employee));
}

xmlNodePtr TPRODHL_XML::Render(xmlDocPtr doc)
{
    xmlNodePtr node = NewElement(doc, "PRIHL");
    for (const auto& employee : m_employees)
        AddChild(node, employee->Render(doc));
    return node;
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
        employee->dat = Clock::today();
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
