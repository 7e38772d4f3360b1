#pragma once
// The person editor: identity data common to both agendas and the note.
#include "forms/PersonEdit.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace orvina {

class TDM;
class TDateEntry;

class TFormZamEdit : public QDialog {
    Q_OBJECT
public:
    // `personId` 0 for a new person of the file; read-only shows the identity data disabled and
    // saves the note only.
    TFormZamEdit(TDM& dm, int agenda, int fileId, int personId, bool readOnly, QWidget* parent = nullptr);

    int personId() const { return m_record.id(); }
    void accept() override;

    QTabWidget* Tabs = nullptr;
    QLabel* LabelReadOnly = nullptr;
    QLabel* LabelPsc = nullptr;
    QLineEdit* EditCisprac = nullptr;
    QLineEdit* EditPrijmeni = nullptr;
    QLineEdit* EditJmeno = nullptr;
    QLineEdit* EditTitul = nullptr;
    QLineEdit* EditRodcis = nullptr;
    TDateEntry* EditDatumnar = nullptr;
    QLineEdit* EditMistonar = nullptr;
    QLineEdit* EditRodprijm = nullptr;
    QLineEdit* EditPpv = nullptr;
    QLineEdit* EditUlice = nullptr;
    QLineEdit* EditCp = nullptr;
    QLineEdit* EditObec = nullptr;
    QLineEdit* EditPsc = nullptr;
    QPlainTextEdit* Memo = nullptr;

    // The post-office or state picker, handing over to each other until OK or Cancel.
    void pickPsc();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const PersonForm& form);
    PersonForm collect() const;
    void loadNote();
    // The stored values again, after a save refused by another workstation's change.
    void reload();

    TDM& m_dm;
    PersonRecord m_record;
    bool m_readOnly;
    bool m_noteLoaded = false;
    bool m_noteModified = false;
};

// Opens the editor; true when the person was written (a new one then has its id in `personId`).
bool editPerson(TDM& dm, int agenda, int fileId, int& personId, bool readOnly, QWidget* parent);

} // namespace orvina
