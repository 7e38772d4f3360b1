#pragma once
// Plain stand-ins for the organisation and file editors and the copy/move target dialog, until
// the editor windows replace them.
#include <QDialog>
#include <optional>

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
    // Shows the dialog and writes the organisation; true when written.
    static bool edit(QWidget* parent, TFirma& firma, bool isNew);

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
    // Shows the dialog and writes the file; true when written.
    static bool edit(QWidget* parent, TSoubor& soubor, bool isNew);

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
    static std::optional<int> choose(QWidget* parent, const QList<std::pair<int, QString>>& firmas, int ownFirmaId,
                                     bool copy);

private:
    QListWidget* m_list;
};

} // namespace orvina
