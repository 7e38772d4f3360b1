#pragma once
// The PRODHL registration form without its window: the kind of action (one of four marks, or the
// bulk collection's own), the per-kind mandatory boxes, the code boxes, the decimal boxes, the
// income rule, and the save.
#include "forms/FormSheet.h"

namespace orvina {

class TFirma;
class TSoubor;

class ProdhlForm : public FormSheet {
public:
    // The kind of action of a file of bulk collection.
    static constexpr int kBulkKind = 4;

    explicit ProdhlForm(db::Attachment& database = appDatabase());

    // The file decides the read-only mode and the bulk collection; the organisation fills the
    // employer part.
    void setFile(const TSoubor& file) override;
    void setFirma(const TFirma* firma) override;

    bool bulk() const { return m_bulk; }
    // 1, 2, 3, 5 from the marked box, or 4 for a bulk collection.
    int kind() const { return m_bulk ? kBulkKind : m_kind; }
    // Marks the action box of the tag and clears the others of its group.
    void markAction(int tag);

    bool isRequired(int tag) const override { return m_mandatory.isRequired(tag, kind()); }

    // Live marks: whether a box's text is to be shown as wrong.
    bool isMarked(const FormField& field, const QString& text) const override;
    // Whether a code combo box's code is one its code list has (empty passes; a failed read passes).
    bool isKnownCode(const FormField& field, const QString& code) const;

    QList<FormError> collectErrors(const EnabledFn& enabled) const override;

    // A decimal box's text as a number, the same whatever the regional settings: blanks dropped,
    // "," or "." as the decimal separator; 0 when unreadable.
    static double decimalValue(const QString& text);
    // "%*.2n": thousands grouped by blanks, the given decimal separator, empty for 0.
    static QString formatDecimal(double value, QChar decimalSeparator);
    // The program's decimal separator (a comma), whatever the process locale.
    static QChar decimalSeparator();

protected:
    QString personText(const FormField& f, const QVariantMap& row) const override;
    void fillRecord(const QVariantMap& row) override;
    bool isSaved(const FormField& f) const override;
    QVariant boundValue(const FormField& f) const override;
    void beforeCheck() override;
    void storedInHeld(QVariantMap& held, const QVariantMap& row) const override;

private:
    bool m_bulk = false;
    int m_kind = 1;
};

} // namespace orvina
