// The main window: the actions on organisations and files, and the small dialogs of the menu.
#include "app/ui/FormMain_ORVINA.h"

#include "app/ui/MainTreeModel.h"
#include "app/ui/NodeIcons.h"
#include "app/ui/PlainEditors.h"
#include "core/BuildInfo.h"
#include "datamodule/DataModule.h"
#include "datamodule/Texts.h"
#include "db/DbConnect.h"
#include "platform/ErrorReport.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/StartupLog.h"
#include "records/Firma.h"
#include "records/Soubor.h"
#include "records/Texts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orvina {

namespace {

// Upper-cases only the first character and keeps the rest as it is, so "move" becomes "Move". An
// empty text is returned unchanged.
QString capitalised(const QString& text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace

// The new record belongs to the signed-in user. The editor returns true only when it wrote the
// record, and the record then holds its new id, so the reload selects it. An exception from the
// editor is reported and leaves the tree as it was.
void TFormMain_ORVINA::newFirma()
{
    TFirma firma;
    firma.uziv = m_dm.userId();
    try {
        if (editors().firma(this, firma, true))
            ReloadTree(firma.id);
    } catch (const std::exception& error) {
        reportError(error);
    }
}

void TFormMain_ORVINA::editFirma()
{
    const TFirma* current = currentFirma();
    if (!current)
        return;
    // The editor works on a copy; the tree reads the saved row again.
    TFirma copy;
    // The copy does not depend on the tree's record, which ReloadTree frees. The id passed to the
    // reload is read from the copy.
    copy.Assign(*current);
    try {
        if (editors().firma(this, copy, false))
            ReloadTree(copy.id);
    } catch (const std::exception& error) {
        reportError(error);
    }
}

void TFormMain_ORVINA::deleteFirma()
{
    // Only an organisation node itself can be deleted; with a file selected nothing happens. The
    // confirmation defaults to No. After the deletion, reloading with 0 selects the first row.
    const TFirma* firma = m_level == 0 ? currentFirma() : nullptr;
    if (!firma || !interaction().confirm(texts::kDeleteFirmaQuestion.arg(firma->nazev), {}, Answer::No))
        return;
    try {
        TFirma::Delete(firma->id, m_dm.connection().database());
        ReloadTree(0);
    } catch (const std::exception& error) {
        reportError(error);
    }
}

void TFormMain_ORVINA::newSoubor()
{
    // The organisation id is set for an organisation node and for a file node, so a new file goes
    // to the organisation of either.
    if (!m_currentFirmaId)
        return;
    TSoubor file;
    file.firma = m_currentFirmaId;
    file.typ = m_agenda;
    // A new file takes the current agenda as its type and the year before the current one.
    file.SetRok(TSoubor::PrevYear());
    try {
        if (editors().soubor(this, file, true))
            ReloadTree(file.id);
    } catch (const std::exception& error) {
        reportError(error);
    }
}

void TFormMain_ORVINA::editSoubor()
{
    const TSoubor* current = currentSoubor();
    if (!current)
        return;
    TSoubor copy;
    copy.Copy(*current);
    // The busy state and the person count are set on the copy explicitly, so the editor sees the
    // same runtime state as the node.
    copy.SetBusy(current->busy());
    copy.personCount = current->personCount;
    try {
        if (editors().soubor(this, copy, false))
            ReloadTree(copy.id);
    } catch (const std::exception& error) {
        reportError(error);
    }
}

void TFormMain_ORVINA::deleteSoubor()
{
    const TSoubor* file = currentSoubor();
    // A busy file cannot be deleted. The question defaults to No.
    if (!file || file->busy() ||
        !interaction().confirm(texts::kDeleteFileQuestion.arg(file->nazev()), texts::kDeleteFileCaption, Answer::No))
        return;
    // The owning organisation is selected after the reload, since the file itself no longer
    // exists.
    const int firmaId = file->firma;
    try {
        TSoubor::DeleteFile(file->id, m_dm.connection().database());
        ReloadTree(firmaId);
    } catch (const std::exception& error) {
        reportError(error);
    }
}

void TFormMain_ORVINA::copyOrMoveAction(bool copy)
{
    const TSoubor* file = currentSoubor();
    if (!file || file->busy())
        return;
    // The id is kept instead of the pointer. The target dialog runs its own event loop, and
    // copyOrMoveFile finds the file again by this id.
    const int fileId = file->id;
    QList<std::pair<int, QString>> firmas;
    // Lists every organisation of the tree in model order, for the dialog to choose from.
    for (const auto& node : m_model->nodes())
        firmas.append({node.firma->id, node.firma->nazev});
    if (const auto target = editors().target(this, firmas, file->firma, copy))
        copyOrMoveFile(fileId, *target, copy);
}

void TFormMain_ORVINA::copyOrMoveFile(int fileId, int firmaId, bool copy)
{
    // Everything is looked up again by id, so this works the same for a drag and for the dialog.
    // It does nothing when the file is unknown or busy, when the target is not an organisation
    // node, or when the target already owns the file.
    const TSoubor* file = m_model->fileById(fileId);
    const QModelIndex targetIndex = m_model->indexOfId(firmaId);
    const TFirma* target = MainTreeModel::level(targetIndex) == 0 ? m_model->firmaAt(targetIndex) : nullptr;
    if (!file || !target || file->busy() || file->firma == firmaId)
        return;
    const QString verb = copy ? texts::kCopyVerb : texts::kMoveVerb;
    if (!interaction().confirm(texts::kCopyMoveFileQuestion.arg(verb, file->nazev(), target->nazev), capitalised(verb)))
        return;
    try {
        // The id that CopyOrMoveFile returns is the node selected after the reload.
        ReloadTree(TSoubor::CopyOrMoveFile(fileId, firmaId, copy, m_dm.connection().database()));
    } catch (const std::exception& error) {
        reportError(error);
    }
}

void TFormMain_ORVINA::lockSoubor()
{
    changeSendState(texts::kLockQuestion, texts::kLockCaption,
                    [this](TSoubor& file) { file.MarkAccepted(m_dm.connection().database()); });
}

void TFormMain_ORVINA::unlockSoubor()
{
    changeSendState(texts::kUnlockQuestion, texts::kUnlockCaption,
                    [this](TSoubor& file) { file.ResetSendState(m_dm.connection().database()); });
}

void TFormMain_ORVINA::changeSendState(const QString& question, const QString& caption,
                                       const std::function<void(TSoubor&)>& change)
{
    // Works on the tree's record directly, because no reload follows. The question defaults to No.
    TSoubor* file = currentSoubor();
    if (!file || !interaction().confirm(question, caption, Answer::No))
        return;
    try {
        change(*file);
    } catch (const std::exception& error) {
        reportError(error);
    }
    // Runs after a failed change too, so the node and panels show whatever state the record now
    // holds.
    updateFileNode(file);
}

void TFormMain_ORVINA::showAbout()
{
    QDialog dialog(this);
    // The title is the action's caption with its '&' mnemonic markers removed.
    dialog.setWindowTitle(action(QStringLiteral("actAbout"))->text().remove(QLatin1Char('&')));
    auto* layout = new QVBoxLayout(&dialog);
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(NodeIcons::pixmap(mainwin::NodeImage::Firma, 48, false));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(
        new QLabel(QStringLiteral("<h3>%1</h3>").arg(TKelvora::instance().title().toHtmlEscaped()), &dialog), 0,
        Qt::AlignHCenter);
    layout->addWidget(new QLabel(texts::kAboutVersion.arg(QString::fromLatin1(build::kVersion)), &dialog), 0,
                      Qt::AlignHCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

void TFormMain_ORVINA::showLog()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("ShowLog"));
    auto* layout = new QVBoxLayout(&dialog);
    // Read-only view of the startup log. The widgets belong to the dialog and are freed with it.
    auto* text = new QPlainTextEdit(StartupLog::instance().text(), &dialog);
    text->setReadOnly(true);
    layout->addWidget(text);
    dialog.resize(700, 450);
    dialog.exec();
}

} // namespace orvina
