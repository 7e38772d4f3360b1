#pragma once
#include "records/RowSnapshot.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace orvina {

namespace db {
class Attachment;
class Transaction;
} // namespace db

// The database of the application data module.
db::Attachment& appDatabase();

// Base of the records behind the nodes of the main window's tree.
class TReldpNode {
public:
    virtual ~TReldpNode() = default;
    int id = 0; // 0: not stored yet
};

// What the certificate stores tell about a signing certificate.
struct CertificateState {
    int daysLeft = -1; // -1: not valid
    bool hasPrivateKey = false;
};

// Looks up a signing certificate by its SHA-1 thumbprint in the signing stores.
class CertificateLookup {
public:
    virtual ~CertificateLookup() = default;
    virtual std::optional<CertificateState> findSigning(const QString& thumbprint) = 0;
    static void install(CertificateLookup* lookup);
    static CertificateLookup* installed();
};

// An organisation (employer).
class TFirma : public TReldpNode {
public:
    TFirma();
    ~TFirma() override;

    QString nazev, nazevorg, ulice, cislo, obec, psc, ico, vs, vs_jes, certifikat, stat, statico, ossz, okres;
    int uziv = 0;

    void LoadFromRow(const QVariantMap& row);
    // Every column field, and what was loaded (so that a copy saves like the original).
    void Assign(const TFirma& other);

    static const QString kSelectColumns; // "id, nazev, ... okres"
    // Inserts a new organisation (the id from GR_ID) or writes the columns that changed since
    // loading, failing with ConcurrentChangeError when another workstation changed or deleted
    // them. The note is written when given. Errors are rolled back and passed on.
    void Save(const std::optional<QString>& note, db::Attachment& database = appDatabase());
    static QString InsertSql();
    // Another non-deleted organisation with the same name in any letter case.
    static bool NameTaken(const QString& nazev, int ownId, db::Attachment& database = appDatabase());
    // A new object, or none when no row exists or the read fails.
    static std::unique_ptr<TFirma> FindFirma(int id, db::Attachment& database = appDatabase());
    // The organisations of the tree: all for user 0, else the user's own.
    static QList<std::shared_ptr<TFirma>> LoadList(int userId, db::Attachment& database = appDatabase());
    static QList<std::shared_ptr<TFirma>> LoadList(int userId, db::Transaction& transaction);
    // The condition on firmy's columns that picks that list; binds :uziv for a user other than 0.
    static QString ListCondition(int userId);
    // The organisation already loaded with that id (the tree's list), or none.
    static std::shared_ptr<TFirma> FirmaById(int id);
    static void SetLoadedList(const QList<std::shared_ptr<TFirma>>& list);

    QString GetOkres() const; // the organisation's, else the default of the settings
    QString GetOssz() const;
    QString GetVsForSickness() const; // vs_jes in district "884" when filled, else vs

    int CertDays();
    bool CertHasKey();
    // Forgets the evaluated certificate (after the thumbprint changed).
    void ResetCertificateCache()
    {
        m_certDays = -1;
        m_certHasKey = false;
    }

    static void Delete(int id, db::Attachment& database = appDatabase());

private:
    QVariantMap heldValues() const; // the columns as they are written
    RowSnapshot m_loaded;
    int m_certDays = -1;
    bool m_certHasKey = false;
};

} // namespace orvina
