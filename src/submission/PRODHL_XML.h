#pragma once
// The sickness-insurance registration document (PRIHL): one "employee" element per insured person.
#include "records/Firma.h"
#include "submission/XMLRenderer.h"

#include <QVariantMap>
#include <memory>
#include <vector>

namespace orvina {

class TSoubor;

class TPRODHL_name : public TXMLRenderer {
public:
    QString sur, ona, fir, tit;
    xmlNodePtr Render(xmlDocPtr doc) override;
};

class TPRODHL_birth : public TXMLRenderer {
public:
    QDate dat;
    QString nam, cit;
    xmlNodePtr Render(xmlDocPtr doc) override;
};

class TPRODHL_stat : public TXMLRenderer {
public:
    QString mal, sta, cnt;
    qint32 chl = 0;
    xmlNodePtr Render(xmlDocPtr doc) override;
};

class TPRODHL_adr : public TXMLRenderer {
public:
    QString str, num, pnu, cit, cnt;
    xmlNodePtr Render(xmlDocPtr doc) override;
};

// The address in the Czech Republic.
class TPRODHL_fdr : public TXMLRenderer {
public:
    QString str, num, pnu, cit;
    xmlNodePtr Render(xmlDocPtr doc) override;
};

class TPRODHL_client : public TXMLRenderer {
public:
    QString bno;
    TPRODHL_name name;
    TPRODHL_birth birth;
    TPRODHL_stat stat;
    TPRODHL_adr adr;
    TPRODHL_fdr fdr;
    xmlNodePtr Render(xmlDocPtr doc) override;
};

class TPRODHL_comp : public TXMLRenderer {
public:
    QString vs, id, cni, nam, str, num, pnu, cit, cnt;
    xmlNodePtr Render(xmlDocPtr doc) override;
};

class TPRODHL_job : public TXMLRenderer {
public:
    QDate fro, to;
    QString rel, per;
    double tim = 0, day = 0, ear = 0;
    xmlNodePtr Render(xmlDocPtr doc) override;
};

// The foreign insurer.
class TPRODHL_forin : public TXMLRenderer {
public:
    QString nam, str, num, pnu, cit, cnt, id;
    xmlNodePtr Render(xmlDocPtr doc) override;
};

class TPRODHL_pens : public TXMLRenderer {
public:
    QString typ;
    QDate tak;
    xmlNodePtr Render(xmlDocPtr doc) override;
};

class TPRODHL_employee : public TXMLRenderer {
public:
    QString dep, act;
    QDate dat, fro;
    TPRODHL_client client;
    TPRODHL_comp comp;
    TPRODHL_job job;
    TPRODHL_forin forin;
    TPRODHL_pens pens;
    xmlNodePtr Render(xmlDocPtr doc) override;
};

class TPRODHL_XML : public TXMLRenderer {
public:
    void Append(std::unique_ptr<TPRODHL_employee> employee);
    int Count() const { return static_cast<int>(m_employees.size()); }
    xmlNodePtr Render(xmlDocPtr doc) override;

private:
    std::vector<std::unique_ptr<TPRODHL_employee>> m_employees;
};

// Appends the "employee" element of one row of p_prodhl. Its values are written as stored.
void AddProdhlPerson(TPRODHL_XML& root, const QVariantMap& row, const TFirma& firma, const TSoubor& soubor);

} // namespace orvina
