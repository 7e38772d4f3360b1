#pragma once
// Texts of the headless program itself; the messages of the logic keep their own (Czech) texts.
#include <QString>

namespace orvina::cli::texts {

inline const QString kDescription =
    QStringLiteral("Orvina without windows: organisations, submission files, insured persons, checks and documents "
                   "for scripts.\nExit codes: 0 success, 1 the work failed (message on stderr), 2 wrong usage.");
inline const QString kUnknownVerb = QStringLiteral("Unknown command \"%1\". See orvina-cli --help.");
inline const QString kMissingVerb = QStringLiteral("No command given. See orvina-cli --help.");
inline const QString kUnknownAction = QStringLiteral("Unknown action \"%1\" of \"%2\". See orvina-cli %2 --help.");
inline const QString kMissingAction = QStringLiteral("\"%1\" needs an action. See orvina-cli %1 --help.");
inline const QString kBadId = QStringLiteral("\"%1\" is not an id.");
inline const QString kMissingArgument = QStringLiteral("%1 is missing. See orvina-cli %2 --help.");
// %1 what was given.
inline const QString kFormatPensionOnly = QStringLiteral("--format is for pension files (--agenda 1) only.");
inline const QString kBadFormat = QStringLiteral("Unknown document format \"%1\": reldp or eldp09.");
inline const QString kExtraArguments = QStringLiteral("Unexpected arguments: %1");
inline const QString kBadSet = QStringLiteral("--set needs COLUMN=VALUE, not \"%1\".");
inline const QString kUnknownColumn = QStringLiteral("Unknown column \"%1\"; the columns are: %2");
// --set values refused: %1 the value, %2 the field, %3 what it must be.
inline const QString kValueRefused = QStringLiteral("\"%1\" is refused for %2: %3. Nothing was stored.");
inline const QString kValueField = QStringLiteral("\"%1\" (column %2)");
inline const QString kValueColumn = QStringLiteral("the column %1");
inline const QString kValueTooLong = QStringLiteral("it holds at most %1 characters");
inline const QString kValueNotDigits = QStringLiteral("it takes digits only, at most %1 of them");
inline const QString kValueNotNumber = QStringLiteral("it takes a whole number of at most %1 digits, not negative");
inline const QString kValueNotDecimal =
    QStringLiteral("it takes a number with at most two decimals, not negative, at most %1 characters");
inline const QString kValueNotDate = QStringLiteral("it takes a date, yyyy-mm-dd or d.m.yyyy");
inline const QString kValueNotDayMonth = QStringLiteral("it takes a day and month of the year %1, as d.m.");
inline const QString kValueNotMark = QStringLiteral("it takes 1 (marked) or 0");
inline const QString kValueNotChoice = QStringLiteral("it takes one of %1");
inline const QString kValueNotInCodeList = QStringLiteral("it takes a code of the code list %1");
inline const QString kValueBadCharacters = QStringLiteral("it takes only the characters %1");
inline const QString kEnvMissing = QStringLiteral("The environment variable %1 is not set.");
inline const QString kDatabaseName =
    QStringLiteral("An embedded database is given by its file \"%1\", which must be named %2.");

inline const QString kQuestionAnswered = QStringLiteral("%1\n→ answered \"%2\"%3");
inline const QString kUseYes = QStringLiteral(" (give --yes to answer yes)");
inline const QString kPasswordPromptCancelled = QStringLiteral("%1: no password given (%2)");

inline const QString kDatabaseLocked = QStringLiteral(
    "The database %1 is in use by another program (most likely Orvina's window). An embedded database serves "
    "one program at a time: close the other program and try again.");
inline const QString kOpenFailed = QStringLiteral("The database could not be opened.");
inline const QString kBackupExists =
    QStringLiteral("The file %1 exists already; give --yes to replace it with the new backup.");
inline const QString kRecordHeld =
    QStringLiteral("Another workstation is editing this record; nothing was saved. Try again in a moment.");
inline const QString kPasswordRequired =
    QStringLiteral("The login requires a password: name the environment variable that holds it with --password-env.");
inline const QString kUnknownUser = QStringLiteral("There is no user \"%1\".");
inline const QString kAdministratorOnly = QStringLiteral("Only the administrator (user 0) may do this.");
inline const QString kAdministratorKeepsName = QStringLiteral("The administrator's name cannot be changed.");
inline const QString kNotYours = QStringLiteral("Organisation %1 belongs to another user.");

inline const QString kSettingsCopyFailed =
    QStringLiteral("The private copy of the settings cannot be made in the temporary folder %1: %2");
// %1 the folder, %2 what was to be created in it.
inline const QString kFolderNoRight =
    QStringLiteral("The database cannot be created: this user may not write into the folder %1 (creating %2 there "
                   "needs the rights to write and to enter it).");
inline const QString kTheDatabaseFile = QStringLiteral("the database file");
inline const QString kTheDataFolder = QStringLiteral("the data folder %1");
inline const QString kFolderNotAFolder = QStringLiteral("The database cannot be created: %1 is not a folder.");
inline const QString kImportEmpty = QStringLiteral("The file %1 is empty (0 bytes): there is nothing to import.");
inline const QString kCertWrongPassphrase =
    QStringLiteral("The certificate was not imported: the password in the variable %1 is wrong for %2.");
inline const QString kDatabaseExists = QStringLiteral("The database %1 exists already; it was left as it is.");
inline const QString kDatabaseCreated = QStringLiteral("The database %1 was created.");
inline const QString kInitServer = QStringLiteral(
    "init creates the embedded database only; a database on a server is created with the program's connection "
    "wizard.");

inline const QString kNoFirma = QStringLiteral("There is no organisation %1.");
inline const QString kNoFile = QStringLiteral("There is no file %1.");
inline const QString kNoPerson = QStringLiteral("There is no person %1.");
inline const QString kPersonChanged =
    QStringLiteral("Person %1 (%2) was changed by another workstation since it was read; nothing was saved. "
                   "Show it again and repeat the edit.");
inline const QString kNoCertificate = QStringLiteral("There is no certificate %1 in the stores.");
inline const QString kNeedsYes = QStringLiteral("%1 removes data for good; give --yes to confirm.");
inline const QString kFileBusy = QStringLiteral("The file %1 is in a sending session.");
inline const QString kBadAgenda = QStringLiteral("--agenda is 1 (pension insurance) or 2 (sickness insurance).");
inline const QString kBadYear = QStringLiteral("--year is a year from 2004 to 2099.");
inline const QString kStateForbids = QStringLiteral("The file is \"%1\"; %2 does not apply.");
inline const QString kFileSummary = QStringLiteral("%1, %2, %3 person(s)");
inline const QString kMixedAgendas = QStringLiteral("The persons belong to files of different agendas.");
inline const QString kFindings = QStringLiteral("%1 finding(s).");
inline const QString kCheckPassed = QStringLiteral("No findings.");
inline const QString kCheckMarked = QStringLiteral("%1 person(s) marked as checked.");
// %1 the file's state.
inline const QString kCheckNotMarked =
    QStringLiteral("The file is \"%1\": its persons are checked but not marked (only a file being edited is).");
inline const QString kCheckChangedMeanwhile =
    QStringLiteral("Person %1 was changed by another workstation while it was checked; it was not marked.");
inline const QString kCheckRepeat =
    QStringLiteral("Some persons changed while they were checked and were not marked; run the check again.");
inline const QString kPersonNotInFile = QStringLiteral("Person %1 is not in file %2.");
inline const QString kWriteFailed = QStringLiteral("The file %1 cannot be written: %2");
inline const QString kImportTarget =
    QStringLiteral("import needs either --file ID or --org ID --agenda 1|2. See orvina-cli import --help.");
inline const QString kImportProgress = QStringLiteral("Imported %1 of %2 record(s)...");
inline const QString kCertImportCancelled =
    QStringLiteral("The certificate was not imported: its password is needed (--passphrase-env).");

// Building and saving submissions.
inline const QString kNothingBuilt = QStringLiteral("Nothing was built (a question was answered no).");
inline const QString kPersonBlocksBuild =
    QStringLiteral("The submission was not built: the forms of person %1 need correcting.");
inline const QString kPassphraseNeeded =
    QStringLiteral("The submission was not built: the passphrase of the signing key is read from the variable named by "
                   "--passphrase-env.");

// Sending submissions and asking for their state.
inline const QString kSendStateForbids =
    QStringLiteral("The file is %1: only a file being edited or saved to a file can be sent.");
inline const QString kSaveStateForbids =
    QStringLiteral("The file is %1: only a file being edited or saved to a file can be saved; its submission "
                   "stays as it was sent.");
inline const QString kPossiblyDelivered =
    QStringLiteral("File %1: sending broke off after the submission left and before the portal acknowledged it "
                   "(or another workstation is sending it now); the submission may have arrived. Check the "
                   "portal's list (portal-list): if it arrived, lock the file (file lock %1 --yes); if not, unlock "
                   "it (file unlock %1 --yes) and send it again.");
inline const QString kPlainHttpRefused =
    QStringLiteral("The portal address %1 is plain http: the portal password would travel in clear text. Set an "
                   "https address (config set Settings\\PVS\\URL ...).");
inline const QString kSentElsewhere =
    QStringLiteral("Another workstation is sending this file, or it was sent or changed meanwhile; nothing was sent.");
inline const QString kNothingToAsk = QStringLiteral("The file has no correlation id: there is nothing to ask about.");
inline const QString kAcknowledged = QStringLiteral("Acknowledged, correlation id %1.");
inline const QString kNotAccepted = QStringLiteral("The submission was not accepted: %1");

} // namespace orvina::cli::texts
