// print --file ID [--person ID ...] (--pdf OUT | --printer NAME) [--format A4|A4x2|A5] [--background]
//       [--quality 0|1|2]
#include "cli/CliErrors.h"
#include "cli/Records.h"
#include "cli/Session.h"
#include "cli/TextLayoutApplication.h"
#include "cli/Texts.h"
#include "cli/Verbs.h"
#include "datamodule/DataModule.h"
#include "print/PrintForms.h"
#include "records/PersonRows.h"
#include "records/Soubor.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace orvina::cli {

namespace {

// The persons named, each of the file, or every person of the file.
QList<int> personsToPrint(Session& session, const TSoubor& file, const QStringList& named)
{
    QList<int> ids;
    // Without --person, every row that LoadRows returns for the file's id and type is printed, in
    // that order.
    if (named.isEmpty()) {
        for (const QVariantMap& row : persons::LoadRows(file.id, file.typ, session.database()))
            ids << row.value(QStringLiteral("ID")).toInt();
        return ids;
    }
    // Named ids are kept as given, duplicates included: "--person 7 --person 7" prints person 7
    // twice.
    for (const QString& text : named) {
        const int id = VerbArguments::parseId(text);
        const auto person = persons::Find(id, session.database());
        // A person who is unknown or belongs to another file fails with both ids, so the file's
        // ownership check also covers its persons.
        if (!person || person->fileId() != file.id)
            throw Failure(texts::kPrintPersonElsewhere.arg(id).arg(file.id));
        ids << id;
    }
    return ids;
}

// Hands a PDF to the system's print queue (the printer's own driver does the rest).
void sendToPrinter(const QString& pdf, const QString& printer, const QString& title)
{
    // lp is looked up on the search path; without it no print queue is reachable.
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty())
        throw Failure(texts::kPrintNoQueue);
    QProcess process;
    // "--" ends lp's options, so a spool path is always taken as the file to print.
    process.start(lp, {QStringLiteral("-d"), printer, QStringLiteral("-t"), title, QStringLiteral("--"), pdf});
    // The job is waited on for at most 60000 ms; a timeout, a crash or a non-zero exit code all
    // become a refusal carrying lp's trimmed stderr.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw Failure(
            texts::kPrintRefused.arg(printer, QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
}

class PrintVerbs : public VerbGroup {
public:
    std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) const override
    {
        return makeTextLayoutApplication(argc, argv);
    }

