/*
 * Declares the organisation editor dialog and the certificate hooks it calls. The dialog keeps
 * references to the data module and the edited record, copies the record into its fields on
 * construction, and writes back only through accept. The hooks are one static set per program:
 * each function may be empty and is then skipped. Widgets are public members, while the
 * thumbprint, the looked-up certificate and the load and show flags stay private.
 */
#pragma once
// The organisation editor: name and seat, identification with district and the Jeseník variable
// symbol, the note and the organisation's signing certificate.
#include "forms/EditorLogic.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace orvina {

class TDM;
class TCis4ComboBox;

// The certificate operations, which live in a subsystem above this one; the program fills them.
struct OrgCertificateHooks {
    // Looks up a certificate by thumbprint in the given stores. nullopt means not found.
    std::function<std::optional<OrgCertificateInfo>(const QString& thumbprint, const QString& stores)> find;
    // Lets the user pick a certificate, restricted to signing certificates when asked. nullopt
    // means nothing was chosen.
    std::function<std::optional<OrgCertificateInfo>(bool signingOnly, const QString& stores)> select;
    // The certificate in the system's certificate dialog.
    std::function<void(QWidget* parent, const QString& thumbprint, const QString& stores)> showDialog;
};

class TFormOrgEdit : public QDialog {
    Q_OBJECT
public:
    // The order of the tabs as added in the constructor. Code compares tab indices with these
    // values.
    enum Tab { TabName, TabIdent, TabNote, TabCert };

    static OrgCertificateHooks& certificateHooks();

    // Both references are held for the dialog's lifetime, and the record is changed only when Save
    // succeeds in accept.
    TFormOrgEdit(TDM& dm, TFirma& firma, QWidget* parent = nullptr);

    QTabWidget* Tabs = nullptr;
    QLineEdit* EditOrgNazev = nullptr;
    QLineEdit* EditOrgNazevOrg = nullptr;
    QLineEdit* EditOrgUlice = nullptr;
    QLineEdit* EditOrgCislo = nullptr;
    QLineEdit* EditOrgObec = nullptr;
    QLineEdit* EditOrgPsc = nullptr;
    TCis4ComboBox* ComboStat = nullptr;
    TCis4ComboBox* ComboStatIco = nullptr;
    QLineEdit* ComboIco = nullptr;
    QLineEdit* EditOrgVS = nullptr;
    QLineEdit* EditOssz = nullptr;
    TCis4ComboBox* ComboOkres = nullptr;
    QWidget* PanelJesenik = nullptr;
    QLineEdit* EditOrgVsJes = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QGroupBox* GroupBoxCert = nullptr;
    QLabel* LabelCertDays = nullptr;
    QPushButton* ButtonCert = nullptr;
    QCheckBox* CheckCertSign = nullptr;
    QTreeWidget* ListViewOrgCert = nullptr;
    QPushButton* ButtonCertDel = nullptr;

    // The thumbprint as now edited, which may differ from the stored record until the dialog is
    // accepted.
    const QString& certifikat() const { return m_certifikat; }
    // True once the note tab has been visited and the note read from the database.
    bool noteLoaded() const { return m_noteLoaded; }

    // The post-office picker of the postal code.
    void pickPosta();
    void chooseCertificate();
    void removeCertificate();
    void editStoreList();
    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void tabShown(int index);
    void showCertificate(const std::optional<OrgCertificateInfo>& info);
    void updateCertLabel();
    FirmaForm collect() const;
    QString stores() const;

    TDM& m_dm;
    TFirma& m_firma;
    QString m_certifikat;
    // Empty until the certificate tab is first shown or a certificate is chosen. It is reset when
    // the certificate is removed.
    std::optional<OrgCertificateInfo> m_cert;
    // Guards the one-time font and column setup in showEvent.
    bool m_firstShow = true;
    bool m_noteLoaded = false;
    // Set by any change to the note text, including the load, and cleared right after the load.
    bool m_noteModified = false;
    // Ensures the certificate lookup runs only on the first visit to its tab.
    bool m_certShown = false;
};

} // namespace orvina
