// send --file-id ID [--no-wait] [--passphrase-env VAR] | status --file-id ID
#include "cli/CliErrors.h"
#include "cli/Records.h"
#include "cli/Session.h"
#include "cli/StopOnSignal.h"
#include "cli/Texts.h"
#include "cli/Verbs.h"
#include "datamodule/DataModule.h"
#include "portal/ErrorProtocol.h"
#include "portal/SendingSession.h"
#include "portal/SessionView.h"
#include "records/Soubor.h"
#include "records/User.h"

namespace orvina::cli {

namespace {

// What a stopped session is given beyond the portal's socket time-out to store its outcome.
constexpr std::chrono::seconds kStoreAfterStop{30};

using namespace portal;

class SendVerbs : public VerbGroup {
public:
    QList<Verb> verbs() const override
    {
        return {{QStringLiteral("send"), QStringLiteral("Builds the submission of a file when needed, sends it to the "
                                                        "portal and waits for the agency's answer.")},
                {QStringLiteral("status"), QStringLiteral("Asks the portal for the state of a sent file and stores "
                                                          "the answer.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        // One run serves both verbs; any verb other than "send" is handled as status.
        const bool send = verb == QLatin1String("send");
        VerbArguments args(verb,
                           send ? QStringLiteral("send --file-id ID [--no-wait] [--passphrase-env VAR]")
                                : QStringLiteral("status --file-id ID"),
                           (send ? verbs().at(0).summary : verbs().at(1).summary) +
                               QStringLiteral(" Exits with 0 only when the agency accepted the submission (with "
                                              "--no-wait: when the portal acknowledged it)."));
        // The option is reachable as either --file-id or --file.
        args.addOption({{QStringLiteral("file-id"), QStringLiteral("file")},
                        QStringLiteral("The submission file."),
                        QStringLiteral("ID")});
        if (send) {
            args.addOption({QStringLiteral("no-wait"),
                            QStringLiteral("Return after the acknowledgement; ask later with status.")});
            args.addOption({QStringLiteral("passphrase-env"),
                            QStringLiteral("The variable that holds the passphrase of the signing key."),
                            QStringLiteral("VAR")});
        }
        if (!args.parse(arguments, session.out()))
            return kExitOk;
        args.noMoreThan(0);
        // For send the passphrase comes through environmentValue for the variable named by
        // --passphrase-env; status never uses one.
        const std::optional<QString> passphrase =
            send ? args.environmentValue(QStringLiteral("passphrase-env")) : std::nullopt;
        TDM& dm = session.open();
        const auto file = loadSoubor(session, args.idValue(QStringLiteral("file-id")));
        // The organisation is loaded again, although loadSoubor already checked it, because the
        // submission and the credentials need its record.
        const auto firma = loadFirma(session, file->firma);
        const SessionKind kind = send ? SessionKind::Submission : SessionKind::StateQuery;
        // An interrupted sending blocks both verbs before anything is built or sent.
        if (SendingInterrupted(*file))
            throw Failure(texts::kPossiblyDelivered.arg(file->id));
        if (send && !file->HandOverAllowed())
            throw Failure(texts::kSendStateForbids.arg(file->StateText()));
        if (!send && file->corrid.isEmpty())
            throw Failure(texts::kNothingToAsk);
        // State 4 or 5 is answered from the stored record without contacting the portal: 4 reports
        // StatusAccepted and exits 0, and 5 reports StatusPortalError and exits with failure.
        if (!send && (file->stav() == 4 || file->stav() == 5))
            return report(session, *file, file->stav() == 4 ? StatusAccepted : StatusPortalError, {});
        // The submission is built or reused only for send; status asks about what was already
        // sent.
        if (send)
            ensureStoredSubmission(session, *file, *firma, passphrase);

        const TUser* user = TUser::current();
        if (!user)
            throw Failure(texts::kOpenFailed);
        // Settings come from the data module, and a plain-HTTP refusal stops the run before the
        // feeder is built.
        const TransferSettings settings = SessionTransferSettings(dm);
        if (const QString refusal = settings.plainHttpRefusal(); !refusal.isEmpty())
            throw Failure(texts::kPlainHttpRefused.arg(settings.endPoint));
        TFeeder feeder(TransferFileOf(*file),
                       SessionRequest(*file, kind, SessionCredentialsOf(*user, *firma, file->typ), session.database()),
                       settings);
        db::Attachment& database = session.database();
        // The lookup captures the database by reference, so it must not outlive this run.
        const ErrorTextLookup lookup = [&database](int number) { return LookupErrorText(database, number); };
        SendingController controller(database, lookup);
        const bool noWait = send && args.isSet(QStringLiteral("no-wait"));
        // shown holds the last progress line, so a repeated report prints nothing; sending and
        // waiting lines are never printed but still update it.
        QString shown;
        QObject::connect(&controller, &SendingController::reported, &controller, [&](TFeeder* running, quint8 status) {
            // Progress for people on stderr, each line once.
            const QString line =
                LiveView(*running, status, running->File().sent, TimeLimitMinutes(settings), lookup).progress;
            if (!line.isEmpty() && line != shown && status != StatusSending && status != StatusWaiting)
                session.err() << line << Qt::endl;
            shown = line;
            // The acknowledgement is printed every time; with --no-wait the feeder is stopped
            // right there.
            if (status == StatusCorrelationId) {
                session.err() << texts::kAcknowledged.arg(running->CorrelationId()) << Qt::endl;
                if (noWait)
                    running->Stop();
            }
        });
        SessionEnd end;
        try {
            // A signal stops the session as the user's Stop does: what the portal has answered by
            // then is stored before the run ends.
            const StopOnSignal::OwnStop stop([&feeder] { feeder.Stop(); },
                                             std::chrono::milliseconds(settings.socketTimeoutMs) + kStoreAfterStop);
            end = controller.Run(feeder, kind);
        } catch (const FileClaimedError&) {
            throw Failure(texts::kSentElsewhere);
        }
        // An outcome that could not be stored fails even when the portal answered.
        if (!end.stored)
            throw Failure(CliInteraction::plain(end.storeError));
        // The file is refreshed so the report shows the stored state, correlation id and send time
        // rather than those loaded before the run.
        file->Refresh(database);
        const StatusView view = LiveView(feeder, end.status, file->odeslano, TimeLimitMinutes(settings), lookup);
        // A --no-wait run stopped after its acknowledgement ends as StatusStopped; with a
        // correlation id stored it is reported as StatusCorrelationId and exits 0.
        if (noWait && !file->corrid.isEmpty() && end.status == StatusStopped)
            return report(session, *file, StatusCorrelationId, {});
        return report(session, *file, end.status, view);
    }

private:
    static int report(Session& session, const TSoubor& file, int status, const StatusView& view)
    {
        QVariantMap values = souborValues(file);
        // status and stateText are added next to the record's own stav, so both the run's status
        // code and the file's state text appear.
        values.insert(QStringLiteral("status"), status);
        values.insert(QStringLiteral("stateText"), file.StateText());
        if (!view.progress.isEmpty())
            values.insert(QStringLiteral("message"), CliInteraction::plain(view.progress));
        // The tabbed view contributes its description, and the other view its simple text.
        const QString text = view.tabs ? view.description : view.simple;
        if (!text.isEmpty())
            values.insert(QStringLiteral("text"), CliInteraction::plain(text));
        if (!view.protocol.isEmpty()) {
            QVariantList protocol;
            for (const ProtocolLine& line : view.protocol)
                protocol.append(QVariantMap{{QStringLiteral("rodcis"), line.birthNumber},
                                            {QStringLiteral("message"), line.message}});
            values.insert(QStringLiteral("protocol"), protocol);
        }
        session.output().object(values);
        // Only an accepted submission or an acknowledged one counts as success; every other
        // status, portal errors included, exits with kExitFailure.
        const bool success = status == StatusAccepted || status == StatusCorrelationId;
        return success ? kExitOk : kExitFailure;
    }
};

} // namespace

std::unique_ptr<VerbGroup> makeSendVerbs()
{
    return std::make_unique<SendVerbs>();
}

} // namespace orvina::cli
