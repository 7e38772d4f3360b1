/*
 * Edits one organisation record in a tabbed dialog. load() copies the record's form values into
 * the fields. Two parts are read only on first visit to their tab: the note, from the database,
 * and the certificate details, through the static hooks. accept() gathers the fields into a
 * FirmaForm, lets firmaedit::Save check and write it, and sends the user to the first field
 * reported wrong. The certificate list's column widths are read on first show and written on every
 * close.
 */
#include "forms/ui/FormOrgEdit.h"

#include "core/Text.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "forms/Texts.h"
#include "forms/ui/Cis4ComboBox.h"
#include "forms/ui/EditorSupport.h"
#include "forms/ui/FormCis.h"
#include "platform/ErrorReport.h"
#include "platform/Interaction.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvina {

namespace {

QString columnsPath(const QString& formName)
{
    // For the object name "FormOrgEdit" this yields "LastUsed\Forms\FormOrgEdit\ListViewOrgCert".
    return QStringLiteral("LastUsed\\Forms\\") + formName + QStringLiteral("\\ListViewOrgCert");
}

// A store that cannot be read is said, then the certificate counts as not loaded.
std::optional<OrgCertificateInfo> certificateCall(const std::function<std::optional<OrgCertificateInfo>()>& call)
{
    // Only std::exception is caught. The caller then sees nullopt, just as if no certificate had
    // been found or chosen.
    try {
        return call();
    } catch (const std::exception& error) {
        interaction().error(QString::fromUtf8(error.what()), texts::kOrgCaption);
        return std::nullopt;
    }
}
} // namespace

OrgCertificateHooks& TFormOrgEdit::certificateHooks()
{
    // A function-local static shared by every dialog. Each member may be empty, and every use
    // checks it before calling.
    static OrgCertificateHooks hooks;
    return hooks;
}

