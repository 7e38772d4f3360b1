#pragma once
// The sickness-insurance registration document (PRIHL): one "employee" element per insured person.
#include "core/Clock.h"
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
    void Render(XmlTextWriter& out) override;
};

class TPRODHL_birth : public TXMLRenderer {
public:
    QDate dat;
    QString nam, cit;
    void Render(XmlTextWriter& out) override;
};

class TPRODHL_stat : public TXMLRenderer {
public:
    QString mal, sta, cnt;
    qint32 chl = 0;
    void Render(XmlTextWriter& out) override;
};

class TPRODHL_adr : public TXMLRenderer {
public:
    QString str, num, pnu, cit, cnt;
    void Render(XmlTextWriter& out) override;
};

// The address in the Czech Republic.
class TPRODHL_fdr : public TXMLRenderer {
public:
    QString str, num, pnu, cit;
    void Render(XmlTextWriter& out) override;
};

class TPRODHL_client : public TXMLRenderer {
public:
    QString bno;
    TPRODHL_name name;
    TPRODHL_birth birth;
    TPRODHL_stat stat;
    TPRODHL_adr adr;
    TPRODHL_fdr fdr;
    void Render(XmlTextWriter& out) override;
};

class TPRODHL_comp : public TXMLRenderer {
public:
    QString vs, id, cni, nam, str, num, pnu, cit, cnt;
    void Render(XmlTextWriter& out) override;
};

class TPRODHL_job : public TXMLRenderer {
public:
    QDate fro, to;
    QString rel, per;
    double tim = 0, day = 0, ear = 0;
    void Render(XmlTextWriter& out) override;
};

// The foreign insurer.
class TPRODHL_forin : public TXMLRenderer {
public:
    QString nam, str, num, pnu, cit, cnt, id;
    void Render(XmlTextWriter& out) override;
};

class TPRODHL_pens : public TXMLRenderer {
public:
    QString typ;
    QDate tak;
    void Render(XmlTextWriter& out) override;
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
    void Render(XmlTextWriter& out) override;
};

class TPRODHL_XML : public TXMLRenderer {
public:
    // The day the document is made: the date of every registration without a completion date of
    // its own, the same for all persons even when a build runs past midnight.
    const QDate madeOn = Clock::today();

    void Append(std::unique_ptr<TPRODHL_employee> employee);
    int Count() const { return static_cast<int>(m_employees.size()); }
    void Render(XmlTextWriter& out) override;

private:
    std::vector<std::unique_ptr<TPRODHL_employee>> m_employees;
};

// Appends the "employee" element of one row of p_prodhl. Its values are written as stored.
void AddProdhlPerson(TPRODHL_XML& root, const QVariantMap& row, const TFirma& firma, const TSoubor& soubor);

} // namespace orvina
