#pragma once
// What the organisation and file editors validate and write: the windows fill the value objects,
// these functions check them, ask what must be asked and save inside a transaction.
#include "records/Firma.h"
#include "records/PensionFormat.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace orvina {

class TSoubor;
class TDataCfgTree;

// A field that stops a save; the window activates its tab and focuses it.
struct FieldError {
    int field = 0;
    QString text; // empty: the user has already been told (a question answered)
    QString caption;
};

// The organisation editor's fields, as typed.
struct FirmaForm {
    enum Field { Nazev = 1, NazevOrg, Ico };
    QString nazev, nazevorg, ulice, cislo, obec, psc, ico, vs, vs_jes, ossz;
    QString stat, statico, okres; // selected codes, empty: none
    QString certifikat;
    // The note to write; none leaves the stored note as it is.
    std::optional<QString> poznamka;
};

namespace firmaedit {

// "%.3d %.2d" of the number in the text (blanks ignored); a text that is not a number, or 0, gives
// the empty text.
QString FormatPsc(const QString& typed);
// The digits of a stored postal code, as the edit shows them.
QString PscDigits(const QString& stored);
// The form of an organisation (the note is left out).
FirmaForm FromFirma(const TFirma& firma);
// The required fields in order; the first empty one.
std::optional<FieldError> CheckRequired(const FirmaForm& form);
// Copies the fields into the record, trimmed and cut to the column widths.
void Apply(const FirmaForm& form, TFirma& firma);
// Validates, copies into the record and writes it (TFirma::Save; a new one takes its id); the
// errors that stopped the save (nothing written), empty when saved. Database errors, a failing
// name check and a concurrent change are rolled back and passed on.
QList<FieldError> Save(const FirmaForm& form, TFirma& firma, db::Attachment& database = appDatabase());
// The note of a row of "firmy" or "soubory"; "Chyba" when the read fails.
QString LoadNote(const QString& table, int id, db::Attachment& database = appDatabase());

} // namespace firmaedit

// What the certificate tab shows for a thumbprint.
struct OrgCertificateInfo {
    QString thumbprint;
    int daysLeft = -1; // negative: not valid
    bool hasPrivateKey = false;
    QList<QPair<QString, QString>> details; // (field, value) rows
};

namespace firmaedit {
// The text of the days label and whether it is red.
std::pair<QString, bool> CertificateLabel(const QString& thumbprint, const std::optional<OrgCertificateInfo>& found);
// The certificate line of the organisation panel.
QString PanelCertificateText(TFirma& firma);
} // namespace firmaedit

// The file editor's fields.
struct SouborForm {
    enum Field { Nazev = 1 };
    QString nazev;
    int rok = 2004;
    bool sber = false;
    // A new pension file's document format; a saved file keeps the one it was made with.
    PensionFormat format = PensionFormat::Reldp;
    // The note to write; none keeps it.
    std::optional<QString> poznamka;
};

namespace soubedit {

bool LockAvailable(int stav);   // 2, 3, 5
bool UnlockAvailable(int stav); // any state but 0
QString ProtocolCaption(int stav);
int ProtocolHelpContext(int stav);
// The correlation box: the text and whether it is enabled.
std::pair<QString, bool> CorrIdText(const TSoubor& soubor);
// The state box: the text and whether it is enabled.
std::pair<QString, bool> StateText(const TSoubor& soubor);
QString StatusText(const TSoubor& soubor);
// Another non-deleted file of the organisation and agenda with the name in any case; a read
// error is passed on (it says nothing about the name).
bool NameTaken(const TSoubor& soubor, const QString& nazev, db::Attachment& database = appDatabase());
// Validates (asking about a duplicate name), then saves. Empty when saved.
QList<FieldError> Save(const SouborForm& form, TSoubor& soubor, db::Attachment& database = appDatabase());
// Lock or unlock by hand after the question; true when done. The state is then read again.
bool Lock(TSoubor& soubor, db::Attachment& database = appDatabase());
bool Unlock(TSoubor& soubor, db::Attachment& database = appDatabase());
void RereadState(TSoubor& soubor, db::Attachment& database = appDatabase());
// The name of a new file: the setting "Settings\Import" as a date-time format, cut to 50.
QString DefaultFileName(const QString& format, const QDateTime& now);
// The file's note for its editor, kept by the record so that a changed note is saved only over
// this text; "Chyba" when the read fails.
QString LoadNote(TSoubor& soubor, db::Attachment& database = appDatabase());

} // namespace soubedit

// After a save refused because another workstation changed the person: says which person and asks
// whether to read the stored values again (what was typed is then dropped). True: read again.
bool AskReloadAfterConflict(const QString& person);

// The target organisation of a copied or moved file.
class CopyMoveChooser {
public:
    struct Row {
        int firmaId = 0;
        QString text;
    };
    CopyMoveChooser(QList<Row> rows, int ownFirmaId, bool copy);
    const QList<Row>& rows() const { return m_rows; }
    QString caption() const;
    QString label() const;
    bool okEnabled(int row) const;
    // The chosen organisation; none (with the error shown) for the file's own.
    std::optional<int> accept(int row) const;

private:
    QList<Row> m_rows;
    int m_ownFirmaId;
    bool m_copy;
};

// The defaults of "Settings\OSSZ".
struct OsszDefaults {
    QString ossz;
    QString okres;
    static OsszDefaults load(TDataCfgTree& tree);
    // Writes only what changed.
    void save(TDataCfgTree& tree, bool osszChanged, bool okresChanged) const;
};

} // namespace orvina