TFormOrgEdit::TFormOrgEdit(TDM& dm, TFirma& firma, QWidget* parent) : QDialog(parent), m_dm(dm), m_firma(firma)
{
    setObjectName(QStringLiteral("FormOrgEdit"));
    setWindowTitle(texts::kOrgCaption);
    // Tabs are added in the order of the Tab enum. tabShown and accept compare indices with that
    // enum, so the two orders must match.
    Tabs = new QTabWidget(this);

    auto* name = new QWidget;
    auto* nameForm = new QFormLayout(name);
    EditOrgNazev = lineEdit(name, 50);
    EditOrgNazevOrg = lineEdit(name, 50);
    EditOrgUlice = lineEdit(name, 35);
    EditOrgCislo = lineEdit(name, 15);
    EditOrgObec = lineEdit(name, 35);
    EditOrgPsc = lineEdit(name, 5, true);
    // A trailing icon inside the postal-code box opens the post-office picker.
    QAction* pick =
        EditOrgPsc->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setToolTip(texts::kCisPostyHint);
    connect(pick, &QAction::triggered, this, &TFormOrgEdit::pickPosta);
    ComboStat = new TCis4ComboBox(name);
    nameForm->addRow(texts::kOrgNazev, EditOrgNazev);
    nameForm->addRow(texts::kOrgNazevOrg, EditOrgNazevOrg);
    nameForm->addRow(texts::kOrgUlice, EditOrgUlice);
    nameForm->addRow(texts::kOrgCislo, EditOrgCislo);
    nameForm->addRow(texts::kOrgObec, EditOrgObec);
    nameForm->addRow(texts::kOrgPsc, EditOrgPsc);
    nameForm->addRow(texts::kOrgStat, ComboStat);
    Tabs->addTab(name, texts::kOrgTabName);

    auto* ident = new QWidget;
    auto* identLayout = new QVBoxLayout(ident);
    auto* identForm = new QFormLayout;
    ComboStatIco = new TCis4ComboBox(ident);
    ComboIco = lineEdit(ident, 8, true);
    EditOrgVS = lineEdit(ident, 10, true);
    EditOssz = lineEdit(ident, 50);
    ComboOkres = new TCis4ComboBox(ident);
    identForm->addRow(texts::kOrgStatIco, ComboStatIco);
    identForm->addRow(texts::kOrgIco, ComboIco);
    identForm->addRow(texts::kOrgVs, EditOrgVS);
    identForm->addRow(texts::kOrgOssz, EditOssz);
    identForm->addRow(texts::kOrgOkres, ComboOkres);
    identLayout->addLayout(identForm);
    // The panel's visibility follows the district code, set in load and on each district change.
    PanelJesenik = new QWidget(ident);
    auto* jesenik = new QFormLayout(PanelJesenik);
    jesenik->setContentsMargins(0, 0, 0, 0);
    EditOrgVsJes = lineEdit(PanelJesenik, 10);
    jesenik->addRow(texts::kOrgVsJes, EditOrgVsJes);
    auto* note = new QLabel(displayText(texts::kOrgJesenikNote), PanelJesenik);
    note->setObjectName(QStringLiteral("LabelJesenik"));
    note->setWordWrap(true);
    jesenik->addRow(note);
    identLayout->addWidget(PanelJesenik);
    identLayout->addStretch();
    Tabs->addTab(ident, texts::kOrgTabIdent);

    Memo1 = new QPlainTextEdit;
    Memo1->installEventFilter(this);
    // This flag is cleared again in tabShown after the stored note is loaded, since that load
    // fires textChanged too.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { m_noteModified = true; });
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        // Cuts the note to 10000 characters and puts the cursor at the end. The setPlainText
        // inside fires this slot once more, which then finds the text short enough and stops.
        if (Memo1->toPlainText().size() > 10000) {
            QTextCursor cursor = Memo1->textCursor();
            Memo1->setPlainText(Memo1->toPlainText().left(10000));
            cursor.movePosition(QTextCursor::End);
            Memo1->setTextCursor(cursor);
        }
    });
    Tabs->addTab(Memo1, texts::kOrgTabNote);

    auto* cert = new QWidget;
    auto* certLayout = new QVBoxLayout(cert);
    GroupBoxCert = new QGroupBox(texts::kOrgCertGroup, cert);
    // Watched for a double-click that opens the certificate-store list (see eventFilter).
    GroupBoxCert->installEventFilter(this);
    auto* group = new QVBoxLayout(GroupBoxCert);
    LabelCertDays = new QLabel(GroupBoxCert);
    ButtonCert = new QPushButton(texts::kOrgCertSelect, GroupBoxCert);
    CheckCertSign = new QCheckBox(texts::kOrgCertSignOnly, GroupBoxCert);
    // Checked by default, so a choice is limited to signing certificates unless the user unticks
    // it.
    CheckCertSign->setChecked(true);
    ListViewOrgCert = new QTreeWidget(GroupBoxCert);
    ListViewOrgCert->setHeaderLabels({texts::kOrgCertField, texts::kOrgCertValue});
    ListViewOrgCert->setRootIsDecorated(false);
    // Hidden until the certificate tab is first shown and the lookup has run.
    ListViewOrgCert->setVisible(false);
    ButtonCertDel = new QPushButton(texts::kOrgCertRemove, GroupBoxCert);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonCert);
    buttons->addWidget(CheckCertSign);
    buttons->addStretch();
    buttons->addWidget(ButtonCertDel);
    group->addWidget(LabelCertDays);
    group->addLayout(buttons);
    group->addWidget(ListViewOrgCert);
    certLayout->addWidget(GroupBoxCert);
    Tabs->addTab(cert, texts::kOrgTabCert);
    connect(ButtonCert, &QPushButton::clicked, this, &TFormOrgEdit::chooseCertificate);
    connect(ButtonCertDel, &QPushButton::clicked, this, &TFormOrgEdit::removeCertificate);
    connect(ListViewOrgCert, &QTreeWidget::itemDoubleClicked, this, [this] {
        // The system dialog opens only while rows are shown and the hook is set. It gets the
        // current thumbprint, which may be a just-chosen, unsaved one.
        if (ListViewOrgCert->topLevelItemCount() > 0 && certificateHooks().showDialog)
            certificateHooks().showDialog(this, m_certifikat, stores());
    });

    QDialogButtonBox* box = okCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addWidget(box);

    addTabKeys(this, Tabs);

    Tabs->setCurrentIndex(TabName);
    FillCodeBox(ComboStat, CodeListKind::Staty);
    FillCodeBox(ComboStatIco, CodeListKind::Staty);
    FillCodeBox(ComboOkres, CodeListKind::Okresy);
    connect(ComboOkres, &TCis4ComboBox::codeChanged, this,
            [this] { PanelJesenik->setVisible(SelectedCode(ComboOkres) == QStringLiteral("884")); });
    connect(Tabs, &QTabWidget::currentChanged, this, &TFormOrgEdit::tabShown);
    // load runs after the code boxes are filled, so SelectCode can find the stored codes among the
    // items.
    load();
    // The first value typed goes into the first field, not to the tab bar.
    EditOrgNazev->setFocus();
    resize(520, 400);
}

