// The main window: the tree of organisations and files, the panels of the selected node, the notes
// panel and the status bar.
#include "app/ui/FormMain_ORVINA.h"

#include "app/ui/MainTreeModel.h"
#include "app/ui/MainTreeView.h"
#include "app/ui/NodeIcons.h"
#include "app/ui/WaitCursor.h"
#include "core/Text.h"
#include "datamodule/DataModule.h"
#include "datamodule/Texts.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "platform/ErrorReport.h"
#include "records/Firma.h"
#include "records/FirmaTree.h"
#include "records/Soubor.h"
#include "records/Texts.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

namespace orvina {

void TFormMain_ORVINA::onAgendaTab(int index)
{
    // Tab 0 is agenda 1 and tab 1 is agenda 2.
    if (index + 1 != m_agenda)
        SetAgenda(index + 1);
}

void TFormMain_ORVINA::SetAgenda(int agenda)
{
    // Expansion is stored before m_agenda changes, because it is written under the current agenda
    // with the rows still loaded.
    storeExpansion();
    // Any value other than 2 is treated as agenda 1.
    m_agenda = agenda == 2 ? 2 : 1;
    {
        // Blocking the tab's signals stops the index change from calling onAgendaTab again.
        const QSignalBlocker blocker(m_tabAgenda);
        m_tabAgenda->setCurrentIndex(m_agenda - 1);
    }
    // Reselects the node last selected in that agenda.
    ReloadTree(m_layout.lastId[m_agenda]);
    action(m_agenda == 1 ? QStringLiteral("actAgendaDuch") : QStringLiteral("actAgendaNem"))->setChecked(true);
}

void TFormMain_ORVINA::ReloadTree(int selectId)
{
    WaitCursor wait;
    // The steps run in this order: expansion is stored while the old rows exist, and the frames
    // let go of the records before the model frees them.
    storeExpansion();
    m_changeDelay.stop();
    m_currentFirmaId = 0;
    m_currentFileId = 0;
    m_level = -1;
    detachPages();
    TFirma::SetLoadedList({});
    m_model->clear();

    QList<MainTreeModel::FirmaNode> nodes;
    if (m_dm.isConnected()) {
        try {
            db::Attachment& database = m_dm.connection().database();
            const SendingSessions* sessions = SendingSessions::installed();
            // Loaded only when connected. A failure is reported and leaves an empty tree.
            nodes = LoadFirmaTree(m_dm.userId(), m_agenda, m_layout.hideTaked, database);
            for (const auto& node : nodes)
                for (const auto& file : node.files)
                    file->SetBusy(sessions && sessions->isBusy(file->id));
        } catch (const std::exception& error) {
            nodes.clear();
            reportError(error);
        }
    }
    m_model->reset(nodes);
    TFirma::SetLoadedList(m_model->firmas());

    m_restoringExpansion = true;
    // The first row is selected when selectId is 0 or not found. An empty tree selects nothing.
    QModelIndex target = m_model->index(0, 0);
    if (target.isValid()) {
        restoreExpansion();
        const QModelIndex wanted = selectId ? m_model->indexOfId(selectId) : QModelIndex();
        if (wanted.isValid())
            target = wanted;
        m_tree->setCurrentIndex(target);
        m_tree->scrollTo(target);
    }
    m_restoringExpansion = false;
    // Setting the current index can start the delay through onCurrentChanged. The delay is stopped
    // so the panels are filled once, right now, by the direct call.
    m_changeDelay.stop();
    onSelectionChanged();
}

bool TFormMain_ORVINA::selectId(int id)
{
    const QModelIndex index = m_model->indexOfId(id);
    if (!index.isValid())
        return false;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    // Same as in ReloadTree: the delayed update is dropped and replaced by an immediate one.
    m_changeDelay.stop();
    onSelectionChanged();
    return true;
}

void TFormMain_ORVINA::storeExpansion()
{
    // Writes only after an expansion change was flagged. Only the organisation rows at the top
    // level are looked at.
    if (!m_expansionChanged)
        return;
    QList<int> ids;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (m_tree->isExpanded(index))
            ids.append(m_model->firmaAt(index)->id);
    }
    mainwin::writeExpansion(m_dm.cfg(), m_agenda, ids);
    m_expansionChanged = false;
}

