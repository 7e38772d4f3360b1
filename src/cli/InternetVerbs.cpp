// update-check [--url URL] [--ca-file FILE]
#include "cli/CliErrors.h"
#include "cli/Output.h"
#include "cli/Session.h"
#include "cli/Verbs.h"
#include "core/BuildInfo.h"
#include "internet/WebVer.h"
#include "platform/Kelvora.h"
#include "platform/TuningSettings.h"

#include <QSettings>
#include <QTextStream>

namespace orvina::cli {

namespace {

// The update-check verb. It fetches the published version file with TWebVer and compares it with
// the running build and the DisabledVersion setting through decideOffer. It needs no database,
// only the application settings.
class InternetVerbs : public VerbGroup {
public:
    QList<Verb> verbs() const override
    {
        return {{QStringLiteral("update-check"),
                 QStringLiteral("Reads the published version information; downloads and installs nothing.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        VerbArguments args(verb, QStringLiteral("update-check [--url URL] [--ca-file FILE]"), verbs().first().summary);
        args.addOption({QStringLiteral("url"), QStringLiteral("The version file instead of \"urlFileInf\"."),
                        QStringLiteral("URL")});
        args.addOption({QStringLiteral("ca-file"), QStringLiteral("A CA certificate trusted besides the system's."),
                        QStringLiteral("FILE")});
        if (!args.parse(arguments, session.out()))
            return kExitOk;
        // No positional arguments are accepted.
        args.noMoreThan(0);
        // The settings object is owned here and read twice: for the tuning values and for
        // DisabledVersion.
        std::unique_ptr<QSettings> settings(newAppSettings());
        TuningSettings tuning;
        tuning.load(*settings);
        internet::WebSettings web;
        // Without the database the proxy is the environment's (curl reads http_proxy and friends).
        web.idleTimeoutMs = tuning.socketTimeout;
        web.caFile = args.value(QStringLiteral("ca-file"));
        // --url replaces the configured urlFileInf, even when given with an empty value.
        const QString url = args.isSet(QStringLiteral("url")) ? args.value(QStringLiteral("url")) : tuning.urlFileInf;
        internet::TWebVer job(url, web, TKelvora::instance().productKey());
        // A negative result is a fetch failure. Its message joins fetchErrorText with the answer's
        // own error text.
        const int result = job.run();
        if (result < 0)
            throw Failure(internet::fetchErrorText(result) + QLatin1Char(' ') + job.answer().error);
        const internet::VersionFileResult& parsed = job.parsed();
        const QString running = QString::fromLatin1(build::kVersion);
        const QString disabled = settings->value(QStringLiteral("DisabledVersion")).toString();
        // Only BadDescription stops the verb; Offer means the published version is newer, and any
        // other decision is reported as not newer.
        const internet::OfferDecision decision = internet::decideOffer(parsed, running, disabled);
        if (decision == internet::OfferDecision::BadDescription)
            throw Failure(parsed.error);
        // Reached only when decideOffer did not answer BadDescription.
        const internet::TVersionInfo& info = *parsed.info;
        const bool newer = decision == internet::OfferDecision::Offer;
        // JSON carries more than the text output, namely disabled and info. The SHA-256 is hex
        // there, not the base64 that toJson would make of a byte array.
        if (session.output().json()) {
            session.output().object({{QStringLiteral("running"), running},
                                     {QStringLiteral("version"), info.Version},
                                     {QStringLiteral("newer"), newer},
                                     {QStringLiteral("disabled"), disabled},
                                     {QStringLiteral("url"), info.URL},
                                     {QStringLiteral("size"), info.Size},
                                     {QStringLiteral("sha256"), QString::fromLatin1(info.SHA256.toHex())},
                                     {QStringLiteral("signed"), !info.Signature.isEmpty()},
                                     {QStringLiteral("info"), info.Info}});
            return kExitOk;
        }
        QTextStream& out = session.out();
        // The unsigned line appears only when the signature is empty.
        out << "Running: " << running << "\nPublished: " << info.Version << (newer ? " (newer)" : " (not newer)")
            << "\nPackage: " << info.URL << " (" << info.Size << " bytes, SHA-256 " << info.SHA256.toHex() << ")\n"
            << (info.Signature.isEmpty() ? "Unsigned: the program would install nothing.\n" : "");
        return kExitOk;
    }
};

} // namespace

// Not added by addFrontVerbs, so update-check is never found in the front registry and is handed
// over to the full program.
std::unique_ptr<VerbGroup> makeInternetVerbs()
{
    return std::make_unique<InternetVerbs>();
}

} // namespace orvina::cli
