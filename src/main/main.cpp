// The desktop program: the application core with the parts of the subsystems above it.
#include "PersonsPage.h"
#include "app/ui/Application.h"
#include "app/ui/FormMain_ORVINA.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/ui/FormDbWizard.h"
#include "db/ui/FormMarquee.h"
#include "forms/ui/FormOrgEdit.h"
#include "forms/ui/FormsEntry.h"
#include "forms/ui/FrameFirma.h"
#include "platform/Kelvora.h"
#include "records/PasswordCipher.h"
#include "records/Soubor.h"
#include "records/ui/FormUsrList.h"
#include "records/ui/FormUsrLogin.h"
#include "submission/Certificates.h"
#include "submission/ui/CertificateDialogs.h"

#include <QAction>
#include <QSettings>
#include <memory>

namespace {

using namespace orvina;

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
    firmaFrame.show = [](QWidget* frame, TFirma* firma, TSoubor*, int agenda) {
        auto* panel = static_cast<TFrameFirma*>(frame);
        panel->SetAgenda(agenda);
        panel->SetFirma(firma);
    };

    connectPersonsPage();

    auto& windows = TFormMain_ORVINA::windowActions();
    windows.insert(QStringLiteral("actPosty"), [](TFormMain_ORVINA& main) { showPosty(*TDM::instance(), &main); });
    windows.insert(QStringLiteral("actStaty"), [](TFormMain_ORVINA& main) { showStaty(*TDM::instance(), &main); });
    windows.insert(QStringLiteral("actUsers"),
                   [](TFormMain_ORVINA& main) { showUsersDialog(*TDM::instance(), &main); });
}

} // namespace

int main(int argc, char** argv)
{
    ApplicationParts parts;
    parts.runWizard = [](db::TDbConnection& connection) { return db::runDbWizard(connection); };
    parts.createObjects = [](TDM& dm) {
        db::installMarqueeProgress(dm.connection());
        std::unique_ptr<QSettings> settings(newAppSettings());
        PasswordCipher::instance().load(*settings);
        installCertificateStores(dm);
        installCertificateDialogs();
        connectOrganisationCertificates();
        connectMainWindow();
    };
    parts.login = [](TDM& dm) {
        return runLogin(dm, [&dm](const QString& thumbprint) { return SigningCertificateWarning(dm, thumbprint); });
    };
    return runApplication(argc, argv, parts);
}
