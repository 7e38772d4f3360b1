#pragma once
#include "submission/Certificates.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace orvina {

class TDM;

// Our own certificate list in place of the system's selection dialog.
class CertificateSelectDialog : public QDialog {
    Q_OBJECT
public:
    CertificateSelectDialog(const QString& title, const QString& text, const CertificateList& list,
                            QWidget* parent = nullptr);
    int chosenIndex() const; // -1: none
    QTreeWidget* List = nullptr;
};

// The details of one certificate in place of the system's certificate dialog.
class CertificateDetailsDialog : public QDialog {
    Q_OBJECT
public:
    explicit CertificateDetailsDialog(const Certificate& certificate, QWidget* parent = nullptr);
    QTreeWidget* List = nullptr;
};

// Fills a two-column list with the certificate's six rows (cleared for none).
void ShowCertificateDetails(const std::optional<Certificate>& certificate, QTreeWidget* list);

// The chooser of the logic's selections: our selection dialog.
void installCertificateDialogs();

// The common layout of the encryption and the user signing certificate dialogs.
class TFormCertBase : public QDialog {
    Q_OBJECT
public:
    QLabel* LabelCertDays = nullptr;
    QPushButton* ButtonCert = nullptr;
    QCheckBox* CheckCert = nullptr;
    QTreeWidget* ListViewCert = nullptr;
    QPushButton* ButtonCertDel = nullptr;
    QPushButton* ButtonImport = nullptr;

    const QString& thumbprint() const { return m_thumbprint; }
    bool isChanged() const { return m_changed; }

    void chooseCertificate();
    void removeCertificate();
    void importCertificate();
    void showDetails();
    void editStoreList();

protected:
    struct Kind {
        bool signing;
        QString group;
        QString checkText;
        QString removeQuestion;
        QString storesPrompt;
        QString defaultStores;
    };
    TFormCertBase(TDM& dm, Kind kind, QWidget* parent);
    // The store list this dialog searches.
    virtual QString stores() const = 0;
    virtual void setStores(const QString& list) = 0;

    void showThumbprint(const QString& thumbprint);
    void updateDaysLabel();
    void loadColumns();
    void saveColumns();
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    TDM& m_dm;
    Kind m_kind;
    QString m_thumbprint;
    std::optional<Certificate> m_current; // shown in the list
    bool m_changed = false;
    bool m_storeListLocked = false;
};

// The agency's encryption certificate ("Settings\PVS\" CertThumbprint).
class TFormSetupCert : public TFormCertBase {
    Q_OBJECT
public:
    explicit TFormSetupCert(TDM& dm, QWidget* parent = nullptr);
    void done(int result) override;

protected:
    QString stores() const override;
    void setStores(const QString& list) override;

private:
    QString m_certStore;
};

// The user's signing certificate: receives the thumbprint and returns it.
class TFormUsrCert : public TFormCertBase {
    Q_OBJECT
public:
    TFormUsrCert(TDM& dm, const QString& thumbprint, QWidget* parent = nullptr);
    void done(int result) override;

protected:
    QString stores() const override;
    void setStores(const QString& list) override;
};

// For the user settings page: the user dialog, none when cancelled.
std::optional<QString> chooseUserCertificate(TDM& dm, QWidget* parent, const QString& thumbprint);

} // namespace orvina
