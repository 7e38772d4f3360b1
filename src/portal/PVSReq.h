#pragma once
// One outgoing GovTalk message: a submission, a poll for its result, a delete of a submission on the
// portal or a list of earlier submissions, built from the envelope template of the resource bundle.
#include "portal/PVSTypes.h"
#include "portal/XmlDocument.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace orvina::portal {

class TPVSReq {
public:
    static constexpr char kTemplateName[] = "PVS_ENVELOPE_TEMPLATE";

    QString Class;                       // the GovTalk message class, set from the agenda
    quint8 MsgType = SUBMISSION_REQUEST; // SUBMISSION_REQUEST, SUBMISSION_POLL, DELETE_REQUEST or DATA_REQUEST
    QString CorrelationID;               // of an earlier submission (poll and delete)
    QString SenderID;
    TPVSAuthMethod AuthMethod = TPVSAuthMethod::Clear;
    QString Password;
    QString EmailAddress;
    QList<TPVSKey> Keys;
    QDate StartDate; // period of a list request
    QDate EndDate;
    // The agency envelope; its root element becomes the body of a submission. May be null.
    std::shared_ptr<const XmlDocument> Body;

    // Builds from the template "PVS_ENVELOPE_TEMPLATE" of the loaded resource bundle.
    TPVSReq() = default;
    // Builds from this template text instead.
    explicit TPVSReq(const QString& templateText) : m_templateText(templateText) {}

    // 1 gives the class "CSSZ_RELDP", 2 "CSSZ_PRIHL"; any other agenda leaves the class as it is.
    void SetAgenda(int agenda);
    int Agenda() const { return m_agenda; }

    // The message as text, with an XML declaration naming windows-1250, the encoding it is sent in.
    // Empty for another MsgType or when the template is missing or not XML. Throws XmlError for a
    // value with a character XML cannot carry.
    QString BuildXml() const;
    // What goes on the wire: BuildXml in windows-1250. Throws CodePageError for a character the code
    // page cannot hold, rather than sending something other than what was meant.
    QByteArray BuildRequestBody() const;

    // The password for the clear method, empty for the others.
    QString AuthValue() const;

private:
    std::optional<QString> m_templateText;
    int m_agenda = 0;
};

} // namespace orvina::portal