void TFormOrgEdit::load()
{
    const FirmaForm form = firmaedit::FromFirma(m_firma);
    EditOrgNazev->setText(form.nazev);
    EditOrgNazevOrg->setText(form.nazevorg);
    EditOrgUlice->setText(form.ulice);
    EditOrgCislo->setText(form.cislo);
    EditOrgObec->setText(form.obec);
    EditOrgPsc->setText(form.psc);
    ComboIco->setText(form.ico);
    EditOrgVS->setText(form.vs);
    EditOssz->setText(form.ossz);
    EditOrgVsJes->setText(form.vs_jes);
    SelectCode(ComboStat, form.stat);
    SelectCode(ComboStatIco, form.statico);
    SelectCode(ComboOkres, form.okres);
    // Visibility is set here from the stored code as well as by the codeChanged handler.
    PanelJesenik->setVisible(form.okres == QStringLiteral("884"));
    m_certifikat = form.certifikat;
    // Removing is possible only when the record has a thumbprint. The certificate details are not
    // looked up here but on the certificate tab.
    ButtonCertDel->setEnabled(!m_certifikat.isEmpty());
}

QString TFormOrgEdit::stores() const
{
    // The store list is read anew on each call, so a list changed in editStoreList is used by the
    // next find or select.
    return m_dm.switches().signStores;
}

void TFormOrgEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs once per dialog, guarded by m_firstShow.
    if (!m_firstShow)
        return;
    m_firstShow = false;
    QFont font = PanelJesenik->font();
    // Caps the Jeseník panel's font at 9 points and never enlarges a smaller one.
    if (font.pointSizeF() > 9)
        font.setPointSizeF(9);
    PanelJesenik->setFont(font);
    QList<TDM::Column> columns(2);
    // These widths are passed to ReadColumns as defaults for the two columns.
    columns[0].width = 120;
    columns[1].width = 300;
    m_dm.ReadColumns(columnsPath(objectName()), columns, false);
    for (int i = 0; i < 2; ++i)
        ListViewOrgCert->setColumnWidth(i, columns[i].width);
}

void TFormOrgEdit::done(int result)
{
    QList<TDM::Column> columns(2);
    // Reached on accept and on reject alike, so widths changed by the user are kept either way.
    for (int i = 0; i < 2; ++i)
        columns[i].width = ListViewOrgCert->columnWidth(i);
    m_dm.WriteColumns(columnsPath(objectName()), columns, false);
    QDialog::done(result);
}

void TFormOrgEdit::tabShown(int index)
{
    // The note is fetched once, from table "firmy" by the record id. m_noteModified is reset after
    // setPlainText because that call fired textChanged.
    if (index == TabNote && !m_noteLoaded) {
        m_noteLoaded = true;
        Memo1->setPlainText(firmaedit::LoadNote(QStringLiteral("firmy"), m_firma.id, m_dm.connection().database()));
        m_noteModified = false;
    }
    if (index == TabCert) {
        // The focus moves to the select button on every visit, while the lookup below runs only on
        // the first.
        ButtonCert->setFocus();
        if (!m_certShown) {
            m_certShown = true;
            // Without a thumbprint or a find hook, m_cert stays empty and the list is left with no
            // rows.
            if (!m_certifikat.isEmpty() && certificateHooks().find)
                m_cert = certificateCall([&] { return certificateHooks().find(m_certifikat, stores()); });
            showCertificate(m_cert);
            ListViewOrgCert->setVisible(true);
            updateCertLabel();
        }
    }
}

void TFormOrgEdit::showCertificate(const std::optional<OrgCertificateInfo>& info)
{
    ListViewOrgCert->clear();
    if (!info)
        return;
    // One row per field/value pair of the details, after any old rows are cleared.
    for (const auto& [field, value] : info->details)
        ListViewOrgCert->addTopLevelItem(new QTreeWidgetItem({field, value}));
}

