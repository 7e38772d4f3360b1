// report overview | copy | accompanying | protocol --file ID --pdf OUT
#include "cli/CliErrors.h"
#include "cli/Session.h"
#include "cli/TextLayoutApplication.h"
#include "cli/Texts.h"
#include "cli/Verbs.h"
#include "print/Report.h"
#include "print/ReportDocument.h"

namespace orvina::cli {

namespace {

// Each entry gives an action name that follows "report", along with its usage line and summary.
const QList<ActionInfo> kActions = {
    {QStringLiteral("overview"), QStringLiteral("overview --file ID --pdf OUT"),
     QStringLiteral("The overview of a file's persons.")},
    {QStringLiteral("copy"), QStringLiteral("copy --file ID --pdf OUT"),
     QStringLiteral("The copy of a file's contents.")},
    {QStringLiteral("accompanying"), QStringLiteral("accompanying --file ID --pdf OUT"),
     QStringLiteral("The accompanying form: for a data medium when the file was saved to one, else electronic.")},
    {QStringLiteral("protocol"), QStringLiteral("protocol --file ID --pdf OUT"),
     QStringLiteral("The agency's error protocol from the file's stored answer.")},
};

print::ReportKind kindOf(const QString& action)
{
    // Any name not matched here, "overview" included, yields an Overview report.
    if (action == QLatin1String("copy"))
        return print::ReportKind::Copy;
    if (action == QLatin1String("accompanying"))
        return print::ReportKind::Accompanying;
    if (action == QLatin1String("protocol"))
        return print::ReportKind::Protocol;
    return print::ReportKind::Overview;
}

class ReportVerbs : public VerbGroup {
public:
    std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) const override
    {
        return makeTextLayoutApplication(argc, argv);
    }

    QList<Verb> verbs() const override
    {
        return {{QStringLiteral("report"),
                 QStringLiteral("Reports of a file as PDF: overview, copy, accompanying form, error protocol.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        // The action is taken from the first argument; an empty result ends the verb with kExitOk.
        const auto action = takeAction(verb, verbs().first().summary, kActions, arguments, session.out());
        if (!action)
            return kExitOk;
        VerbArguments args(verb, actionUsage(verb, kActions, *action), actionSummary(kActions, *action));
        args.addOption({QStringLiteral("file"), QStringLiteral("The submission file."), QStringLiteral("ID")});
        args.addOption({QStringLiteral("pdf"), QStringLiteral("The PDF file to write."), QStringLiteral("OUT")});
        // The action word itself is skipped, so only the remaining arguments are parsed as
        // options.
        if (!args.parse(arguments.mid(1), session.out()))
            return kExitOk;
        args.noMoreThan(0);
        const int fileId = args.idValue(QStringLiteral("file"));
        const QString pdf = args.value(QStringLiteral("pdf"));
        // Reports are only written to a file; there is no printer target here.
        if (pdf.isEmpty())
            throw UsageError(texts::kReportNeedsPdf.arg(*action));
        // The report context is built from the data module after the database is opened.
        TDM& dm = session.open();
        print::TReport report(session.database(), print::programReportContext(dm));
        // writePdf's return value is reported as the page count.
        const int pages = print::ReportDocument(report.Print(kindOf(*action), fileId)).writePdf(pdf);
        session.output().object(
            {{QStringLiteral("file"), fileId}, {QStringLiteral("pdf"), pdf}, {QStringLiteral("pages"), pages}},
            {QStringLiteral("file"), QStringLiteral("pdf"), QStringLiteral("pages")});
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<VerbGroup> makeReportVerbs()
{
    return std::make_unique<ReportVerbs>();
}

} // namespace orvina::cli
