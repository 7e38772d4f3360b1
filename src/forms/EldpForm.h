#pragma once
// The ELDP record sheet without its window: the texts of the boxes (keyed by the field table's
// names), loading a person, the totals and counted days, the check, and the save.
#include "forms/FormSheet.h"
#include "records/PensionFormat.h"

#include <QHash>
#include <QSet>

namespace orvina {

class TFirma;
class TSoubor;

struct EldpTotals {
    QString vylDoby, vymZakl, dobyOd; // empty when zero
};

class EldpForm : public FormSheet {
public:
    explicit EldpForm(db::Attachment& database = appDatabase());

    // The file decides the year and the read-only mode; the organisation fills the employer part.
    void setFile(const TSoubor& file) override;
    void setFirma(const TFirma* firma) override;

    int year() const { return m_year; }

    // Over the rows whose "Z" box is empty.
    EldpTotals totals() const;
    // The "Dny" box on entering it: to - from + 1 in the file's year, empty when it cannot be counted.
    QString countedDays(int row) const;
    // "%.0n" with blanks between the thousands; "" for 0.
    static QString formatAmount(qint64 value);
    // The digits of a box as a number (0 when none).
    static qint64 digitsValue(const QString& text);

    // Live marks: whether a box's text is to be shown as wrong.
    bool isMarked(const FormField& field, const QString& text) const override;

    QList<FormError> collectErrors(const EnabledFn& enabled) const override;

protected:
    QString personText(const FormField& f, const QVariantMap& row) const override;
    void fillRecord(const QVariantMap& row) override;
    QVariant boundValue(const FormField& f) const override;

private:
    int m_year = 2004;
    PensionFormat m_format = PensionFormat::Reldp;
};

} // namespace orvina