    QList<Verb> verbs() const override
    {
        return {
            {QStringLiteral("print"),
             QStringLiteral("Prints the forms of a file's persons to a PDF file or a printer, as the windows do.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        VerbArguments args(verb,
                           QStringLiteral("print --file ID [--person ID ...] (--pdf OUT | --printer NAME) "
                                          "[--format A4|A4x2|A5] [--background] [--quality 0|1|2]"),
                           verbs().first().summary);
        args.addOption({QStringLiteral("file"), QStringLiteral("The submission file."), QStringLiteral("ID")});
        args.addOption({QStringLiteral("person"), QStringLiteral("A person of the file (repeatable; default: all)."),
                        QStringLiteral("ID")});
        args.addOption({QStringLiteral("pdf"), QStringLiteral("The PDF file to write."), QStringLiteral("OUT")});
        args.addOption({QStringLiteral("printer"), QStringLiteral("The printer to print on."), QStringLiteral("NAME")});
        args.addOption({QStringLiteral("format"), QStringLiteral("A4, A4x2 (two on A4) or A5 (default: the setting)."),
                        QStringLiteral("FORMAT")});
        args.addOption({QStringLiteral("background"), QStringLiteral("Print the form's picture too.")});
        args.addOption({QStringLiteral("quality"), QStringLiteral("Picture quality: 0 high, 1 medium, 2 low."),
                        QStringLiteral("Q")});
        if (!args.parse(arguments, session.out()))
            return kExitOk;
        args.noMoreThan(0);
        const int fileId = args.idValue(QStringLiteral("file"));
        const QString pdf = args.value(QStringLiteral("pdf"));
        const QString printer = args.value(QStringLiteral("printer"));
        // Exactly one target is required: giving both --pdf and --printer, or neither, is a usage
        // error.
        if (pdf.isEmpty() == printer.isEmpty())
            throw UsageError(texts::kPrintTarget);
        const QString format = args.value(QStringLiteral("format"));
        // The names are compared exactly, so "a4" is rejected; an empty value keeps the format
        // from the settings.
        if (!format.isEmpty() &&
            !QStringList{QStringLiteral("A4"), QStringLiteral("A4x2"), QStringLiteral("A5")}.contains(format))
            throw UsageError(texts::kPrintFormat);
        const QString quality = args.value(QStringLiteral("quality"));
        // Checking the string against "0", "1" and "2" keeps the later toInt within the
        // picture-quality range.
        if (!quality.isEmpty() &&
            !QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}.contains(quality))
            throw UsageError(texts::kPrintQuality);

        // The database is opened only after every argument check has passed.
        TDM& dm = session.open();
        // loadSoubor also checks that the file's organisation is visible to this user.
        const auto file = loadSoubor(session, fileId);
        const QList<int> ids = personsToPrint(session, *file, args.values(QStringLiteral("person")));
        // A file without persons is a failure rather than an empty PDF.
        if (ids.isEmpty())
            throw Failure(texts::kPrintNoPersons.arg(fileId));

        // The stored print setup for the file's type and printer is the base, and the options
        // below only override it.
        print::FormPrintSetup setup = print::loadFormPrintSetup(dm.cfg(), file->typ, printer, false);
        if (!format.isEmpty())
            setup.options.format = print::formatFromName(format);
        // --background can only switch the picture on; a stored "on" cannot be turned off from
        // here.
        if (args.isSet(QStringLiteral("background")))
            setup.options.background = true;
        if (!quality.isEmpty())
            setup.options.quality = print::PictureQuality(quality.toInt());
        // twoOnA4 and the picture are derived after the overrides, so they follow the final
        // format, background and quality.
        setup.twoOnA4 = setup.options.format == print::PaperFormat::A4x2;
        setup.picture =
            setup.options.background ? print::backgroundPicture(file->typ, setup.options.quality) : QImage();

        const QString title = print::formTitle(file->typ, file->nazev());
        // The spool directory lives until the end of run, after sendToPrinter has waited for lp,
        // so the PDF exists while the queue reads it.
        QTemporaryDir spool;
        const QString target = pdf.isEmpty() ? spool.filePath(QStringLiteral("forms.pdf")) : pdf;
        int pages = 0;
        {
            print::PdfFileDevice device(target);
            print::PrintJob job(device, file->typ, setup.options, setup.twoOnA4);
            print::FormPrintRun run(job, setup, *file, ids, session.database());
            // Only errors thrown while forms are printed are rewrapped as a Failure with their
            // text; finish runs only after every person has been printed.
            try {
                while (!run.atEnd())
                    run.printNext();
            } catch (const std::exception& e) {
                throw Failure(texts::kPrintFailed.arg(QString::fromStdString(e.what())));
            }
            job.finish();
            // The page count is read after finish.
            pages = job.pages();
        }
        if (!printer.isEmpty())
            sendToPrinter(target, printer, title);
        QVariantMap result{{QStringLiteral("file"), fileId},
                           {QStringLiteral("persons"), int(ids.size())},
                           {QStringLiteral("pages"), pages}};
        QStringList keys{QStringLiteral("file"), QStringLiteral("persons"), QStringLiteral("pages")};
        // The last key names where the output went: with --printer office the result is file,
        // persons, pages, printer "office".
        const QString where = pdf.isEmpty() ? QStringLiteral("printer") : QStringLiteral("pdf");
        result.insert(where, pdf.isEmpty() ? printer : pdf);
        keys << where;
        session.output().object(result, keys);
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<VerbGroup> makePrintVerbs()
{
    return std::make_unique<PrintVerbs>();
}

} // namespace orvina::cli
