/*
 * Wires the persons panel, TFrameLide, into the main window. The panel's hooks for drag data and
 * for opening forms are set here, and the Lide content frame gets a create function and a show
 * function. create connects the panel's signals to kFileChanged events posted to the main window,
 * and connects the window's person requests back to the panel. It also adds the panel's actions to
 * the persons menu and supplies the move targets and the drop handler.
 */
#include "PersonsPage.h"

#include "app/WindowMessage.h"
#include "app/ui/FormMain_ORVINA.h"
#include "app/ui/MainTreeModel.h"
#include "datamodule/DataModule.h"
#include "forms/ui/FormsEntry.h"
#include "forms/ui/FrameLide.h"
#include "records/Soubor.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

namespace orvina {

namespace {
// Collects each firm of the main tree with its files' id, name, type and read-only flag, in tree
// order, for the panel's targets hook.
QList<TargetFirma> treeTargets(const TFormMain_ORVINA& main)
{
    QList<TargetFirma> targets;
    for (const MainTreeModel::FirmaNode& node : main.treeModel()->nodes()) {
        TargetFirma firma{node.firma->nazev, {}};
        for (const auto& file : node.files)
            firma.files.append({file->id, file->nazev(), file->typ, file->readOnly()});
        targets.append(firma);
    }
    return targets;
}
} // namespace

void connectPersonsPage()
{
    TFrameLide::hooks().dragData = &MainTreeModel::personsMimeData;
    // A file of type 1 opens the Eldp form and any other type opens the Prodhl form; the file's
    // read-only flag is passed along.
    TFrameLide::hooks().openForm = [](QWidget* parent, const TSoubor& file, int personId) {
        (file.typ == 1 ? openEldpForm : openProdhlForm)(*TDM::instance(), file, personId, file.readOnly(), parent);
    };
    auto& page = TFormMain_ORVINA::contentFrame(TFormMain_ORVINA::Frame::Lide);
    page.create = [](QWidget* parent) -> QWidget* {
        auto* frame = new TFrameLide(*TDM::instance(), parent);
        auto* main = qobject_cast<TFormMain_ORVINA*>(parent->window());
        // Outside a main window the panel is returned with none of the connections below.
        if (!main)
            return frame;
        // Events are posted, so the main window handles them after the signal returns. The numbers
        // 1, 2, 3 and 5 tell its handler which signal sent the id or count.
        auto post = [main](int what, qintptr value) {
            QCoreApplication::postEvent(main, new WindowMessage(msg::kFileChanged, what, value));
        };
        QObject::connect(frame, &TFrameLide::personFocused, main, [post](int id) { post(1, id); });
        QObject::connect(frame, &TFrameLide::countChanged, main, [post](int count) { post(2, count); });
        QObject::connect(frame, &TFrameLide::personsMoved, main, [post](int fileId) { post(3, fileId); });
        QObject::connect(frame, &TFrameLide::fileChanged, main, [post](int fileId) { post(5, fileId); });
        QObject::connect(main, &TFormMain_ORVINA::personRequested, frame, &TFrameLide::SelectPerson);
        main->personsMenu()->addActions(frame->personActions());
        TFrameLide::hooks().targets = [main] { return treeTargets(*main); };
        // The drop handler outlives the panel, so it checks the guarded pointer first. It acts
        // only when the panel shows the source file.
        QPointer<TFrameLide> guarded(frame);
        TFormMain_ORVINA::setPersonsDrop([guarded](int source, const QList<int>& ids, TSoubor& target, bool copy) {
            if (guarded && guarded->hasFile() && guarded->file().id == source)
                guarded->dropPersons(ids, target, copy);
        });
        return frame;
    };
    page.show = [](QWidget* frame, const std::shared_ptr<TFirma>&, const std::shared_ptr<TSoubor>& soubor, int) {
        // The panel works on its own copy of the record.
        static_cast<TFrameLide*>(frame)->ShowFile(soubor.get());
    };
}

} // namespace orvina
