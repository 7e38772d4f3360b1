// cert list [--store NAME] | import --store NAME FILE [--passphrase-env VAR] | show THUMBPRINT
#include "cli/CliErrors.h"
#include "cli/Session.h"
#include "cli/Texts.h"
#include "cli/Verbs.h"
#include "submission/Certificates.h"

namespace orvina::cli {

namespace {

// Name, usage line and summary of each action, shared by takeAction, actionUsage and
// actionSummary.
const QList<ActionInfo> kActions = {
    {QStringLiteral("list"), QStringLiteral("list [--store NAME]"),
     QStringLiteral("The certificates of the stores (or of one store).")},
    {QStringLiteral("import"), QStringLiteral("import --store NAME FILE [--passphrase-env VAR]"),
     QStringLiteral("Imports PEM/DER certificates or a PKCS#12 identity with its key; the PKCS#12 password is read "
                    "from the environment variable.")},
    {QStringLiteral("show"), QStringLiteral("show THUMBPRINT"), QStringLiteral("The details of one certificate.")},
};

// One map per certificate with snake_case keys; list, show and import all report through it, and
// "valid" is computed by isValid at that moment.
QVariantMap certificateValues(const Certificate& certificate)
{
    return {{QStringLiteral("thumbprint"), certificate.thumbprint},
            {QStringLiteral("subject"), certificate.subject},
            {QStringLiteral("issuer"), certificate.issuer},
            {QStringLiteral("not_before"), certificate.notBefore},
            {QStringLiteral("not_after"), certificate.notAfter},
            {QStringLiteral("serial_number"), certificate.serialNumber},
            {QStringLiteral("digital_signature"), certificate.digitalSignature},
            {QStringLiteral("private_key"), certificate.hasPrivateKey},
            {QStringLiteral("valid"), certificate.isValid()},
            {QStringLiteral("store"), certificate.store}};
}

// The standard store names joined with commas: the default for list and the only search scope for
// show.
QString allStores()
{
    return CertificateStores::kStandardStores.join(QLatin1Char(','));
}

class CertVerbs : public VerbGroup {
public:
    QList<Verb> verbs() const override
    {
        return {{QStringLiteral("cert"), QStringLiteral("Certificate stores: list, import, show.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        // The first argument picks the action; when takeAction yields none the verb ends with exit
        // code 0.
        const auto action = takeAction(verb, verbs().first().summary, kActions, arguments, session.out());
        if (!action)
            return kExitOk;
        const QString& name = *action;
        VerbArguments args(verb, actionUsage(verb, kActions, name), actionSummary(kActions, name));
        // --store is offered to list and import, --passphrase-env to import only; the action word
        // itself is cut off before parsing.
        if (name != QLatin1String("show"))
            args.addOption({QStringLiteral("store"), QStringLiteral("The store, e.g. My, CA, Addressbook."),
                            QStringLiteral("NAME")});
        if (name == QLatin1String("import"))
            args.addOption({QStringLiteral("passphrase-env"),
                            QStringLiteral("The environment variable that holds the PKCS#12 password."),
                            QStringLiteral("VAR")});
        if (!args.parse(arguments.mid(1), session.out()))
            return kExitOk;
        // Opened for every action, after the arguments have parsed.
        session.open(); // the stores live in the data folder

        if (name == QLatin1String("list")) {
            args.noMoreThan(0);
            // A given --store replaces the whole standard list; the five keys passed next choose
            // what the output shows of each row.
            const QString stores =
                args.isSet(QStringLiteral("store")) ? args.value(QStringLiteral("store")) : allStores();
            QList<QVariantMap> rows;
            for (const Certificate& certificate : CertificateStores::instance().load(stores))
                rows << certificateValues(certificate);
            session.output().list(rows,
                                  {QStringLiteral("thumbprint"), QStringLiteral("store"), QStringLiteral("not_after"),
                                   QStringLiteral("private_key"), QStringLiteral("subject")});
            return kExitOk;
        }
        if (name == QLatin1String("show")) {
            args.noMoreThan(1);
            const QString thumbprint = args.required(0, QStringLiteral("THUMBPRINT"));
            // show searches all standard stores whatever --store says; an unknown thumbprint fails
            // with exit code 1.
            const auto certificate = FindCertificate(thumbprint, allStores());
            if (!certificate)
                throw Failure(texts::kNoCertificate.arg(thumbprint));
            QVariantMap values = certificateValues(*certificate);
            // Details are added under their captions; a caption equal to an existing key replaces
            // that value, since QVariantMap keeps one value per key.
            for (const auto& [caption, value] : CertificateDetails(certificate))
                values.insert(caption, value);
            session.output().object(values, {QStringLiteral("thumbprint"), QStringLiteral("subject")});
            return kExitOk;
        }
        // Every action other than list and show arrives here, which leaves import.
        args.noMoreThan(1);
        const QString file = args.required(0, QStringLiteral("FILE"));
        // --store is required for import, but checked only after FILE; without it the error is a
        // usage error, exit code 2.
        if (!args.isSet(QStringLiteral("store")))
            throw UsageError(texts::kMissingArgument.arg(QStringLiteral("--store"), verb));
        // When the variable is named, its value is offered to the question handler before the
        // import starts.
        const auto passphrase = args.environmentValue(QStringLiteral("passphrase-env"));
        if (passphrase)
            session.questions().offerPassword(*passphrase);
        const auto imported = CertificateStores::instance().importFile(file, args.value(QStringLiteral("store")));
        // The prompt comes back only after a password that does not open the file.
        if (!imported && passphrase)
            throw Failure(texts::kCertWrongPassphrase.arg(args.value(QStringLiteral("passphrase-env")), file));
        if (!imported)
            throw Failure(texts::kCertImportCancelled);
        session.output().object(certificateValues(*imported), {QStringLiteral("thumbprint"), QStringLiteral("store")});
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<VerbGroup> makeCertVerbs()
{
    return std::make_unique<CertVerbs>();
}

} // namespace orvina::cli
