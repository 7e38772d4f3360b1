#pragma once
// What a sending session writes into the database: the correlation id at the acknowledgement, and
// at the end either the agency's answer with its protocol applied to the persons, or the outcome of
// a session that did not get one.
#include "db/Fb.h"
#include "portal/SessionView.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>

namespace orvina::portal {

class TFeeder;

// The send columns of a file's row.
struct FileSendState {
    int stav = 0;
    QString corrid;
    QDateTime odeslano; // invalid: NULL
};

enum class SessionKind { Submission, StateQuery };

// The file is being sent by another workstation or session, or was changed by one meanwhile.
class FileClaimedError : public std::runtime_error {
public:
    explicit FileClaimedError(const QString& message);
};

class SessionStore {
public:
    explicit SessionStore(db::Attachment& database) : m_database(database) {}

    FileSendState Load(int fileId);

    // Before anything of a submission leaves: the file goes from 0 or 1 to 2 ("communicating with the
    // portal") in a committed write that only one workstation can win. Returns the columns as they
    // were; raises FileClaimedError when the file is not (or no longer) in a state that may be sent.
    // A process killed from now until the acknowledgement leaves state 2 without a correlation id:
    // the submission may have arrived, and the file cannot be sent again until the user decides.
    FileSendState Claim(int fileId);

    // At the acknowledgement: the submission is on the portal, so its correlation id, state 3 and
    // the send time are written at once, into the row this session claimed; a crash while polling
    // then loses nothing. Raises FileClaimedError when the row is no longer the claimed one.
    void StoreAcknowledgement(int fileId, const QString& corrid, const QDateTime& sent);

    // After the final status, in one transaction. An answer of the agency (accepted or a business
    // error) stores the state, the answer's bytes as received (zlib) and applies the protocol to the
    // persons; any other end keeps the texts in submissione and leaves the row as the outcome says:
    // once a submission has a correlation id, state 3 and the id stay unless the portal refused it
    // for good. Raises on a database error (nothing is then committed). Returns the row's columns.
    FileSendState StoreOutcome(const TFeeder& feeder, SessionKind kind, int agenda, const FileSendState& atStart,
                               const ErrorTextLookup& lookup);

    // The stored answer as it was received; empty when there is none.
    QByteArray StoredAnswer(int fileId);
    // What the sending panel shows of a file without a running session: the stored rejection, the
    // acceptance, or the stored outcome of the last failed session; none when there is nothing.
    std::optional<StatusView> StoredView(int fileId, int stav, const QDateTime& odeslano, int timeLimitMinutes,
                                         const ErrorTextLookup& lookup);

    // An answer of the agency: accepted, or rejected with a business error as its first error.
    static bool IsAgencyAnswer(const TFeeder& feeder, int status);

private:
    db::Attachment& m_database;
};

// Writes the answer as "podani.xml" into a new folder of its own below AnswerViewingFolder(), readable
// by the user only, for the desktop's viewer; returns the file's path. Raises on failure.
QString WriteAnswerForViewing(const QByteArray& answer);
// The user's private folder of answers written for viewing (they hold birth numbers).
QString AnswerViewingFolder();
// Removes every answer written for viewing: at the program's end, and at its start those that a run
// which did not end properly left behind (one program runs per user).
void RemoveAnswersForViewing();

} // namespace orvina::portal
