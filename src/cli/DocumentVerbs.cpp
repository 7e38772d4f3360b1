// check --file ID [--person ID] [--dry-run] | document --file ID --out PATH
#include "cli/CliErrors.h"
#include "cli/Records.h"
#include "cli/Session.h"
#include "cli/Texts.h"
#include "cli/Verbs.h"
#include "records/Soubor.h"
#include "submission/FileCheck.h"
#include "submission/FileDocument.h"
#include "submission/PersonChecks.h"

#include <QSaveFile>

namespace orvina::cli {

namespace {

// check runs the person checks of one file and may mark the persons checked. document builds a
// file's document and writes it to disk. Both load the file and its organisation first.
class DocumentVerbs : public VerbGroup {
public:
    QList<Verb> verbs() const override
    {
        return {{QStringLiteral("check"),
                 QStringLiteral("Checks the persons of a file as the form window and the document builder do.")},
                {QStringLiteral("document"),
                 QStringLiteral("Writes the unsigned RELDP, ELDP09 or PRIHL document of a file.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        const bool check = verb == QLatin1String("check");
        VerbArguments args(verb,
                           check ? QStringLiteral("check --file ID [--person ID] [--dry-run]")
                                 : QStringLiteral("document --file ID --out PATH [--format reldp|eldp09]"),
                           check ? verbs().at(0).summary + QStringLiteral(" One line per finding (person id, name, "
                                                                          "box, message); exit code 1 when there is "
                                                                          "any. Each person that passes is marked "
                                                                          "checked, as the form window's check marks "
                                                                          "it.")
                                 : verbs().at(1).summary + QStringLiteral(" UTF-8, as other tools check it. A pension "
                                                                          "file in its own format unless --format "
                                                                          "asks for the other one."));
        args.addOption({QStringLiteral("file"), QStringLiteral("The submission file."), QStringLiteral("ID")});
        if (check) {
            args.addOption(
                {QStringLiteral("person"), QStringLiteral("Only this person of the file."), QStringLiteral("ID")});
            args.addOption({QStringLiteral("dry-run"), QStringLiteral("Reports without marking anyone.")});
        } else {
            args.addOption(
                {QStringLiteral("out"), QStringLiteral("Where to write the document."), QStringLiteral("PATH")});
            args.addOption({QStringLiteral("format"), QStringLiteral("A pension file's document format, for a look."),
                            QStringLiteral("reldp|eldp09")});
        }
        if (!args.parse(arguments, session.out()))
            return kExitOk;
        args.noMoreThan(0);
        // --out is declared as an option but required for document; an empty value counts as
        // missing.
        if (!check && args.value(QStringLiteral("out")).isEmpty())
            throw UsageError(texts::kMissingArgument.arg(QStringLiteral("--out"), verb));
        std::optional<PensionFormat> format;
        // --format is read only for document, and an unknown name is a usage error. When it is not
        // given, format stays empty and the builder gets nullopt.
        if (!check && args.isSet(QStringLiteral("format"))) {
            format = PensionFormatFromName(args.value(QStringLiteral("format")));
            if (!format)
                throw UsageError(texts::kBadFormat.arg(args.value(QStringLiteral("format"))));
        }
        session.open();
        // The organisation is loaded through the file's firma field, not from a separate option.
        const auto file = loadSoubor(session, args.idValue(QStringLiteral("file")));
        const auto firma = loadFirma(session, file->firma);
        FileCheckOptions options;
        if (check && args.isSet(QStringLiteral("person")))
            options.personId = args.idValue(QStringLiteral("person"));
        // Marking is on unless --dry-run is given.
        options.mark = !args.isSet(QStringLiteral("dry-run"));
        return check ? runCheck(session, *firma, *file, options)
                     : writeDocument(session, *firma, *file, args.value(QStringLiteral("out")), format);
    }

private:
    // An out_of_range from CheckFile is reported as the requested --person not belonging to the
    // file.
    static int runCheck(Session& session, const TFirma& firma, const TSoubor& file, const FileCheckOptions& options)
    {
        FileCheckResult result;
        try {
            result = CheckFile(firma, file, options, session.database());
        } catch (const std::out_of_range&) {
            throw Failure(texts::kPersonNotInFile.arg(*options.personId).arg(file.id));
        }
        // Flattens a message to one line, so each finding stays a single tab-separated record.
        const auto oneLine = [](const QString& text) {
            return CliInteraction::plain(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        };
        // JSON rows also carry column and tag, which the text lines leave out.
        if (session.output().json()) {
            QList<QVariantMap> rows;
            for (const CheckFinding& finding : std::as_const(result.findings))
                rows << QVariantMap{{QStringLiteral("id"), finding.personId},
                                    {QStringLiteral("name"), finding.name},
                                    {QStringLiteral("field"), finding.field},
                                    {QStringLiteral("column"), finding.column},
                                    {QStringLiteral("tag"), finding.tag},
                                    {QStringLiteral("message"), CliInteraction::plain(finding.message)}};
            session.output().list(rows);
        } else {
            for (const CheckFinding& finding : std::as_const(result.findings))
                session.out() << finding.personId << '\t' << finding.name << '\t' << finding.field << '\t'
                              << oneLine(finding.message) << Qt::endl;
        }
        // When marking was asked for, a file that cannot be edited gets a note naming its state
        // instead of a count of marked persons.
        if (options.mark) {
            if (result.fileNotEditable)
                session.output().note(texts::kCheckNotMarked.arg(file.StateText()));
            else
                session.output().note(texts::kCheckMarked.count(result.marked));
        }
        // Persons changed by someone else during the check are listed on stderr, one id per line.
        for (const int id : std::as_const(result.changedMeanwhile))
            session.err() << texts::kCheckChangedMeanwhile.arg(id) << Qt::endl;
        // The verb succeeds only with no findings and no changed persons. Changed persons alone
        // fail with the repeat message. Any finding fails with the number of findings.
        if (result.findings.isEmpty() && result.changedMeanwhile.isEmpty()) {
            session.output().note(texts::kCheckPassed);
            return kExitOk;
        }
        if (result.findings.isEmpty())
            throw Failure(texts::kCheckRepeat);
        throw Failure(texts::kFindings.count(result.findings.size()));
    }

    // Builds the document text, encodes it as UTF-8 and writes it through QSaveFile. The target is
    // replaced only when commit succeeds.
    static int writeDocument(Session& session, const TFirma& firma, const TSoubor& file, const QString& path,
                             std::optional<PensionFormat> format)
    {
        QString text;
        try {
            text = BuildFileDocument(firma, file, session.database(), format);
        } catch (const DocumentDataError& error) {
            throw Failure(CliInteraction::plain(error.message()));
        }
        const QByteArray bytes = text.toUtf8();
        QSaveFile out(path);
        // A short write or a failed commit is reported like a failed open, with the device's error
        // string.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            throw Failure(texts::kWriteFailed.arg(path, out.errorString()));
        // Only pension files (typ 1) report a document format: the requested one, or else the
        // file's own. Every other file reports prihl.
        session.output().object(
            {{QStringLiteral("file"), path},
             {QStringLiteral("format"),
              file.typ == 1 ? PensionFormatName(format.value_or(file.format)) : QStringLiteral("prihl")},
             {QStringLiteral("persons"), file.personCount},
             {QStringLiteral("bytes"), int(bytes.size())}});
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<VerbGroup> makeDocumentVerbs()
{
    return std::make_unique<DocumentVerbs>();
}

} // namespace orvina::cli
