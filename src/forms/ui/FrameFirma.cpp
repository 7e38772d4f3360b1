/*
 * Shows the selected organisation as read-only fields under a toolbar of three actions whose data
 * hold the tags 11, 12 and 13. SetFirma and SetAgenda store their input and call refresh. refresh
 * fills every field and the certificate label from the shared record, or blanks them all when no
 * record is set or the agenda is neither 1 nor 2.
 */
#include "forms/ui/FrameFirma.h"

#include "forms/EditorLogic.h"
#include "forms/Texts.h"
#include "records/Firma.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvina {

TFrameFirma::TFrameFirma(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameFirma"));
    ToolBar = new QToolBar(this);
    // Each action carries its tag in data() and gets its object name from a Latin-1 string.
    auto action = [this](const QString& text, int tag, const char* name) {
        QAction* act = ToolBar->addAction(text);
        act->setData(tag);
        act->setObjectName(QString::fromLatin1(name));
        return act;
    };
    actNewFirma = action(texts::kFirmaActNew, 11, "actNewFirma");
    actEditFirma = action(texts::kFirmaActEdit, 12, "actEditFirma");
    actDelFirma = action(texts::kFirmaActDelete, 13, "actDelFirma");

    auto field = [this] {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        return edit;
    };
    auto* form = new QFormLayout;
    // Each caption is paired with the address of a member pointer. The loop below creates one
    // read-only edit per row, stores it straight into that member and adds the rows in this order.
    const std::pair<QString, QLineEdit**> fields[] = {
        {texts::kFirmaNazev, &EditNazev}, {texts::kFirmaNazevOrg, &EditNazevOrg},
        {texts::kFirmaUlice, &EditUlice}, {texts::kFirmaCislo, &EditCislo},
        {texts::kFirmaObec, &EditObec},   {texts::kFirmaPsc, &EditPsc},
        {texts::kFirmaIco, &EditIco},     {texts::kFirmaVs, &EditVs}};
    for (const auto& [caption, target] : fields) {
        *target = field();
        form->addRow(caption, *target);
    }
    TextOrgCert = new QLabel(this);
    form->addRow(TextOrgCert);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar);
    layout->addLayout(form);
    layout->addStretch();
}

void TFrameFirma::SetFirma(std::shared_ptr<TFirma> firma)
{
    m_firma = std::move(firma);
    refresh();
}

void TFrameFirma::SetAgenda(int agenda)
{
    // An unchanged agenda returns without touching the fields.
    if (agenda == m_agenda)
        return;
    m_agenda = agenda;
    refresh();
}

void TFrameFirma::refresh()
{
    // For example, a record shown under agenda 3 gets blank fields, the certificate text included.
    const bool shown = m_firma && (m_agenda == 1 || m_agenda == 2);
    EditNazev->setText(shown ? m_firma->nazev : QString());
    EditNazevOrg->setText(shown ? m_firma->nazevorg : QString());
    EditUlice->setText(shown ? m_firma->ulice : QString());
    EditCislo->setText(shown ? m_firma->cislo : QString());
    EditObec->setText(shown ? m_firma->obec : QString());
    EditPsc->setText(shown ? m_firma->psc : QString());
    EditIco->setText(shown ? m_firma->ico : QString());
    EditVs->setText(shown ? m_firma->vs : QString());
    // The certificate text comes from firmaedit::PanelCertificateText and is built only while
    // shown is true, since m_firma may be null otherwise.
    TextOrgCert->setText(shown ? firmaedit::PanelCertificateText(*m_firma) : QString());
}

} // namespace orvina
