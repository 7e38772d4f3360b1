/*
 * Holds the named values a layout can refer to as an ordered list of name and value pairs, filled
 * group by group. set replaces a name already present in place and appends a new one, so the order
 * of first setting is kept. Lookups scan the list linearly. The setters fill the app_, org_, sp_,
 * dp_, pvs_, dpt_ and rpt_ groups from the application, the firma, the file, the submission
 * settings, the portal response and the portal list. A missing time or date gives empty texts
 * rather than a default value.
 */
#include "print/ReportVariables.h"

#include "core/DateTimeFormat.h"
#include "portal/PVSTypes.h"
#include "portal/ResponseInfo.h"
#include "print/Texts.h"
#include "records/Agenda.h"
#include "records/Soubor.h"

namespace orvina::print {

namespace {

QString shortDate(const QDateTime& time)
{
    // An invalid time gives an empty text instead of a formatted placeholder.
    return time.isValid() ? formatDateTime(QStringLiteral("ddddd"), time) : QString();
}

// Date and time, date alone, time alone; all empty for a missing time.
void setTimes(ReportVariables& variables, const QString& prefix, const QDateTime& time)
{
    // For the prefix "pvs_Timestamp" this sets pvs_Timestamp, pvs_TimestampD and pvs_TimestampT,
    // and all three are empty when the time is invalid.
    const bool valid = time.isValid();
    variables.set(prefix, valid ? formatDateTime(QStringLiteral("c"), time) : QString());
    variables.set(prefix + QLatin1Char('D'), shortDate(time));
    variables.set(prefix + QLatin1Char('T'), valid ? formatDateTime(QStringLiteral("tt"), time) : QString());
}

} // namespace

QString raisedByDisplayName(const QString& raisedBy)
{
    // Any other value, including an empty one, passes through unchanged.
    if (raisedBy == QLatin1String("Gateway"))
        return texts::kRaisedByGateway;
    if (raisedBy == QLatin1String("Department"))
        return texts::kRaisedByDepartment;
    return raisedBy;
}

// The list keeps the order in which names were first set, and renderLayout copies the variables
// into the context in that order.
void ReportVariables::set(const QString& name, const QVariant& value)
{
    for (auto& entry : m_entries) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({name, value});
}

bool ReportVariables::contains(const QString& name) const
{
    for (const auto& entry : m_entries) {
        if (entry.first == name)
            return true;
    }
    return false;
}

QVariant ReportVariables::value(const QString& name) const
{
    for (const auto& entry : m_entries) {
        if (entry.first == name)
            return entry.second;
    }
    return {};
}

// For example, title "X" with version "1.2" gives "X v1.2"; finish also uses this text as the page
// footer.
void ReportVariables::setApplication(const QString& title, const QString& version)
{
    set(QStringLiteral("app_Aplikace"), QStringLiteral("%1 v%2").arg(title, version));
}

// These names contain spaces and diacritics, and a layout tag must match them exactly; in
// org_Sídlo, parts that are empty still leave their spaces and commas.
void ReportVariables::setOrganisation(const TFirma& firma)
{
    set(QStringLiteral("org_Obchodní název"), firma.nazevorg);
    set(QStringLiteral("org_Název firmy"), firma.nazev);
    set(QStringLiteral("org_Sídlo"),
        QStringLiteral("%1 %2, %3 %4, %5").arg(firma.ulice, firma.cislo, firma.obec, firma.psc, firma.stat));
    set(QStringLiteral("org_Ulice"), firma.ulice);
    set(QStringLiteral("org_Obec"), firma.obec);
    set(QStringLiteral("org_Číslo domu"), firma.cislo);
    set(QStringLiteral("org_PSČ"), firma.psc);
    set(QStringLiteral("org_Stát"), firma.stat);
    set(QStringLiteral("org_IČ"), firma.ico);
    set(QStringLiteral("org_VS"), firma.vs);
    set(QStringLiteral("org_StátIčo"), firma.statico);
    set(QStringLiteral("org_OSSZ"), firma.ossz);
}

// sp_Stav# holds the state number and sp_Stav its text; a file that was never sent shows kNotSent
// in place of a date.
void ReportVariables::setFile(const TSoubor& file)
{
    set(QStringLiteral("sp_Název FSouboru"), file.nazev());
    set(QStringLiteral("sp_Rok"), QString::number(file.rok()));
    set(QStringLiteral("sp_Correlation ID"), file.corrid);
    set(QStringLiteral("sp_Stav#"), file.stav());
    set(QStringLiteral("sp_Stav"), file.StateText());
    set(QStringLiteral("sp_PVSError"), file.responseCode);
    set(QStringLiteral("sp_Odesláno"),
        file.odeslano.isValid() ? file.odeslano.toString(QStringLiteral("d.M.yyyy")) : texts::kNotSent);
    set(QStringLiteral("sp_Agenda"), Agenda::displayName(file.typ));
}

void ReportVariables::setAccompanying(const SubmissionSettings& settings, const portal::TResponseInfo& info)
{
    set(QStringLiteral("dp_OSSZ_v"), settings.ossz);
    set(QStringLiteral("dp_PovPracovnik"), settings.pracovnik);
    set(QStringLiteral("dp_Misto"), settings.misto);
    // dp_Dne is set only when sameDate is on, so otherwise it stays unset for the layout.
    if (settings.sameDate)
        set(QStringLiteral("dp_Dne"), shortDate(info.MsgTime));
}

void ReportVariables::setAnswer(const portal::TResponseInfo& info, const ErrorTextLookup& errorText)
{
    set(QStringLiteral("pvs_MessageType"), portal::MsgTypeName(info.MsgType));
    set(QStringLiteral("pvs_CorrelationID"), info.CorrelationID);
    setTimes(*this, QStringLiteral("pvs_Timestamp"), info.MsgTime);
    set(QStringLiteral("pvs_RaisedBy"), raisedByDisplayName(info.ErrRaisedBy));
    set(QStringLiteral("pvs_Number"), info.ErrNumber);
    // A text from the lookup is preferred over the response's own ErrText, and ErrText is used
    // when there is no lookup or it returns nothing.
    const QString listed = errorText ? errorText(info.ErrNumber) : QString();
    set(QStringLiteral("pvs_Text"), listed.isEmpty() ? info.ErrText : listed);
    set(QStringLiteral("pvs_Type"), info.ErrTypeNameCz.isEmpty() ? info.ErrTypeName : info.ErrTypeNameCz);
}

void ReportVariables::setProtocol(const portal::TResponseInfo& info, const ErrorTextLookup& errorText)
{
    set(QStringLiteral("dpt_ErrorType"), info.ProtType);
    set(QStringLiteral("dpt_Version"), info.ProtVersion);
    set(QStringLiteral("dpt_FreeText"), info.FreeText);
    set(QStringLiteral("dpt_Count"), info.Count);
    set(QStringLiteral("dpt_CountErr"), info.CountErr);
    set(QStringLiteral("dpt_CountWar"), info.CountWar);
    set(QStringLiteral("dpt_head_col1"), info.CaptionCol1);
    set(QStringLiteral("dpt_head_col2"), info.CaptionCol2);
    set(QStringLiteral("dpt_head_col3"), info.CaptionCol3);
    set(QStringLiteral("dpt_head_result"), info.CaptionResult);
    set(QStringLiteral("dpt_head_errMsg"), info.CaptionErrMsg);
    set(QStringLiteral("dpt_AppErrRaisedBy"), raisedByDisplayName(info.AppErrRaisedBy));
    set(QStringLiteral("dpt_AppErrNumber"), info.AppErrNumber);
    set(QStringLiteral("dpt_AppErrText"), info.AppErrText);
    set(QStringLiteral("dpt_AppErrTextCz"), errorText ? errorText(info.AppErrNumber) : QString());
    // The protocol's own stamp time gets the same three-part date and time treatment as the
    // answer's message time.
    setTimes(*this, QStringLiteral("dpt_Timestamp"), info.StampTime);
}

// An invalid date on either end gives an empty text, so a list without a lower or upper bound
// shows no date there.
void ReportVariables::setPortalList(const QString& agendaName, const QDate& from, const QDate& to, const QString& user)
{
    set(QStringLiteral("rpt_Agenda"), agendaName);
    set(QStringLiteral("rpt_DateFrom"), from.isValid() ? formatDate(QStringLiteral("ddddd"), from) : QString());
    set(QStringLiteral("rpt_DateTo"), to.isValid() ? formatDate(QStringLiteral("ddddd"), to) : QString());
    set(QStringLiteral("rpt_User"), user);
}

} // namespace orvina::print
