/*
 * Provides Qt dialogs for choosing, viewing and importing certificates. installCertificateDialogs
 * registers CertificateSelectDialog as the chooser used by the certificate selection functions.
 * TFormCertBase holds the current thumbprint, the loaded certificate and a changed flag. Its
 * subclasses supply which store list is searched and how edits to that list are saved. Subclass
 * constructors set their objectName, then call loadColumns and showThumbprint. Their done override
 * saves the column widths, and TFormSetupCert also writes the chosen thumbprint.
 */
#include "submission/ui/CertificateDialogs.h"

#include "core/DateTimeFormat.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "platform/Interaction.h"
#include "submission/Texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvina {

namespace {

// The configuration node where the agency certificate's thumbprint and store are read and written.
const QString kPvsNode = QStringLiteral("Settings\\PVS\\");

QString shownDate(const QDateTime& moment)
{
    // The moment is converted to local time before it is formatted.
    return formatDateTime(QStringLiteral("d.m.yyyy h:nn:ss"), moment.toLocalTime());
}

QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    // OK is the default button, so Enter accepts the dialog.
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QTreeWidget* twoColumnList(QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({texts::kCertColumnField, texts::kCertColumnValue});
    // A starting width only; loadColumns may replace it with a saved width.
    list->setColumnWidth(0, 130);
    return list;
}

} // namespace

// One row is added per certificate, in list order, so a row's index equals its list index;
// chosenIndex relies on this. The common name is shown when present, with the full name as the
// tooltip. Certificates that are not valid are greyed but can still be chosen.
CertificateSelectDialog::CertificateSelectDialog(const QString& title, const QString& text, const CertificateList& list,
                                                 QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CertificateSelectDialog"));
    setWindowTitle(title);
    List = new QTreeWidget(this);
    List->setObjectName(QStringLiteral("List"));
    List->setRootIsDecorated(false);
    List->setHeaderLabels({texts::kCertIssuedTo, texts::kCertIssuer, texts::kCertValidFrom, texts::kCertValidTo});
    for (const Certificate& c : list) {
        auto* item = new QTreeWidgetItem(List);
        item->setText(0, c.subjectCN.isEmpty() ? c.subject : c.subjectCN);
        item->setText(1, c.issuerCN.isEmpty() ? c.issuer : c.issuerCN);
        item->setText(2, shownDate(c.notBefore));
        item->setText(3, shownDate(c.notAfter));
        item->setToolTip(0, c.subject);
        item->setToolTip(1, c.issuer);
        if (!c.isValid())
            for (int column = 0; column < 4; ++column)
                item->setForeground(column, Qt::gray);
    }
    // The first row is preselected, so pressing OK without a click returns index 0.
    if (List->topLevelItemCount() > 0)
        List->setCurrentItem(List->topLevelItem(0));
    List->header()->resizeSections(QHeaderView::ResizeToContents);
    connect(List, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* details = new QPushButton(QStringLiteral("&Podrobnosti..."), this);
    // The list is captured by value because the button can be clicked after the constructor's
    // reference parameter is gone.
    connect(details, &QPushButton::clicked, this, [this, list] {
        if (const int index = chosenIndex(); index >= 0) {
            CertificateDetailsDialog dialog(list.at(index), this);
            dialog.exec();
        }
    });
    auto* buttons = okCancel(this);
    buttons->addButton(details, QDialogButtonBox::ActionRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text, this));
    layout->addWidget(List);
    layout->addWidget(buttons);
    resize(640, 300);
}

