// The desktop program: the application core with the parts of the subsystems above it.
#include "app/DataModule.h"
#include "app/ui/Application.h"
#include "db/DbConnect.h"
#include "db/ui/FormDbWizard.h"
#include "db/ui/FormMarquee.h"
#include "platform/Kelvora.h"
#include "records/PasswordCipher.h"
#include "records/ui/FormUsrLogin.h"
#include "submission/Certificates.h"
#include "submission/ui/CertificateDialogs.h"

#include <QSettings>
#include <memory>

int main(int argc, char** argv)
{
    using namespace orvina;
    ApplicationParts parts;
    parts.runWizard = [](db::TDbConnection& connection) { return db::runDbWizard(connection); };
    parts.createObjects = [](TDM& dm) {
        db::installMarqueeProgress(dm.connection());
        std::unique_ptr<QSettings> settings(newAppSettings());
        PasswordCipher::instance().load(*settings);
        installCertificateStores(dm);
        installCertificateDialogs();
    };
    parts.login = [](TDM& dm) {
        return runLogin(dm, [&dm](const QString& thumbprint) { return SigningCertificateWarning(dm, thumbprint); });
    };
    return runApplication(argc, argv, parts);
}
