#pragma once
// Plain stand-ins for the organisation and file editors and the copy/move target dialog, until
// the editor windows replace them.
#include <QDialog>

class QLineEdit;
class QSpinBox;
class QListWidget;

namespace orvina {

class TFirma;
class TSoubor;

// The organisation's short name.
class TPlainFirmaDialog : public QDialog {
    Q_OBJECT
public:
    TPlainFirmaDialog(TFirma& firma, QWidget* parent = nullptr);
    void accept() override;

private:
    TFirma& m_firma;
    QLineEdit* m_name;
};

// The file's name, and for a pension file its year.
class TPlainSouborDialog : public QDialog {
    Q_OBJECT
public:
    TPlainSouborDialog(TSoubor& soubor, QWidget* parent = nullptr);
    void accept() override;

private:
    TSoubor& m_soubor;
    QLineEdit* m_name;
    QSpinBox* m_year;
};

// Chooses the organisation a file is copied or moved to; returns its id, 0 when cancelled.
class TTargetFirmaDialog : public QDialog {
    Q_OBJECT
public:
    TTargetFirmaDialog(const QList<std::pair<int, QString>>& firmas, int exceptId, const QString& caption,
                       QWidget* parent = nullptr);
    int chosenId() const;

private:
    QListWidget* m_list;
};

} // namespace orvina
