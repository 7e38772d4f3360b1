// The program assembled: the application core with the windows of the subsystems above it.
#include "Program.h"
#include "InternetPage.h"
#include "PersonsPage.h"
#include "PortalListPage.h"
#include "PrintingPage.h"
#include "SendingPage.h"
#include "SettingsPage.h"
#include "app/MainWindowState.h"
#include "app/ui/Application.h"
#include "app/ui/FormMain_ORVINA.h"
#include "datamodule/DataModule.h"
#include "datamodule/DbActions.h"
#include "db/DbConnect.h"
#include "db/ui/FormDbMaintenance.h"
#include "db/ui/FormDbWizard.h"
#include "db/ui/FormMarquee.h"
#include "forms/ui/FormOrgEdit.h"
#include "forms/ui/FormSoubEdit.h"
#include "forms/ui/FormsEntry.h"
#include "forms/ui/FrameFirma.h"
#include "import/ui/FormImport.h"
#include "import/ui/FormImportWizard.h"
#include "platform/Kelvora.h"
#include "print/ui/ReportPreview.h"
#include "records/Firma.h"
#include "records/PasswordCipher.h"
#include "records/Soubor.h"
#include "records/ui/FormUsrList.h"
#include "records/ui/FormUsrLogin.h"
#include "submission/Certificates.h"
#include "submission/Generator.h"
#include "submission/ui/CertificateDialogs.h"
#include "submission/ui/FormPodaniSave.h"
#include "submission/ui/FormXML.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <memory>