void TFormOrgEdit::updateCertLabel()
{
    const auto [text, red] = firmaedit::CertificateLabel(m_certifikat, m_cert);
    LabelCertDays->setText(text);
    QPalette palette = LabelCertDays->palette();
    // Red marks a warning from CertificateLabel. Otherwise the dialog's own text colour is
    // restored, so an earlier red does not linger.
    palette.setColor(QPalette::WindowText, red ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    LabelCertDays->setPalette(palette);
}

void TFormOrgEdit::chooseCertificate()
{
    if (certificateHooks().select) {
        if (auto chosen =
                certificateCall([&] { return certificateHooks().select(CheckCertSign->isChecked(), stores()); })) {
            m_cert = chosen;
            m_certifikat = chosen->thumbprint;
            showCertificate(m_cert);
            ButtonCertDel->setEnabled(true);
        }
    }
    updateCertLabel();
}

void TFormOrgEdit::removeCertificate()
{
    // The default answer is No. Once confirmed, the thumbprint is cleared and only reaches the
    // record when the dialog is accepted.
    if (!interaction().confirm(texts::kOrgCertRemoveQuestion, texts::kOrgCertRemoveCaption, Answer::No))
        return;
    ListViewOrgCert->clear();
    m_certifikat.clear();
    m_cert.reset();
    ButtonCertDel->setEnabled(false);
    updateCertLabel();
}

void TFormOrgEdit::editStoreList()
{
    const std::optional<QString> list = interaction().askText(
        texts::kOrgCertStoresCaption, texts::kOrgCertStoresPrompt.arg(texts::kOrgCertDefaultStores), stores(), false);
    if (!list)
        return;
    // The list is written both to the running switches and to the configuration, so it takes
    // effect now and after a restart.
    m_dm.switches().signStores = *list;
    m_dm.cfg().WriteString(QStringLiteral("Settings\\SignStores"), *list);
}

void TFormOrgEdit::pickPosta()
{
    TFormCisPosty posty(m_dm, this);
    // Picker mode with the current postal code preset. Only an accepted pick changes anything.
    posty.PickerMode = true;
    posty.SetPresetCode(EditOrgPsc->text());
    if (posty.exec() != QDialog::Accepted)
        return;
    EditOrgPsc->setText(posty.Picked(QStringLiteral("PSC")));
    // The town is filled only when it is blank after trimming, and is cut to the town box's
    // maximum length.
    if (kvTrim(EditOrgObec->text()).isEmpty())
        EditOrgObec->setText(posty.Picked(QStringLiteral("POSTA")).left(EditOrgObec->maxLength()));
}

bool TFormOrgEdit::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on the certificate group is the only way into the store-list editor.
    if (watched == GroupBoxCert && event->type() == QEvent::MouseButtonDblClick) {
        editStoreList();
        return true;
    }
    // Escape in the note rejects the dialog, and the key is consumed so the editor never sees it.
    if (watched == Memo1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

FirmaForm TFormOrgEdit::collect() const
{
    FirmaForm form;
    form.nazev = EditOrgNazev->text();
    form.nazevorg = EditOrgNazevOrg->text();
    form.ulice = EditOrgUlice->text();
    form.cislo = EditOrgCislo->text();
    form.obec = EditOrgObec->text();
    form.psc = EditOrgPsc->text();
    form.ico = ComboIco->text();
    form.vs = EditOrgVS->text();
    form.vs_jes = EditOrgVsJes->text();
    form.ossz = EditOssz->text();
    form.stat = SelectedCode(ComboStat);
    form.statico = SelectedCode(ComboStatIco);
    form.okres = SelectedCode(ComboOkres);
    form.certifikat = m_certifikat;
    // A record with id 0 is treated as new.
    const bool isNew = m_firma.id == 0;
    // A new record sends any non-empty note. An existing one sends the note only if it was edited.
    // A note whose tab was never opened was never loaded and its flag stays false, so the empty
    // editor is not put into the form.
    if (isNew ? !Memo1->toPlainText().isEmpty() : m_noteModified)
        form.poznamka = Memo1->toPlainText();
    return form;
}

void TFormOrgEdit::accept()
{
    QList<FieldError> errors;
    try {
        // Save returns field errors for input it rejects. A thrown exception is reported and
        // leaves the dialog open.
        errors = firmaedit::Save(collect(), m_firma, m_dm.connection().database());
    } catch (const std::exception& error) {
        // Nothing was written and the record is as it was; the window stays open with what was typed.
        reportError(error);
        return;
    }
    if (errors.isEmpty()) {
        done(QDialog::Accepted);
        return;
    }
    const FieldError& first = errors.first();
    // An Ico error goes to the identification tab and a NazevOrg error to the name box. Any other
    // field is sent to the name box on the first tab. Only the first error is shown.
    QLineEdit* field = first.field == FirmaForm::Ico        ? ComboIco
                       : first.field == FirmaForm::NazevOrg ? EditOrgNazevOrg
                                                            : EditOrgNazev;
    Tabs->setCurrentIndex(field == ComboIco ? TabIdent : TabName);
    field->setFocus();
    interaction().error(first.text, first.caption);
}

} // namespace orvina
