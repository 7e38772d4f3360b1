/*
 * Saves a submission to a chosen path once, when the dialog is first shown, and reports the
 * outcome with an icon, a message and a size line in the status bar. Printing is offered only
 * after a successful save, and only if a print handler has been registered. The print handler is
 * held in one file-scope variable shared by every dialog, so setPrintHandler affects all windows
 * opened later. SavePodani asks for the target first, runs the dialog modally and returns whether
 * the save succeeded.
 */
#include "submission/ui/FormPodaniSave.h"

#include "records/Soubor.h"
#include "submission/Texts.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orvina {

namespace {
// Held at namespace scope rather than per dialog, so one registration serves every window; an
// empty function means printing is never enabled.
TFormPodaniSave::PrintHandler g_print;
}

void TFormPodaniSave::setPrintHandler(PrintHandler handler)
{
    g_print = std::move(handler);
}

TFormPodaniSave::TFormPodaniSave(TSoubor& soubor, QString path, QString dataFolder, db::Attachment& database,
                                 QWidget* parent)
    : QDialog(parent), m_soubor(soubor), m_path(std::move(path)), m_dataFolder(std::move(dataFolder)),
      m_database(database)
{
    setObjectName(QStringLiteral("FormPodaniSave"));
    setWindowTitle(texts::kSaveCaption);
    setMinimumSize(460, 220);
    auto* layout = new QVBoxLayout(this);
    Tabs = new QTabWidget(this);
    auto* page = new QWidget(Tabs);
    auto* pageLayout = new QHBoxLayout(page);
    Image1 = new QLabel(page);
    Image1->setObjectName(QStringLiteral("Image1"));
    LabelInfo = new QLabel(page);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setWordWrap(true);
    LabelInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pageLayout->addWidget(Image1, 0, Qt::AlignTop);
    pageLayout->addWidget(LabelInfo, 1);
    Tabs->addTab(page, texts::kSaveTab);
    layout->addWidget(Tabs, 1);

    actPrint = new QAction(texts::kSavePrint, this);
    actPrint->setObjectName(QStringLiteral("actPrint"));
    // Print stays off until save() has a result; the button follows this action through the
    // changed connection below.
    actPrint->setEnabled(false);
    connect(actPrint, &QAction::triggered, this, [this] {
        // The handler is checked again at trigger time, so clearing it after save() leaves the
        // click harmless.
        if (g_print)
            g_print(m_soubor);
    });
    auto* buttons = new QHBoxLayout;
    ButtonPrint = new QPushButton(actPrint->text(), this);
    ButtonPrint->setObjectName(QStringLiteral("ButtonPrint"));
    ButtonPrint->setEnabled(false);
    connect(ButtonPrint, &QPushButton::clicked, actPrint, &QAction::trigger);
    // ButtonPrint mirrors the action's enabled state, so save() only has to set actPrint.
    connect(actPrint, &QAction::changed, ButtonPrint, [this] { ButtonPrint->setEnabled(actPrint->isEnabled()); });
    ButtonStop = new QPushButton(texts::kSaveClose, this);
    ButtonStop->setObjectName(QStringLiteral("ButtonStop"));
    // Closing accepts whatever the outcome; callers learn success from saveResult(), not from
    // exec's return value.
    connect(ButtonStop, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addStretch();
    buttons->addWidget(ButtonPrint);
    buttons->addWidget(ButtonStop);
    layout->addLayout(buttons);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    layout->addWidget(StatusBar);
}

void TFormPodaniSave::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag keeps a second show, for example after the window is hidden and shown again, from
    // saving a second time.
    if (!m_saved) {
        m_saved = true;
        LabelInfo->setText(texts::kSaveBusy);
        // A zero-delay timer lets the dialog and the busy text paint before the synchronous save
        // blocks the event loop.
        QTimer::singleShot(0, this, &TFormPodaniSave::save);
    }
}

void TFormPodaniSave::save()
{
    // The wait cursor spans only the synchronous save and is restored right after it, so every set
    // is paired with one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_result = SaveSubmissionToFile(m_soubor, m_path, m_dataFolder, m_database);
    QApplication::restoreOverrideCursor();
    const QStyle::StandardPixmap icon = m_result.ok ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxCritical;
    Image1->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
    LabelInfo->setText(m_result.message);
    StatusBar->showMessage(m_result.sizeLine);
    // Both conditions are needed: with ok true but no handler registered, the action stays off and
    // focus goes to ButtonStop.
    actPrint->setEnabled(m_result.ok && static_cast<bool>(g_print));
    if (actPrint->isEnabled())
        ButtonPrint->setFocus();
    else
        ButtonStop->setFocus();
}

bool SavePodani(TSoubor& soubor, const TFirma& firma, TDataCfgTree& cfg, const QString& dataFolder, QWidget* parent,
                db::Attachment& database)
{
    const QString path = ChooseSubmissionTarget(soubor, firma, cfg);
    // An empty path means no target was chosen; no window opens and the command reports that
    // nothing was saved.
    if (path.isEmpty())
        return false;
    TFormPodaniSave form(soubor, path, dataFolder, database, parent);
    form.exec();
    // save() runs from the first show inside exec, so the result is filled in by the time exec
    // returns.
    return form.saveResult().ok;
}

} // namespace orvina