namespace {

using namespace orvina;

// Backup, restore and maintenance: the maintenance window and what stops a maintenance.
DbActions::Hooks dbActionHooks(QWidget* parent)
{
    DbActions::Hooks hooks;
    hooks.sendingRuns = [] {
        const SendingSessions* sessions = SendingSessions::installed();
        return sessions && sessions->anyRunning();
    };
    hooks.showMaintenance = [parent] {
        db::TFormDbMaintenance window(TDM::instance()->connection(), parent);
        window.exec();
    };
    hooks.terminating = [] { return QCoreApplication::closingDown(); };
    return hooks;
}

// The organisation editor's certificate tab, over the certificate stores.
void connectOrganisationCertificates()
{
    auto info = [](const std::optional<Certificate>& cert) -> std::optional<OrgCertificateInfo> {
        if (!cert)
            return std::nullopt;
        return OrgCertificateInfo{cert->thumbprint, CertificateDaysLeft(cert), cert->hasPrivateKey,
                                  CertificateDetails(cert)};
    };
    OrgCertificateHooks& hooks = TFormOrgEdit::certificateHooks();
    hooks.find = [info](const QString& thumbprint, const QString& stores) {
        return info(FindCertificate(thumbprint, stores));
    };
    hooks.select = [info](bool signingOnly, const QString& stores) {
        return info(SelectSigningCertificate(signingOnly, stores));
    };
    hooks.showDialog = [](QWidget* parent, const QString& thumbprint, const QString& stores) {
        if (const auto cert = FindCertificate(thumbprint, stores))
            CertificateDetailsDialog(*cert, parent).exec();
    };
}

// The import wizard, and the imports into the selected file from the toolbar's import menu.
void connectImports(QHash<QString, TFormMain_ORVINA::WindowAction>& windows)
{
    windows.insert(QStringLiteral("actImport"), [](TFormMain_ORVINA& main) {
        const std::shared_ptr<TFirma> firma = main.sharedCurrentFirma();
        const auto fileId = RunImportWizardInPlaceOf(*TDM::instance(), firma ? firma->id : 0, &main);
        if (!fileId)
            return;
        main.ReloadTree(*fileId);
        // The wizard may have made a file of the other agenda: the tree follows it there.
        if (!main.selectId(*fileId)) {
            main.SetAgenda(main.agenda() == 1 ? 2 : 1);
            main.selectId(*fileId);
        }
    });
    auto intoSelectedFile = [](bool xml) {
        return [xml](TFormMain_ORVINA& main) {
            const TSoubor* selected = main.currentSoubor();
            if (!selected || selected->readOnly())
                return;
            // The tree frees its records when it reloads; the import works on its own copy.
            TSoubor file;
            file.Copy(*selected);
            const bool imported =
                xml ? ImportXml(*TDM::instance(), file, {}, &main) : ImportDbf(*TDM::instance(), file, {}, &main);
            if (imported)
                main.ReloadTree(file.id);
        };
    };
    windows.insert(QStringLiteral("actImportDbf"), intoSelectedFile(false));
    windows.insert(QStringLiteral("actImportXml"), intoSelectedFile(true));
}

// The reports of the chosen file. "Doplnění podání - Protokol" of the window and the protocol button of
// the file editor show the file's default print: the agency's error protocol of a rejected file, the
// accompanying form otherwise; from there the clerk corrects the persons it names and sends again.
void connectReports(QHash<QString, TFormMain_ORVINA::WindowAction>& windows)
{
    windows.insert(QStringLiteral("actPodaniProtokol"), [](TFormMain_ORVINA& main) {
        if (const TSoubor* file = main.currentSoubor())
            print::previewDefaultReport(*TDM::instance(), file->id, {}, &main);
    });
    TFormSoubEdit::printProtocol() = [](QWidget* parent, TSoubor& file) {
        print::previewDefaultReport(*TDM::instance(), file.id, {}, parent);
    };
    const std::pair<const char*, print::ReportKind> reports[] = {
        {"actReportProtokolSouboru", print::ReportKind::Overview},
        {"actReportOpisSouboru", print::ReportKind::Copy},
    };
    for (const auto& [name, kind] : reports) {
        windows.insert(QLatin1String(name), [kind](TFormMain_ORVINA& main) {
            if (const TSoubor* file = main.currentSoubor())
                print::previewFileReport(*TDM::instance(), kind, file->id, &main);
        });
    }
}

// "Uložit podání": the file's submission is built (or the stored one kept) and saved where the user
// chooses; a person whose form stops the build is opened in that form. "Doplnění podání" of the save
// window prints the accompanying form of the saved file.
void connectSubmissions(QHash<QString, TFormMain_ORVINA::WindowAction>& windows)
{
    windows.insert(QStringLiteral("actPodaniSave"), [](TFormMain_ORVINA& main) {
        const TSoubor* selected = main.currentSoubor();
        const std::shared_ptr<TFirma> firma = main.sharedCurrentFirma();
        if (!selected || !firma)
            return;
        TDM& dm = *TDM::instance();
        // The tree frees its records when it reloads; the build works on its own copy.
        TSoubor file;
        file.Copy(*selected);
        const int built = BuildSubmission(file, *firma, WindowRunner(&main), GeneratorSettings::FromDataModule(dm));
        if (built == 0)
            SavePodani(file, *firma, dm.cfg(), dm.dataFolder(), &main);
        else if (built > 0)
            (file.typ == 1 ? openEldpForm : openProdhlForm)(dm, file, built, file.readOnly(), &main);
        main.ReloadTree(file.id);
    });
    TFormPodaniSave::setPrintHandler([](const TSoubor& file) {
        print::previewDefaultReport(*TDM::instance(), file.id, {}, QApplication::activeWindow());
    });
}

// The editors, panels and code-list windows that the main window opens.
void connectMainWindow()
{
    TFormMain_ORVINA::Editors& editors = TFormMain_ORVINA::editors();
    editors.firma = [](QWidget* parent, TFirma& firma, bool isNew) {
        return editFirma(*TDM::instance(), firma, isNew, parent);
    };
    editors.soubor = [](QWidget* parent, TSoubor& soubor, bool isNew) {
        if (isNew)
            presetNewSoubor(*TDM::instance(), soubor, soubor.firma, soubor.typ);
        return editSoubor(*TDM::instance(), soubor, isNew, parent);
    };
    editors.target = [](QWidget* parent, const QList<std::pair<int, QString>>& firmas, int own, bool copy) {
        return chooseTargetFirma(firmas, own, copy, parent);
    };

    auto& firmaFrame = TFormMain_ORVINA::contentFrame(TFormMain_ORVINA::Frame::Firma);
    firmaFrame.create = [](QWidget* parent) -> QWidget* {
        auto* frame = new TFrameFirma(parent);
        if (auto* main = qobject_cast<TFormMain_ORVINA*>(parent->window())) {
            // The panel's buttons run the window's actions and follow their enabled state.
            for (QAction* own : {frame->actNewFirma, frame->actEditFirma, frame->actDelFirma}) {
                QAction* target = main->action(own->objectName());
                QObject::connect(own, &QAction::triggered, target, &QAction::trigger);
                QObject::connect(target, &QAction::changed, own,
                                 [own, target] { own->setEnabled(target->isEnabled()); });
            }
        }
        return frame;
    };
    firmaFrame.show = [](QWidget* frame, const std::shared_ptr<TFirma>& firma, const std::shared_ptr<TSoubor>&,
                         int agenda) {
        auto* panel = static_cast<TFrameFirma*>(frame);
        panel->SetFirma(firma);
        panel->SetAgenda(agenda);
    };

    connectPersonsPage();
    connectPrinting();
    connectSendingPage();

    auto& windows = TFormMain_ORVINA::windowActions();
    windows.insert(QStringLiteral("actBackup"), [](TFormMain_ORVINA& main) {
        if (main.prepareBackupOrRestore(false))
            DbActions(*TDM::instance(), dbActionHooks(&main)).UserBackup();
    });
    windows.insert(QStringLiteral("actRestore"), [](TFormMain_ORVINA& main) {
        if (!main.prepareBackupOrRestore(true))
            return;
        main.beforeRestore();
        if (DbActions(*TDM::instance(), dbActionHooks(&main)).UserRestore() == DbActions::RestoreOutcome::Terminate) {
            QApplication::exit(1);
            return;
        }
        main.afterRestore();
    });
    windows.insert(QStringLiteral("actPosty"), [](TFormMain_ORVINA& main) { showPosty(*TDM::instance(), &main); });
    windows.insert(QStringLiteral("actStaty"), [](TFormMain_ORVINA& main) { showStaty(*TDM::instance(), &main); });
    windows.insert(QStringLiteral("actUsers"),
                   [](TFormMain_ORVINA& main) { showUsersDialog(*TDM::instance(), &main); });
    connectImports(windows);
    connectReports(windows);
    connectSubmissions(windows);
    connectPortalList(windows);
}

} // namespace

void orvina::assembleProgram(ApplicationParts& parts)
{
    parts.runWizard = [](db::TDbConnection& connection) { return db::runDbWizard(connection); };
    parts.createObjects = [](TDM& dm) {
        db::installMarqueeProgress(dm.connection());
        std::unique_ptr<QSettings> settings(newAppSettings());
        PasswordCipher::instance().load(*settings);
        installCertificateStores(dm);
        installCertificateDialogs();
        connectOrganisationCertificates();
        connectMainWindow();
        connectSettingsPage();
    };
    parts.maintenance = [](TDM& dm) {
        DbActions(dm, dbActionHooks(QApplication::activeWindow())).CheckMaintenance(false);
    };
    parts.login = [](TDM& dm) {
        return runLogin(dm, [&dm](const QString& thumbprint) { return SigningCertificateWarning(dm, thumbprint); });
    };
    connectInternet(parts);
}
