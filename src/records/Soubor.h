#pragma once
#include "records/Firma.h"
#include "records/PensionFormat.h"

#include <QDateTime>

namespace orvina {

// A submission file: one batch of forms of one agenda for one organisation.
class TSoubor : public TReldpNode {
public:
    // The note argument of Save that leaves the stored note as it is.
    static const QString kKeepNote;

    enum Field { FieldNazev = 1, FieldRok = 2, FieldSber = 4, FieldStav = 8, FieldOdeslano = 16, FieldCorrid = 32 };

    bool readOnly() const { return m_readOnly; }
    int firma = 0;
    QString nazev() const { return m_nazev; }
    QDateTime odeslano; // invalid: none
    int rok() const { return m_rok; }
    int stav() const { return m_stav; }
    QString corrid;
    int responseCode = 0;
    bool hasResponse = false;
    int lastPerson = 0;
    int typ = 1;
    bool sber = false;
    // Pension files only; chosen when the file is made and written only then.
    PensionFormat format = PensionFormat::Reldp;
    int personCount = 0;
    bool busy() const { return m_busy; }

    void SetNazev(const QString& name); // trimmed
    void SetRok(int year);              // 2004..2099, else 2004
    void SetStav(int state);            // 0..5, else 0
    void SetBusy(bool busy);

    QString StateText() const;
    bool ProtocolAvailable() const;
    // Only a file being edited or saved to a file is built, saved to a file or sent: any later state
    // belongs to a submission the portal may already hold.
    static bool HandOverAllowed(int stav) { return stav == 0 || stav == 1; }
    bool HandOverAllowed() const { return HandOverAllowed(m_stav); }

    void LoadFromRow(const QVariantMap& row);
    // The fields listed for copying, and what was loaded (so that a copy saves like the original).
    void Copy(const TSoubor& other);

    // "select" of the file columns from soubory s with its stored submission ss, followed by `extraColumns`
    // and ready for a where clause. Of the stored response only its code and whether one is stored are
    // read: the response itself can be large and is read (TPodani) where it is shown.
    static QString SelectSql(const QString& extraColumns = {});
    // The files of an organisation in an agenda, ordered by name, with their person counts.
    static QList<std::shared_ptr<TSoubor>> LoadList(int firmaId, int agenda, bool hideAccepted,
                                                    db::Attachment& database = appDatabase());
    // The same in one statement of the caller's transaction; for firmaId 0 the files of all
    // organisations of TFirma::LoadList(userId).
    static QList<std::shared_ptr<TSoubor>> LoadList(db::Transaction& transaction, int agenda, bool hideAccepted,
                                                    int firmaId, int userId = 0);
    static int CountPersons(int fileId, int agenda, db::Attachment& database = appDatabase());
    void Refresh(db::Attachment& database = appDatabase());
    // Inserts the row, or writes the columns that changed since loading; the note is written
    // unless it is kKeepNote (over the note LoadNote read, when it was read). Raises on errors, ConcurrentChangeError
    // when another workstation changed those columns or deleted the file.
    void Save(const QString& note, db::Attachment& database = appDatabase());
    // The row of a new file whose id was taken from GR_ID, in the caller's transaction (an import
    // writes it with the persons). The record is not marked as loaded.
    void Insert(db::Transaction& transaction) const;
    // A pension file's year becomes the one offered for the next new file.
    void RememberYear() const;
    // The stored note, kept so that Save writes a changed note only while it is still this text.
    // Raises on database errors.
    QString LoadNote(db::Attachment& database = appDatabase());
    // Writes the fields of the mask that changed since loading, while the row still holds the
    // loaded values; false (rolled back, not passed on) on any failure.
    bool UpdateFields(int mask, db::Attachment& database = appDatabase());

    // Unlock: clears the send state in the database, with the stored submission, in one
    // transaction, and then in memory. Lock: marks the file as sent and accepted (the confirmation
    // arrived by other means) the same way. Both raise on failure and leave the record as it was;
    // after a concurrent change (ConcurrentChangeError) it holds the stored state instead.
    void ResetSendState(db::Attachment& database = appDatabase());
    void MarkAccepted(db::Attachment& database = appDatabase());
    // Removes the stored submission and clears the send columns; the caller re-reads them.
    static void DiscardSubmission(int fileId, db::Attachment& database = appDatabase());
    // Called when the person list of the file is loaded: an empty file that is not being edited
    // returns to editing, unless it was really sent (a correlation id or a stored response).
    bool UnlockIfEmpty(db::Attachment& database = appDatabase());
    static void DeleteFile(int fileId, db::Attachment& database = appDatabase());
    // Returns the id of the resulting file.
    static int CopyOrMoveFile(int fileId, int targetFirmaId, bool copy, db::Attachment& database = appDatabase());

    // The year offered for a new pension file.
    static int PrevYear();

private:
    // The columns as they are written; Save writes the first six.
    QVariantMap heldValues(int mask) const;
    QVariantMap newRowValues() const;
    // Writes the send state `held` and removes the stored submission, in one transaction.
    void writeSendState(const QVariantMap& held, db::Attachment& database);

    RowSnapshot m_loaded;
    bool m_readOnly = false;
    QString m_nazev;
    int m_rok = 2004;
    int m_stav = 0;
    bool m_busy = false;
};

} // namespace orvina
