// user list | add [--set ...] | edit ID --set COLUMN=VALUE ... [--pvs-password-env VAR]   (administrator only)
#include "cli/CliErrors.h"
#include "cli/Records.h"
#include "cli/Session.h"
#include "cli/Texts.h"
#include "cli/Verbs.h"
#include "records/User.h"

namespace orvina::cli {

namespace {

// The actions of the verb user: takeAction matches the first argument against the names, and the
// usage and summary strings make up each action's help.
const QList<ActionInfo> kActions = {
    {QStringLiteral("list"), QStringLiteral("list"), QStringLiteral("The users with their numbers of organisations.")},
    {QStringLiteral("add"), QStringLiteral("add [--set COLUMN=VALUE ...]"), QStringLiteral("A new user.")},
    {QStringLiteral("edit"), QStringLiteral("edit ID --set COLUMN=VALUE ... [--pvs-password-env VAR]"),
     QStringLiteral("Changes a user: nazev, pvs_uid, pvs_email, pvs_cert, bezhesla; the portal password only from "
                    "an environment variable.")},
};

// Used only to list the accepted names in the unknown-column error; the branches in edit decide
// which columns are actually accepted.
const QStringList kColumns = {QStringLiteral("nazev"), QStringLiteral("pvs_uid"), QStringLiteral("pvs_email"),
                              QStringLiteral("pvs_cert"), QStringLiteral("bezhesla")};

// Applies every --set pair in the order given to the loaded user, then the portal password, then
// saves once; any throw on the way leaves Save unreached, so a refused value means none of the
// pairs is stored.
void edit(Session& session, const VerbArguments& args, int userId)
{
    TUser user;
    user.Load(userId, session.database());
    for (const auto& [column, value] : args.sets()) {
        if (column == QLatin1String("nazev")) {
            if (user.isAdministrator())
                throw Failure(texts::kAdministratorKeepsName);
            const QString problem = users::ValidateName(session.database(), userId, value.trimmed());
            if (!problem.isEmpty())
                throw Failure(problem);
            user.SetNazev(value);
        } else if (column == QLatin1String("pvs_uid")) {
            user.SetPvsUid(value);
        } else if (column == QLatin1String("pvs_email")) {
            user.SetPvsEmail(value);
        } else if (column == QLatin1String("pvs_cert")) {
            requireSigningCertificate(session, value);
            user.SetPvsCert(value.trimmed());
        } else if (column == QLatin1String("bezhesla")) {
            // Only "1" after trimming marks it; "0", "yes" or an empty value clear it.
            user.bezHesla = value.trimmed() == QLatin1String("1");
        } else {
            // The portal password never travels on the command line.
            throw UsageError(texts::kUnknownColumn.arg(column, kColumns.join(QStringLiteral(", "))));
        }
    }
    // Read after the pairs; an unset variable throws here, before Save.
    if (const auto password = args.environmentValue(QStringLiteral("pvs-password-env")))
        user.SetPvsPass(*password);
    user.Save(session.database());
}

class UserVerbs : public VerbGroup {
public:
    bool usesCryptoOrXml() const override { return false; }
    QList<Verb> verbs() const override
    {
        return {{QStringLiteral("user"), QStringLiteral("Users and their portal credentials: list, add, edit.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        // nullopt means the verb's help was printed, which ends the run with success.
        const auto action = takeAction(verb, verbs().first().summary, kActions, arguments, session.out());
        if (!action)
            return kExitOk;
        const QString& name = *action;
        VerbArguments args(verb, actionUsage(verb, kActions, name), actionSummary(kActions, name));
        // list takes no options, so --set given to list is a parse error.
        if (name != QLatin1String("list")) {
            args.addSetOption();
            args.addOption({QStringLiteral("pvs-password-env"),
                            QStringLiteral("The environment variable that holds the portal password."),
                            QStringLiteral("VAR")});
        }
        // mid(1) drops the action name, which takeAction has already consumed.
        if (!args.parse(arguments.mid(1), session.out()))
            return kExitOk;
        session.open();
        // Comes before the branch on the action, so every action, list included, passes through
        // the administrator check.
        session.requireAdministrator();

        if (name == QLatin1String("list")) {
            args.noMoreThan(0);
            QList<QVariantMap> rows;
            // An invalid last-login value is put out as a null variant rather than as an invalid
            // date.
            for (const UserRow& row : users::LoadUserRows(session.database()))
                rows << QVariantMap{
                    {QStringLiteral("id"), row.id},
                    {QStringLiteral("nazev"), row.nazev},
                    {QStringLiteral("zalozen"), row.zalozen},
                    {QStringLiteral("llogin"), row.llogin.isValid() ? QVariant(row.llogin) : QVariant()},
                    {QStringLiteral("firem"), row.firem}};
            session.output().list(rows, {QStringLiteral("id"), QStringLiteral("nazev"), QStringLiteral("firem"),
                                         QStringLiteral("zalozen"), QStringLiteral("llogin")});
            return kExitOk;
        }
        int id = 0;
        if (name == QLatin1String("add")) {
            args.noMoreThan(0);
            // The new user gets an id here and then goes through the same edit as edit ID, so add
            // with --set stores the given columns.
            id = users::AddUser(session.database()).id;
        } else {
            args.noMoreThan(1);
            id = args.requiredId(0, QStringLiteral("ID"));
        }
        edit(session, args, id);
        // Both add and edit report only the id they worked on.
        session.output().object({{QStringLiteral("id"), id}});
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<VerbGroup> makeUserVerbs()
{
    return std::make_unique<UserVerbs>();
}

} // namespace orvina::cli
