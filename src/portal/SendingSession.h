#pragma once
// Sending sessions of submission files: the request of a session, its thread, and the handling of
// every report on the thread that owns the database (the main thread of the program, or the calling
// thread of a command-line run): the acknowledgement and the outcome are stored there.
#include "db/Fb.h"
#include "portal/Feeder.h"
#include "portal/SessionStore.h"

#include <QHash>
#include <QObject>
#include <memory>

namespace orvina {
class TDM;
class TFirma;
class TSoubor;
class TUser;
} // namespace orvina

namespace orvina::portal {

class TFeederList;

// The logged-in user's portal credentials and the organisation's variable symbol.
struct SessionCredentials {
    QString senderId;
    QString password;
    QString email;
    QString vars;
};

SessionCredentials SessionCredentialsOf(const TUser& user, const TFirma& firma, int agenda);

// The portal's address ("Settings\PVS\URL", by default the tuning's), the logging of the exchanges
// ("Settings\Podani\SaveXML"), the proxy, the tuning's limits and the data folder.
TransferSettings SessionTransferSettings(TDM& dm);
int TimeLimitMinutes(const TransferSettings& settings);

// The request of a session for the file: a submission carries the file's stored envelope, a state
// query the file's correlation id. `prototype` gives the template (the resource bundle's by
// default). Raises with a message for the user when the file has nothing to send or ask about.
TPVSReq SessionRequest(const TSoubor& file, SessionKind kind, const SessionCredentials& credentials,
                       db::Attachment& database, TPVSReq prototype = TPVSReq());

TransferFile TransferFileOf(const TSoubor& file);

// The end of a session as the database now has it.
struct SessionEnd {
    int fileId = 0;
    int agenda = 0;
    quint8 status = 0;
    SessionKind kind = SessionKind::Submission;
    FileSendState state;
    bool stored = false;
    QString storeError; // why the outcome is not in the database
};

class SendingController : public QObject {
    Q_OBJECT
public:
    SendingController(db::Attachment& database, ErrorTextLookup lookup, QObject* parent = nullptr);
    ~SendingController() override;

    // Starts the session on its own thread; the list owns the thread until its end was handled.
    TFeeder* Launch(std::unique_ptr<TFeeder> feeder, SessionKind kind, TFeederList& list);
    // Runs the session on the calling thread to its end.
    SessionEnd Run(TFeeder& feeder, SessionKind kind);

    bool sound = false;

signals:
    // After the report has been handled (the acknowledgement stored).
    void reported(portal::TFeeder* feeder, quint8 status);
    void busyChanged(int fileId, bool busy);
    // The session's outcome is stored (or could not be: `storeError`). The thread is removed after.
    void ended(portal::TFeeder* feeder, const portal::SessionEnd& end);
    void storeFailed(int fileId, const QString& message);

private:
    struct Session {
        TFeeder* feeder = nullptr;
        SessionKind kind = SessionKind::Submission;
        int agenda = 0;
        FileSendState atStart;
        bool acknowledged = false;
        TFeederList* list = nullptr;
    };
    void attach(TFeeder& feeder, SessionKind kind, TFeederList* list);
    void handle(quint8 status, quint64 sessionId);

    db::Attachment& m_database;
    ErrorTextLookup m_lookup;
    QHash<quint64, Session> m_sessions;
    SessionEnd m_lastEnd;
};

} // namespace orvina::portal
