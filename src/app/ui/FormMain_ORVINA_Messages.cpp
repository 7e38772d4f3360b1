// The main window: the numbered messages that sending sessions and other windows post to it.
#include "app/ui/FormMain_ORVINA.h"

#include "app/WindowMessage.h"
#include "app/ui/MainTreeModel.h"
#include "app/ui/MainTreeView.h"
#include "datamodule/DataModule.h"
#include "datamodule/Texts.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "platform/Interaction.h"
#include "platform/ResourceLibrary.h"
#include "platform/Sound.h"
#include "records/Agenda.h"
#include "records/Soubor.h"
#include "records/Texts.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace orvina {

void TFormMain_ORVINA::customEvent(QEvent* event)
{
    // Message numbers are offsets from QEvent::User. An event that is not a WindowMessage is
    // handled with w and l both 0.
    const auto* message = dynamic_cast<const WindowMessage*>(event);
    const qintptr w = message ? message->w : 0;
    const qintptr l = message ? message->l : 0;
    switch (int(event->type()) - int(QEvent::User)) {
    case msg::kPodaniDone:
        // Only the low byte of w carries the agenda, and l carries the file id.
        podaniDone(int(w & 0xFF), int(l));
        break;
    case msg::kPersonsChanged:
        fileBusy(w != 0, int(l));
        break;
    case msg::kFeederNotify:
        emit feederNotified(w, l);
        break;
    case msg::kFileChanged:
        fileMessage(int(w), l);
        break;
    case msg::kFirmaChanged:
        firmaMessage(int(w), l);
        break;
    case msg::kDirectNewData:
        feedArrived();
        break;
    // Unknown numbers go to the base class and are not accepted here.
    default:
        QMainWindow::customEvent(event);
        return;
    }
    event->accept();
}

void TFormMain_ORVINA::podaniDone(int agenda, int fileId)
{
    // The session is always recorded and the status icon updated. The question comes only when
    // this window is active, not closing, and the switch is on.
    m_finished.add(agenda, fileId);
    updateStatusBar();
    if (QApplication::activeWindow() != this || m_closing || !m_dm.switches().podaniDoneGoto)
        return;
    bool dontAskAgain = false;
    const Answer answer = interaction().message({MessageKind::Confirmation,
                                                 texts::kPodaniDoneQuestion,
                                                 {},
                                                 Buttons::YesNo,
                                                 Answer::Yes,
                                                 texts::kPodaniDoneCheckBox,
                                                 &dontAskAgain});
    if (dontAskAgain) {
        // From the next session on neither asked nor taken there.
        m_dm.switches().podaniDoneGoto = false;
        m_dm.WriteSettings(TDM::GeneralSwitchesPart);
    }
    if (answer != Answer::Yes)
        return;
    // Selecting the file removes it from the finished list when it is in the tree. The explicit
    // remove also covers a file that is not in the tree.
    if (agenda != m_agenda)
        SetAgenda(agenda);
    selectId(fileId);
    m_finished.remove(fileId);
    updateStatusBar();
}

void TFormMain_ORVINA::fileBusy(bool busy, int fileId)
{
    TSoubor* file = m_model->fileById(fileId);
    // An unchanged state is ignored, so the node is not repainted for nothing.
    if (!file || file->busy() == busy)
        return;
    file->SetBusy(busy);
    updateFileNode(file);
}

void TFormMain_ORVINA::fileMessage(int what, qintptr value)
{
    db::Attachment& database = m_dm.connection().database();
    switch (what) {
    // 1: a person's note, read from the person table of the current agenda. It is written only
    // while the tree lacks focus, because with focus updateNote owns the notes panel.
    case 1:
        if (!m_tree->hasFocus())
            m_memo->setPlainText(mainwin::queries::note(database, Agenda::personTable(m_agenda), int(value)));
        return;
    case 2:
        if (TSoubor* file = currentSoubor()) {
            file->personCount = int(value);
            updateFileNode(file);
        }
        return;
    // 3 to 5: the file given by id is counted again, and 4 and 5 also reload it from the database
    // first.
    case 3:
    case 4:
    case 5:
        if (TSoubor* file = m_model->fileById(int(value))) {
            try {
                if (what != 3)
                    file->Refresh(database);
                file->personCount = TSoubor::CountPersons(file->id, file->typ, database);
            } catch (const std::exception&) {
                // The node keeps what it showed.
            }
            updateFileNode(file);
        }
        return;
    // 6: the file page goes to its first tab, and the persons panel is asked to select the person.
    case 6:
        if (!m_pageSoubor->isHidden())
            m_pageSoubor->setCurrentIndex(0);
        emit personRequested(int(value));
        return;
    default:
        return;
    }
}

void TFormMain_ORVINA::firmaMessage(int what, qintptr value)
{
    // 21 to 23 reload the tree and select the id carried in value.
    if (what == 21 || what == 22 || what == 23) {
        ReloadTree(int(value));
        return;
    }
    // Any other code is obeyed only when value is this window's address. The first action whose
    // "tag" property equals the code is triggered if enabled, and the search stops at that first
    // match even when it is disabled.
    if (value != reinterpret_cast<qintptr>(this))
        return;
    for (QAction* candidate : std::as_const(m_actions)) {
        if (candidate->property("tag").toInt() == what) {
            if (candidate->isEnabled())
                candidate->trigger();
            return;
        }
    }
}

void TFormMain_ORVINA::feedArrived()
{
    // 16 frames side by side, magenta is transparent.
    const QImage strip = ResourceLibrary::instance().picture(QStringLiteral("ANIMGLOBE80X80"));
    // The animation timer is a child of the globe button and is made once. Later arrivals find it
    // and only restart it.
    auto* timer = m_globe->findChild<QTimer*>();
    if (!strip.isNull() && !timer) {
        QList<QIcon> frames;
        // An 1280-pixel-wide strip gives frames 80 pixels wide. A strip narrower than 16 pixels
        // gives no frames, and the timer then changes nothing.
        const int frameWidth = strip.width() / 16;
        for (int i = 0; i < 16 && frameWidth > 0; ++i) {
            QPixmap frame = QPixmap::fromImage(strip.copy(i * frameWidth, 0, frameWidth, strip.height()));
            frame.setMask(frame.createMaskFromColor(QColor(255, 0, 255)));
            frames.append(QIcon(frame));
        }
        timer = new QTimer(m_globe);
        connect(timer, &QTimer::timeout, m_globe, [this, frames, index = 0]() mutable {
            if (!frames.isEmpty())
                m_globe->setIcon(frames[index++ % frames.size()]);
        });
    }
    if (timer)
        timer->start(80);
    else
        m_globe->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    m_globe->show();
    playSound(QStringLiteral("WAV_TRINK"), m_dm.switches().sound);
}

} // namespace orvina