void TFormMain_ORVINA::restoreExpansion()
{
    const QList<int> ids = mainwin::readExpansion(m_dm.cfg(), m_agenda);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        // Each organisation row is expanded exactly when its id was saved for this agenda; all
        // others are collapsed.
        m_tree->setExpanded(index, ids.contains(m_model->firmaAt(index)->id));
    }
}

void TFormMain_ORVINA::onCurrentChanged()
{
    // Restarts the delay on every move, so running through the tree fills the panels once after it
    // pauses.
    m_changeDelay.start();
}

void TFormMain_ORVINA::onSelectionChanged()
{
    const QModelIndex index = m_tree->currentIndex();
    m_level = MainTreeModel::level(index);
    QAction* editFirma = action(QStringLiteral("actEditFirma"));
    QAction* editSoubor = action(QStringLiteral("actEditSoubor"));
    // Level 0 is an organisation and level 1 a file. The id remembered for the agenda is the
    // selected record's own, either an organisation id or a file id, which SetAgenda later
    // reselects.
    if (m_level == 0) {
        m_currentFirmaId = m_model->firmaAt(index)->id;
        m_currentFileId = 0;
        m_layout.lastId[m_agenda] = m_currentFirmaId;
        showPages(true, false);
        editSoubor->setShortcut({});
        // F2 edits whichever kind of record is selected.
        editFirma->setShortcut(QKeySequence(Qt::Key_F2));
    } else if (m_level == 1) {
        const TSoubor* file = m_model->fileAt(index);
        m_currentFileId = file->id;
        m_currentFirmaId = file->firma;
        m_layout.lastId[m_agenda] = file->id;
        showPages(false, true);
        editFirma->setShortcut({});
        editSoubor->setShortcut(QKeySequence(Qt::Key_F2));
        // Opening a file takes it off the finished list.
        m_finished.remove(file->id);
    } else {
        m_currentFirmaId = 0;
        m_currentFileId = 0;
        showPages(false, false);
    }
    fillPages();
    updateNote();
    updateActions();
    updateStatusBar();
}

void TFormMain_ORVINA::showPages(bool firma, bool soubor)
{
    // Page 0 is the empty one, page 1 the organisation and page 2 the file.
    m_pages->setCurrentIndex(firma ? 1 : soubor ? 2 : 0);
    m_pageSoubor->setEnabled(soubor);
    // The persons menu works only on the file page's first tab.
    m_personsMenu->setEnabled(soubor && m_pageSoubor->currentIndex() == 0);
}

QWidget* TFormMain_ORVINA::frameOf(Frame which)
{
    QWidget*& frame = m_frames[int(which)];
    const ContentFrame& content = contentFrame(which);
    // Created once and kept in m_frames. The installed frame takes the placeholder tab's position
    // and caption, and stays current if the placeholder was current. Without a create handler it
    // returns null.
    if (!frame && content.create) {
        QTabWidget* page = which == Frame::Firma ? m_pageFirma : m_pageSoubor;
        const int index = which == Frame::Soubor ? 1 : 0;
        const bool current = page->currentIndex() == index;
        const QString caption = page->tabText(index);
        frame = content.create(page);
        page->removeTab(index);
        page->insertTab(index, frame, caption);
        if (current)
            page->setCurrentIndex(index);
    }
    return frame;
}

void TFormMain_ORVINA::detachPages()
{
    // Shows no records to every created frame, so none keeps a record the reload is about to free.
    for (const Frame which : {Frame::Firma, Frame::Lide, Frame::Soubor})
        if (QWidget* frame = m_frames[int(which)]; frame && contentFrame(which).show)
            contentFrame(which).show(frame, nullptr, nullptr, m_agenda);
}