int CertificateSelectDialog::chosenIndex() const
{
    const QTreeWidgetItem* item = List->currentItem();
    // indexOfTopLevelItem takes a non-const pointer, hence the cast. The result is -1 when no row
    // is current.
    return item ? List->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

// The rows from ShowCertificateDetails come first, then six more. The key-usage value is empty
// when the certificate has no digital-signature usage.
CertificateDetailsDialog::CertificateDetailsDialog(const Certificate& certificate, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CertificateDetailsDialog"));
    setWindowTitle(texts::kCertCaption);
    List = twoColumnList(this);
    List->setObjectName(QStringLiteral("List"));
    ShowCertificateDetails(certificate, List);
    const QList<QPair<QString, QString>> more = {
        {texts::kCertSubject, certificate.subject},
        {texts::kCertIssuerName, certificate.issuer},
        {texts::kCertThumbprint, certificate.thumbprint},
        {texts::kCertKeyUsage, certificate.digitalSignature ? texts::kCertDigitalSignature : QString()},
        {texts::kCertPrivateKeyYes, certificate.hasPrivateKey ? texts::kCertYes : texts::kCertNo},
        {texts::kCertStore, certificate.store}};
    for (const auto& [caption, value] : more)
        new QTreeWidgetItem(List, {caption, value});
    List->resizeColumnToContents(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List);
    layout->addWidget(buttons);
    resize(560, 320);
}

void ShowCertificateDetails(const std::optional<Certificate>& certificate, QTreeWidget* list)
{
    // The list is cleared first, so repeated calls replace the rows rather than add to them.
    list->clear();
    for (const auto& [caption, value] : CertificateDetails(certificate))
        new QTreeWidgetItem(list, {caption, value});
}

void installCertificateDialogs()
{
    // The chooser returns nullopt when the dialog is cancelled or no row is current. Otherwise it
    // returns the row index, which is also the list index.
    setCertificateChooser(
        [](const QString& title, const QString& text, const CertificateList& list) -> std::optional<int> {
            CertificateSelectDialog dialog(title, text, list, QApplication::activeWindow());
            if (dialog.exec() != QDialog::Accepted || dialog.chosenIndex() < 0)
                return std::nullopt;
            return dialog.chosenIndex();
        });
}

TFormCertBase::TFormCertBase(TDM& dm, Kind kind, QWidget* parent) : QDialog(parent), m_dm(dm), m_kind(std::move(kind))
{
    setWindowTitle(texts::kCertCaption);
    auto* group = new QGroupBox(m_kind.group, this);
    LabelCertDays = new QLabel(group);
    LabelCertDays->setObjectName(QStringLiteral("LabelCertDays"));
    ButtonCert = new QPushButton(texts::kCertChoose, group);
    ButtonCert->setObjectName(QStringLiteral("ButtonCert"));
    CheckCert = new QCheckBox(m_kind.checkText, group);
    // Starts checked. The check state is passed as the first argument to the Select*Certificate
    // call in chooseCertificate.
    CheckCert->setChecked(true);
    ListViewCert = twoColumnList(group);
    ListViewCert->setObjectName(QStringLiteral("ListViewCert"));
    ButtonCertDel = new QPushButton(texts::kCertRemove, group);
    ButtonCertDel->setObjectName(QStringLiteral("ButtonCertDel"));
    ButtonImport = new QPushButton(texts::kCertImport, group);
    ButtonImport->setObjectName(QStringLiteral("ButtonImport"));

    auto* top = new QHBoxLayout;
    top->addWidget(LabelCertDays, 1);
    top->addWidget(ButtonCert);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ButtonImport);
    bottom->addStretch();
    bottom->addWidget(ButtonCertDel);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(top);
    groupLayout->addWidget(CheckCert);
    groupLayout->addWidget(ListViewCert);
    groupLayout->addLayout(bottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(okCancel(this));
    resize(520, 360);

    // With autoDefault off, Enter reaches OK rather than the focused action button.
    for (QPushButton* button : {ButtonCert, ButtonCertDel, ButtonImport})
        button->setAutoDefault(false);
    connect(ButtonCert, &QPushButton::clicked, this, &TFormCertBase::chooseCertificate);
    connect(ButtonCertDel, &QPushButton::clicked, this, &TFormCertBase::removeCertificate);
    connect(ButtonImport, &QPushButton::clicked, this, &TFormCertBase::importCertificate);
    connect(ListViewCert, &QTreeWidget::itemDoubleClicked, this, &TFormCertBase::showDetails);
}

void TFormCertBase::showThumbprint(const QString& thumbprint)
{
    // The thumbprint is kept even if lookup fails. The label can then say "not loaded", and
    // editStoreList can retry it against a new store list.
    m_thumbprint = thumbprint;
    try {
        m_current = FindCertificate(thumbprint, stores());
    } catch (const CertificateError& error) {
        m_current.reset(); // "cannot be loaded", after saying why
        interaction().error(error.message(), windowTitle());
    }
    ShowCertificateDetails(m_current, ListViewCert);
    // The remove button depends on whether any rows were shown, not on whether the lookup
    // succeeded.
    ButtonCertDel->setEnabled(ListViewCert->topLevelItemCount() > 0);
    updateDaysLabel();
}

// An empty thumbprint gives an empty, uncoloured label. Otherwise the checks run in order: not
// loaded, expired (negative days), a signing certificate without a private key, then days left.
// Days left turns red at 100 or fewer for signing and 30 or fewer otherwise. For example, 45 days
// is red for signing but not for encryption.
void TFormCertBase::updateDaysLabel()
{
    QString text;
    bool red = false;
    if (!m_thumbprint.isEmpty()) {
        const std::optional<Certificate>& found = m_current;
        const int days = CertificateDaysLeft(found);
        if (!found) {
            text = texts::kCertDaysNotLoaded;
            red = true;
        } else if (days < 0) {
            text = texts::kCertDaysInvalid;
            red = true;
        } else if (m_kind.signing && !found->hasPrivateKey) {
            text = texts::kCertDaysNoKey;
            red = true;
        } else {
            text = texts::kCertDaysLeft.arg(days);
            red = days <= (m_kind.signing ? 100 : 30);
        }
    }
    LabelCertDays->setText(text);
    QPalette palette = LabelCertDays->palette();
    // The dialog's own text colour is restored, or the label would stay red after a problem is
    // solved.
    palette.setColor(QPalette::WindowText, red ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    LabelCertDays->setPalette(palette);
}

void TFormCertBase::chooseCertificate()
{
    std::optional<Certificate> chosen;
    try {
        chosen = m_kind.signing ? SelectSigningCertificate(CheckCert->isChecked(), stores())
                                : SelectEncryptionCertificate(CheckCert->isChecked(), stores());
    } catch (const CertificateError& error) {
        // After an error, chosen stays empty, so the code below returns with nothing changed, just
        // as on cancel.
        interaction().error(error.message(), windowTitle());
    }
    if (!chosen)
        return;
    m_thumbprint = chosen->thumbprint;
    m_current = chosen;
    ShowCertificateDetails(chosen, ListViewCert);
    ButtonCertDel->setEnabled(true);
    m_changed = true;
    updateDaysLabel();
}

void TFormCertBase::removeCertificate()
{
    if (!interaction().confirm(m_kind.removeQuestion, windowTitle()))
        return;
    ListViewCert->clear();
    // The thumbprint is cleared rather than left in place. For the setup form, an accepted dialog
    // then stores an empty thumbprint.
    m_thumbprint.clear();
    m_current.reset();
    ButtonCertDel->setEnabled(false);
    m_changed = true;
    updateDaysLabel();
}

// Importing adds a certificate to a store but does not change the selection. The suggested store
// is the first entry of the current store list. If that list is empty, it is the first
// comma-separated entry of defaultStores; for "CA,Addressbook" that is "CA".
void TFormCertBase::importCertificate()
{
    FileRequest request;
    request.caption = texts::kCertImportCaption;
    request.filter = texts::kCertImportFilter;
    const QString file = interaction().chooseOpenFile(request);
    if (file.isEmpty())
        return;
    const QStringList names = CertificateStores::splitStoreList(stores());
    const std::optional<QString> store = interaction().askText(
        texts::kCertImportCaption, texts::kCertImportStore,
        names.isEmpty() ? m_kind.defaultStores.section(QLatin1Char(','), 0, 0) : names.first(), false);
    if (!store)
        return;
    try {
        const std::optional<Certificate> imported = CertificateStores::instance().importFile(file, store->trimmed());
        if (imported)
            interaction().information(texts::kCertImportDone.arg(imported->subjectCN, imported->store),
                                      texts::kCertImportCaption);
    } catch (const CertificateError& e) {
        interaction().error(e.message(), texts::kCertImportCaption);
    }
}

void TFormCertBase::showDetails()
{
    if (m_current) {
        CertificateDetailsDialog dialog(*m_current, this);
        dialog.exec();
    }
}

void TFormCertBase::editStoreList()
{
    // Locked for non-administrators in the setup form.
    if (m_storeListLocked)
        return;
    const std::optional<QString> list = interaction().askText(
        texts::kCertStoresCaption, m_kind.storesPrompt.arg(m_kind.defaultStores), stores(), false);
    if (!list)
        return;
    // The new list is saved immediately, whether or not the dialog is later accepted. The current
    // thumbprint is then looked up again in the new stores.
    setStores(list->trimmed());
    showThumbprint(m_thumbprint);
}

void TFormCertBase::mouseDoubleClickEvent(QMouseEvent* event)
{
    QDialog::mouseDoubleClickEvent(event);
    // Double-clicking the dialog background is the only way shown here to reach the store list
    // editor.
    editStoreList();
}

void TFormCertBase::loadColumns()
{
    // The default widths are the current first column and 300 for the second; ReadColumns may
    // replace them. The key includes objectName, so subclasses set their name before calling this.
    QList<TDM::Column> columns(2);
    columns[0].width = ListViewCert->columnWidth(0);
    columns[1].width = 300;
    columns[1].index = 1;
    m_dm.ReadColumns(QStringLiteral("LastUsed\\Forms\\") + objectName() + QStringLiteral("\\ListViewCert"), columns,
                     false);
    for (int i = 0; i < 2; ++i)
        ListViewCert->setColumnWidth(i, columns.at(i).width);
}

void TFormCertBase::saveColumns()
{
    QList<TDM::Column> columns(2);
    for (int i = 0; i < 2; ++i) {
        columns[i].width = ListViewCert->columnWidth(i);
        columns[i].index = i;
        // Saved under the same key that loadColumns reads.
        columns[i].caption = ListViewCert->headerItem()->text(i);
    }
    m_dm.WriteColumns(QStringLiteral("LastUsed\\Forms\\") + objectName() + QStringLiteral("\\ListViewCert"), columns,
                      false);
}

TFormSetupCert::TFormSetupCert(TDM& dm, QWidget* parent)
    : TFormCertBase(dm,
                    {false, texts::kCertGroupEncryption, texts::kCertOnlyAgency, texts::kCertRemoveEncryption,
                     texts::kCertStoresEncryptionPrompt, QStringLiteral("CA,Addressbook")},
                    parent)
{
    setObjectName(QStringLiteral("TFormSetupCert"));
    CheckCert->setObjectName(QStringLiteral("CheckCert"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    loadColumns();
    const TDataCfg pvs(m_dm.cfg(), kPvsNode);
    // Read only so that done can write it back unchanged along with the thumbprint.
    m_certStore = pvs.ReadString(QStringLiteral("CertStore"));
    showThumbprint(pvs.ReadString(QStringLiteral("CertThumbprint")));
    // The agency's certificate is a shared setting: only the administrator changes it.
    const bool rights = m_dm.userId() == 0; // -1: nobody logged in, never the administrator
    // ANDing keeps any control that is already disabled, such as the remove button when nothing is
    // shown.
    for (QWidget* control : std::initializer_list<QWidget*>{ButtonCert, ButtonCertDel, ButtonImport, CheckCert})
        control->setEnabled(control->isEnabled() && rights);
    m_storeListLocked = !rights;
    QApplication::restoreOverrideCursor();
}

QString TFormSetupCert::stores() const
{
    return m_dm.switches().certStores;
}

void TFormSetupCert::setStores(const QString& list)
{
    m_dm.switches().certStores = list;
    m_dm.cfg().WriteString(QStringLiteral("Settings\\CertStores"), list);
}

void TFormSetupCert::done(int result)
{
    // The thumbprint and store are written only on OK after a choose or remove. The column widths
    // are saved on every close.
    if (result == QDialog::Accepted && m_changed) {
        TDataCfg pvs(m_dm.cfg(), kPvsNode);
        pvs.WriteString(QStringLiteral("CertThumbprint"), m_thumbprint);
        pvs.WriteString(QStringLiteral("CertStore"), m_certStore);
    }
    saveColumns();
    TFormCertBase::done(result);
}

TFormUsrCert::TFormUsrCert(TDM& dm, const QString& thumbprint, QWidget* parent)
    : TFormCertBase(dm,
                    {true, texts::kCertGroupSigning, texts::kCertOnlySigning, texts::kCertRemoveSigning,
                     texts::kCertStoresSigningPrompt, QStringLiteral("My")},
                    parent)
{
    setObjectName(QStringLiteral("TFormUsrCert"));
    CheckCert->setObjectName(QStringLiteral("CheckCertSign"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    loadColumns();
    showThumbprint(thumbprint);
    QApplication::restoreOverrideCursor();
}

QString TFormUsrCert::stores() const
{
    return m_dm.switches().signStores;
}

void TFormUsrCert::setStores(const QString& list)
{
    m_dm.switches().signStores = list;
    m_dm.cfg().WriteString(QStringLiteral("Settings\\SignStores"), list);
}

void TFormUsrCert::done(int result)
{
    // The thumbprint is not stored here; callers read it through thumbprint().
    saveColumns();
    TFormCertBase::done(result);
}

std::optional<QString> chooseUserCertificate(TDM& dm, QWidget* parent, const QString& thumbprint)
{
    TFormUsrCert dialog(dm, thumbprint, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An unchanged thumbprint is returned too, and an empty one if the certificate was removed.
    return dialog.thumbprint();
}

} // namespace orvina
