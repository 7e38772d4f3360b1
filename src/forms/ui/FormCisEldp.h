#pragma once
// Pickers of the composed ELDP codes: one code box per character, each code repeated in a large
// label above, and the composed code checked against the valid codes on OK.
#include "forms/ui/Cis4ComboBox.h"

#include <QDialog>

class QLabel;

namespace orvina {

class TFormCisEldpBase : public QDialog {
    Q_OBJECT
public:
    QList<TCis4ComboBox*> Boxes;
    QList<QLabel*> Labels;
    // The boxes' codes joined in order.
    QString Code() const;
    void done(int result) override;

protected:
    TFormCisEldpBase(const QString& caption, const QList<CodeListKind>& lists, const QStringList& captions,
                     QWidget* parent);
    virtual bool isValid(const QString& code) const = 0;
    virtual QString invalidText() const = 0;
};

class TFormCisEldpKodCinnosti : public TFormCisEldpBase {
    Q_OBJECT
public:
    explicit TFormCisEldpKodCinnosti(QWidget* parent = nullptr);
    // Padded or cut to three characters; a blank or unknown character selects the box's first item.
    void SetCode(const QString& code);

protected:
    bool isValid(const QString& code) const override;
    QString invalidText() const override;
};

class TFormCisEldpDoba : public TFormCisEldpBase {
    Q_OBJECT
public:
    explicit TFormCisEldpDoba(QWidget* parent = nullptr);
    // Each character selects in the next box; an empty text leaves the boxes as they are.
    void SetCode(const QString& code);

protected:
    bool isValid(const QString& code) const override;
    QString invalidText() const override;
};

} // namespace orvina