void TFormMain_ORVINA::fillPages()
{
    // The owner is the organisation of the current node, also when a file is selected. The
    // organisation panel is filled only at level 0.
    const std::shared_ptr<TFirma> owner = m_model->sharedFirmaAt(m_model->indexOfId(m_currentFirmaId));
    const std::shared_ptr<TFirma> firma = m_level == 0 ? owner : nullptr;
    const std::shared_ptr<TSoubor> file =
        m_currentFileId ? m_model->sharedFileAt(m_model->indexOfFile(m_currentFileId)) : nullptr;
    if (firma) {
        if (QWidget* frame = frameOf(Frame::Firma)) {
            contentFrame(Frame::Firma).show(frame, firma, nullptr, m_agenda);
        } else {
            QStringList lines{QStringLiteral("<b>%1</b>").arg(firma->nazev.toHtmlEscaped())};
            // Lines that come out empty are left out. Every value is escaped because the label
            // shows rich text.
            for (const QString& line : {firma->nazevorg, kvTrim(firma->ulice + QLatin1Char(' ') + firma->cislo),
                                        kvTrim(firma->psc + QLatin1Char(' ') + firma->obec)})
                if (!line.isEmpty())
                    lines.append(line.toHtmlEscaped());
            if (!firma->ico.isEmpty())
                lines.append(QStringLiteral("IČ: ") + firma->ico.toHtmlEscaped());
            m_firmaPanel->setText(lines.join(QStringLiteral("<br>")));
        }
    }
    if (!file)
        return;
    if (QWidget* frame = frameOf(Frame::Lide))
        contentFrame(Frame::Lide).show(frame, owner, file, m_agenda);
    else
        m_lidePanel->setText(mainwin::personsText(file->personCount) + QStringLiteral("\n\n") +
                             texts::kPending.arg(texts::kTabLide.toLower()));
    if (QWidget* frame = frameOf(Frame::Soubor)) {
        contentFrame(Frame::Soubor).show(frame, owner, file, m_agenda);
        return;
    }
    QStringList lines{QStringLiteral("<b>%1</b>").arg(file->nazev().toHtmlEscaped())};
    // The year is listed only for type 1 files, and state 0 shows the editing text.
    if (file->typ == 1)
        lines.append(mainwin::yearText(file->typ, file->rok()));
    lines.append(file->stav() == 0 ? texts::kStateEditing : file->StateText());
    if (file->odeslano.isValid())
        lines.append(mainwin::sendTimeText(file->odeslano));
    if (!file->corrid.isEmpty())
        lines.append(file->corrid.toHtmlEscaped());
    m_souborPanel->setText(lines.join(QStringLiteral("<br>")));
}

void TFormMain_ORVINA::updateNote()
{
    // Notes follow the tree only while it has focus. Any level other than 0 or 1 clears the panel.
    if (!m_tree->hasFocus() || !m_dm.isConnected())
        return;
    QString note;
    if (m_level == 0)
        note = mainwin::queries::note(m_dm.connection().database(), QStringLiteral("firmy"), m_currentFirmaId);
    else if (m_level == 1)
        note = mainwin::queries::note(m_dm.connection().database(), QStringLiteral("soubory"), m_currentFileId);
    m_memo->setPlainText(note);
}

void TFormMain_ORVINA::updateActions()
{
    const bool connected = m_dm.isConnected();
    const TSoubor* file = currentSoubor();
    // Idle means a file is selected and is not busy. Every rule below that uses idle may therefore
    // read file.
    const bool idle = file && !file->busy();
    const int stav = file ? file->stav() : 0;
    const std::pair<const char*, bool> rules[] = {
        {"actRefreshTree", connected},
        {"actNewFirma", connected},
        {"actEditFirma", m_level == 0},
        {"actDelFirma", m_level == 0},
        {"actNewSoubor", connected && m_currentFirmaId != 0},
        {"actEditSoubor", file != nullptr},
        {"actDelSoubor", idle},
        {"actMoveSoubor", idle},
        {"actCopySoubor", idle},
        {"actPodaniLock", idle && (stav == 2 || stav == 3 || stav == 5)},
        {"actPodaniUnlock", idle && stav != 0},
    };
    for (const auto& [name, enabled] : rules)
        action(QString::fromLatin1(name))->setEnabled(enabled);
    // Actions that other modules connect follow these rules once they are connected: the file reports,
    // saving a submission, the users (the administrator only) and the imports into a file that can be
    // edited.
    const bool editable = file && !file->readOnly();
    const std::pair<const char*, bool> connectedRules[] = {
        {"actReportProtokolSouboru", file && file->hasResponse},
        {"actPodaniProtokol", idle && file->hasResponse},
        {"actReportOpisSouboru", file != nullptr},
        {"actPodaniSave", idle && TSoubor::HandOverAllowed(stav)},
        {"actPodaniSend", idle && TSoubor::HandOverAllowed(stav)},
        {"actPodaniStav", idle && !file->corrid.isEmpty() && stav != 4},
        {"actUsers", m_dm.userId() == 0},
        {"actImportDbf", editable},
        {"actImportXml", editable},
        {"actPodaniSeznam", m_currentFirmaId != 0},
        {"actReportPrehledPodani", m_currentFirmaId != 0},
    };
    // Only actions with a window handler are switched. The others keep the state they already
    // have.
    for (const auto& [name, enabled] : connectedRules)
        if (windowActions().contains(QString::fromLatin1(name)))
            action(QString::fromLatin1(name))->setEnabled(enabled);
}

