#pragma once
// The pension-insurance document (RELDP): one "reldp" element per insured person of a file.
#include "core/Clock.h"
#include "records/Firma.h"
#include "submission/XMLRenderer.h"

#include <QVariantMap>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvina {

class TSoubor;

class TRELDP_name : public TXMLRenderer {
public:
    QString sur, fir, tit;
    void Render(XmlTextWriter& out) override;
};

class TRELDP_adr : public TXMLRenderer {
public:
    QString cit, str, num, pnu;
    void Render(XmlTextWriter& out) override;

protected:
    virtual void AddAttributes(XmlTextWriter& out);
};

class TRELDP_client_adr : public TRELDP_adr {
public:
    QString pos;
    QString cnt; // the state; written by the current format only

protected:
    void AddAttributes(XmlTextWriter& out) override;
};

class TRELDP_birth : public TXMLRenderer {
public:
    QDate dat;
    QString nam, cit;
    void Render(XmlTextWriter& out) override;
};

class TRELDP_client : public TXMLRenderer {
public:
    QString bno;
    TRELDP_name name;
    TRELDP_client_adr adr;
    TRELDP_birth birth;
    void Render(XmlTextWriter& out) override;
};

// One filled period line.
class TRELDP_t1 : public TXMLRenderer {
public:
    int row = 0;
    QString cod;
    QString sre; // written by the current format only; empty: its default
    QDate fro, to;
    qint16 din = 0;
    std::array<bool, 13> months{};
    double inc = 0; // the assessment base, a whole number
    int dex = 0, dar = 0;
    void Render(XmlTextWriter& out) override;
};

// One filled excluded period.
class TRELDP_t2 : public TXMLRenderer {
public:
    int row = 0;
    QString cod;
    QDate fro, to;
    void Render(XmlTextWriter& out) override;
};

class TRELDP_items : public TXMLRenderer {
public:
    std::vector<std::unique_ptr<TRELDP_t1>> t1;
    std::vector<std::unique_ptr<TRELDP_t2>> t2;
    void Render(XmlTextWriter& out) override;

    // Filled while rendering.
    int coun = 0;
    qint64 sdex = 0, sdar = 0;
    double sinc = 0;
};

class TRELDP_comp : public TXMLRenderer {
public:
    QString nam, id, vs;
    QDate cre, fro;
    TRELDP_adr adr;
    void Render(XmlTextWriter& out) override;
};

class TRELDP_reldp : public TXMLRenderer {
public:
    qint16 yer = 0;
    QString typ;
    QDate dre;
    TRELDP_client client;
    TRELDP_items items;
    TRELDP_comp comp;
    void Render(XmlTextWriter& out) override;
};

class TRELDP_XML : public TXMLRenderer {
public:
    // The organisation header.
    QString vs, id, nam, cit, str, num;
    int pnu = 0;
    // The day the document is made: the date of every sheet without a completion date of its own,
    // the same for all persons even when a build runs past midnight.
    const QDate madeOn = Clock::today();

    // Fills the header from the organisation; raises DocumentDataError when its postal code is not a number.
    void SetFirma(const TFirma& firma);

    void Append(std::unique_ptr<TRELDP_reldp> person);
    int Count() const { return static_cast<int>(m_persons.size()); }
    const TRELDP_reldp& Person(int index) const { return *m_persons.at(static_cast<size_t>(index)); }

    void Render(XmlTextWriter& out) override;

private:
    std::vector<std::unique_ptr<TRELDP_reldp>> m_persons;
};

// A postal code with its blanks removed, as a number; 0 when empty, none when it is
// not a number.
std::optional<int> PscNumber(const QString& psc);

// The sheet of one row of p_eldp, for either pension format: its data, not yet written. Raises
// DocumentDataError naming the person when a date or the postal code cannot be written.
// `madeOn` is the completion date of a sheet without one of its own.
using PostaLookup = std::function<QString(const QString& psc)>;
std::unique_ptr<TRELDP_reldp> MakeReldpSheet(const QVariantMap& row, const TFirma& firma, const TSoubor& soubor,
                                             const PostaLookup& postaByPsc, const QDate& madeOn);

// Appends the "reldp" element of one row of p_eldp. Raises DocumentDataError naming the person when a
// date or the postal code cannot be written; nothing is appended then.
void AddReldpPerson(TRELDP_XML& root, const QVariantMap& row, const TFirma& firma, const TSoubor& soubor,
                    db::Attachment& database = appDatabase());
// The same with the post office names looked up by the caller (a build caches them per postal code).
void AddReldpPerson(TRELDP_XML& root, const QVariantMap& row, const TFirma& firma, const TSoubor& soubor,
                    const PostaLookup& postaByPsc);
// Looks post offices up in `database`, each postal code once: a whole file asks for the same few
// codes thousands of times. The lookup must not outlive `database`.
PostaLookup CachedPostaLookup(db::Attachment& database);

} // namespace orvina
