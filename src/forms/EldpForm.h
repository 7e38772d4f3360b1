#pragma once
// The ELDP record sheet without its window: the texts of the boxes (keyed by the field table's
// names), loading a person, the totals and counted days, the check, and the save.
#include "forms/FormCheck.h"
#include "forms/FormLayout.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>

namespace orvina {

class TFirma;
class TSoubor;

struct EldpTotals {
    QString vylDoby, vymZakl, dobyOd; // empty when zero
};

class EldpForm {
public:
    enum class SaveKind { User, Print };
    // Whether a box is enabled in the window; the check looks only at enabled ones.
    using EnabledFn = std::function<bool(const FormField&)>;

    explicit EldpForm(db::Attachment& database = appDatabase());

    // The file decides the year and the read-only mode; the organisation fills the employer part.
    void setFile(const TSoubor& file);
    void setFirma(const TFirma* firma);
    // Reads the mandatory-field table once; raises on database errors.
    void loadMandatoryTable();

    // Clears the person and record part; on a read error tells the user and returns false.
    bool load(int personId);
    void clearRecord();

    int personId() const { return m_personId; }
    int fileId() const { return m_fileId; }
    int year() const { return m_year; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool recordLoaded() const { return m_recordLoaded; }
    const QString& rodcis() const { return m_rodcis; }
    QDateTime printed() const { return m_printed; } // invalid: never printed
    QString printedText() const;                    // "d.m.yyyy", empty when never printed

    QString text(const QString& name) const { return m_texts.value(name); }
    void setText(const QString& name, const QString& text) { m_texts.insert(name, text); }
    const QHash<QString, QString>& texts() const { return m_texts; }

    FormSaveRules& rules() { return m_rules; }
    const FormSaveRules& rules() const { return m_rules; }
    bool checkResult() const { return m_rules.checkResult(); }

    // Over the rows whose "Z" box is empty.
    EldpTotals totals() const;
    // The "Dny" box on entering it: to - from + 1 in the file's year, empty when it cannot be counted.
    QString countedDays(int row) const;
    // "%.0n" with blanks between the thousands; "" for 0.
    static QString formatAmount(qint64 value);
    // The digits of a box as a number (0 when none).
    static qint64 digitsValue(const QString& text);

    // Live marks: whether a box's text is to be shown as wrong.
    bool isMarked(const FormField& field, const QString& text) const;

    // The findings in the check's order.
    QList<FormError> collectErrors(const EnabledFn& enabled) const;
    // Collects, records the result and asks about each finding.
    CheckAnswer check(const EnabledFn& enabled);
    // Writes the record; read-only writes nothing; printing writes only changes. On a database
    // error tells the user, keeps every text and the changed flag, and returns false.
    bool save(SaveKind kind);
    // Stores the print time (errors are rolled back silently).
    void storePrintTime(const QDateTime& when);
    // The agency's messages for this person from the last protocol.
    QStringList agencyErrors() const;
    QString boxName(int tag) const { return m_mandatory.boxName(tag, m_database); }

    // The SQL of the save (the program's own column names only).
    static QString updateSql();

private:
    void fillPerson(const QVariantMap& row);
    void fillRecord(const QVariantMap& row);
    bool isKnownCode(const QString& table, const QString& code) const;

    db::Attachment& m_database;
    QHash<QString, QString> m_texts;
    MandatoryTable m_mandatory;
    bool m_mandatoryLoaded = false;
    FormSaveRules m_rules;
    int m_personId = 0;
    int m_fileId = 0;
    int m_year = 2004;
    bool m_readOnly = false;
    bool m_recordLoaded = false;
    QString m_rodcis;
    QDateTime m_printed;
    bool m_vyhotWasEmpty = false;                     // the stored drawing-up date was NULL
    QString m_vyhotDefault;                           // the date shown instead
    mutable QHash<QString, QSet<QString>> m_codeSets; // for the live marks, read once
};

} // namespace orvina