void TFormMain_ORVINA::updateStatusBar()
{
    // The icon is shown while any finished session is waiting.
    m_status[0]->setPixmap(m_finished.isEmpty() ? QPixmap() : NodeIcons::pixmap(mainwin::NodeImage::Status, 16, false));
    const bool fileShown = m_level == 1 && currentSoubor();
    for (int i = 1; i < 5; ++i) {
        m_status[i]->setHidden(!fileShown);
        m_status[i]->clear();
    }
    // A file uses panels 1 to 4, and anything else uses the single wide panel.
    m_statusWide->setHidden(fileShown);
    m_statusWide->clear();
    if (fileShown) {
        const TSoubor* file = currentSoubor();
        m_status[1]->setText(mainwin::yearText(m_agenda, file->rok()));
        m_status[2]->setText(mainwin::personsText(file->personCount));
        m_status[3]->setText(mainwin::sendTimeText(file->odeslano));
        // The errors are counted in the database only for an idle file in state 5 with a
        // connection open.
        const int errors = file->stav() == 5 && !file->busy() && m_dm.isConnected()
                               ? mainwin::queries::errorCount(m_dm.connection().database(), file->id)
                               : 0;
        m_status[4]->setText(mainwin::fileStateText(file->busy(), file->stav(), file->StateText(), errors));
    } else if (TFirma* firma = m_level == 0 ? currentFirma() : nullptr) {
        const int days = firma->CertDays();
        bool showOwner = false;
        QString ownerName;
        // The owner is shown to user 0 only, when the certificate has under 1 or over 100 days
        // left and there is more than one user. The name is read only for an owner id of 1 or
        // more.
        if ((days < 1 || days > 100) && m_dm.userId() == 0 && m_dm.isConnected()) {
            db::Attachment& database = m_dm.connection().database();
            showOwner = mainwin::queries::userCount(database) > 1;
            if (showOwner && firma->uziv >= 1)
                ownerName = mainwin::queries::userName(database, firma->uziv);
        }
        m_statusWide->setText(mainwin::firmaStatusText(days, showOwner, firma->uziv, ownerName));
    }
}

QString TFormMain_ORVINA::statusText(int panel) const
{
    // Panel 1 returns the wide text while that is shown. Hidden or out-of-range panels give an
    // empty text.
    if (panel == 1 && !m_statusWide->isHidden())
        return m_statusWide->text();
    return panel >= 0 && panel < 5 && !m_status[panel]->isHidden() ? m_status[panel]->text() : QString();
}

bool TFormMain_ORVINA::statusIconShown() const
{
    return !m_status[0]->pixmap().isNull();
}

bool TFormMain_ORVINA::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_status[0] && event->type() == QEvent::MouseButtonPress) {
        // Not on the border of the panel.
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        // The rect is inset by 3 pixels: on a 20×20 panel only x and y from 3 to 16 count. Presses
        // on the border are still eaten.
        if (m_status[0]->rect().adjusted(3, 3, -3, -3).contains(position))
            goToFinished();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain_ORVINA::goToFinished()
{
    const auto entry = m_finished.first();
    if (!entry)
        return;
    if (entry->agenda != m_agenda)
        SetAgenda(entry->agenda);
    selectId(entry->fileId);
    // Also when the file is not in the tree any more (deleted, or hidden as accepted).
    m_finished.remove(entry->fileId);
    updateStatusBar();
}

void TFormMain_ORVINA::updateFileNode(TSoubor* file)
{
    m_model->fileChanged(file->id);
    // The node is always repainted. Panels, actions and the status bar follow only when the file
    // is the current one.
    if (file->id == m_currentFileId) {
        fillPages();
        updateActions();
        updateStatusBar();
    }
}

} // namespace orvina
