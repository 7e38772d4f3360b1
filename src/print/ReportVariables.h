#pragma once
// The variables a report layout may use, named as the layouts name them (blanks and Czech letters
// included), each a text or an integer.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace orvina {
class TFirma;
class TSoubor;
namespace portal {
class TResponseInfo;
}
} // namespace orvina

namespace orvina::print {

// The entries of "Settings\Podani" that the accompanying forms print.
struct SubmissionSettings {
    QString ossz;
    QString pracovnik;
    QString misto;
    bool sameDate = false;
};

// The sentence of a portal error number; empty when the list has none.
using ErrorTextLookup = std::function<QString(int number)>;

// "PVS" for "Gateway", "ČSSZ" for "Department", anything else as it stands.
QString raisedByDisplayName(const QString& raisedBy);

class ReportVariables {
public:
    void set(const QString& name, const QVariant& value); // replaces an earlier value
    bool contains(const QString& name) const;
    QVariant value(const QString& name) const; // null when not set
    const QList<std::pair<QString, QVariant>>& entries() const { return m_entries; }

    void setApplication(const QString& title, const QString& version);
    void setOrganisation(const TFirma& firma);
    void setFile(const TSoubor& file);
    // "dp_": the accompanying forms' settings; the date only when the settings ask for it.
    void setAccompanying(const SubmissionSettings& settings, const portal::TResponseInfo& info);
    // "pvs_": the answer's GovTalk part.
    void setAnswer(const portal::TResponseInfo& info, const ErrorTextLookup& errorText);
    // "dpt_": the agency's protocol and application error.
    void setProtocol(const portal::TResponseInfo& info, const ErrorTextLookup& errorText);
    void setPortalList(const QString& agendaName, const QDate& from, const QDate& to, const QString& user);

private:
    QList<std::pair<QString, QVariant>> m_entries;
};

} // namespace orvina::print
