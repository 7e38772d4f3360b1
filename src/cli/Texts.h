/*
 * Holds the messages the command line program prints as constant Text objects, each keeping only a
 * pointer to its English literal. A message is translated in the "orvina-cli" context only when it
 * is turned into a QString, so the translator installed at that moment decides the language.
 * Callers fill the numbered markers with arg(), and fill the texts carrying %n with count(), which
 * also picks the plural form. The plain char constants at the end are not Text objects and do not
 * pass through Text's translation.
 */
#pragma once
// Texts of the headless program itself, in English; the Czech translation is
// translations/orvina-cli_cs.ts, chosen by the locale (see Language.h). The messages of the logic
// keep their own (Czech) texts.
#include <QCoreApplication>
#include <QString>
#include <utility>

namespace orvina::cli {

// A text of the program: its English source, translated when it is used. Each one is written as
// QT_TRANSLATE_NOOP("orvina-cli", "...") so that lupdate finds it.
class Text {
public:
    // Stores only the pointer, which lets it be constexpr; the string literals handed to it have
    // static storage and outlive every Text.
    explicit constexpr Text(const char* source) : m_source(source) {}
    const char* source() const { return m_source; }
    // Translates on each call rather than once at construction, because the inline constants exist
    // before any code can install a translator and an early translation would stay English.
    // Without a matching entry the source text comes back unchanged.
    QString toString() const { return QCoreApplication::translate("orvina-cli", m_source); }
    // Implicit, so a Text can go wherever a QString is taken, as in
    // Failure(texts::kAdministratorKeepsName) in UserVerbs.cpp; the conversion translates.
    operator QString() const { return toString(); }
    // Translates first and fills the markers afterwards, so the lookup sees the source with its
    // markers and the values never affect it. All values go into one QString::arg call, which
    // fills every occurrence of each marker in a single pass, so a value that itself contains "%2"
    // is not replaced again: kUnknownAction.arg("frob", "org") gives Unknown action "frob" of
    // "org". See orvina-cli org --help.
    template <typename... Args> QString arg(Args&&... args) const
    {
        return toString().arg(std::forward<Args>(args)...);
    }
    // A text with "%n" in it, in the plural form for `count` (1, 2-4, 5 and more in Czech).
    QString count(qsizetype count) const
    {
        // Passes the count as the plural number: the translation's form for that number is chosen
        // and each %n becomes the number, while %1 and %2 stay for a later arg on the result, so
        // kFileSummary.count(3) untranslated gives "%1, %2, 3 person(s)".
        return QCoreApplication::translate("orvina-cli", m_source, nullptr, int(count));
    }

private:
    // Points into a literal and is never owned or freed.
    const char* m_source;
};

} // namespace orvina::cli

namespace orvina::cli::texts {

inline constexpr Text kUnknownVerb{QT_TRANSLATE_NOOP("orvina-cli", "Unknown command \"%1\". See orvina-cli --help.")};
inline constexpr Text kMissingVerb{QT_TRANSLATE_NOOP("orvina-cli", "No command given. See orvina-cli --help.")};
// %1 is the unknown action and %2 the verb; the verb appears twice and one argument fills both
// places, as takeAction does.
inline constexpr Text kUnknownAction{
    QT_TRANSLATE_NOOP("orvina-cli", "Unknown action \"%1\" of \"%2\". See orvina-cli %2 --help.")};
// %1 is the verb, used both in the quotes and in the help hint; takeAction raises it when no
// action follows the verb.
inline constexpr Text kMissingAction{
    QT_TRANSLATE_NOOP("orvina-cli", "\"%1\" needs an action. See orvina-cli %1 --help.")};
// VerbArguments::parseId raises it for text that is not a whole number or is negative, such as
// "-3" or "12a".
inline constexpr Text kBadId{QT_TRANSLATE_NOOP("orvina-cli", "\"%1\" is not an id.")};
// %1 names what is missing and %2 the verb: VerbArguments passes the caller's label for a
// positional argument, or the option with two dashes from idValue, giving e.g. "--agenda is
// missing. See orvina-cli import --help."
inline constexpr Text kMissingArgument{QT_TRANSLATE_NOOP("orvina-cli", "%1 is missing. See orvina-cli %2 --help.")};
// %1 what was given.
inline constexpr Text kFormatPensionOnly{
    QT_TRANSLATE_NOOP("orvina-cli", "--format is for pension files (--agenda 1) only.")};
// %1 is the value given; the message itself spells out the two names that are accepted.
inline constexpr Text kBadFormat{QT_TRANSLATE_NOOP("orvina-cli", "Unknown document format \"%1\": reldp or eldp09.")};
// noMoreThan fills %1 with the surplus positional arguments joined by single spaces.
inline constexpr Text kExtraArguments{QT_TRANSLATE_NOOP("orvina-cli", "Unexpected arguments: %1")};
// sets() raises it for an item without "=" or with nothing before it, such as "nazev" or "=x".
inline constexpr Text kBadSet{QT_TRANSLATE_NOOP("orvina-cli", "--set needs COLUMN=VALUE, not \"%1\".")};
// %2 is the list of accepted columns; UserVerbs joins its names with a comma and a space.
inline constexpr Text kUnknownColumn{QT_TRANSLATE_NOOP("orvina-cli", "Unknown column \"%1\"; the columns are: %2")};
// environmentValue raises it only when the named variable is not set at all; a variable set to an
// empty string is not an error there.
inline constexpr Text kEnvMissing{QT_TRANSLATE_NOOP("orvina-cli", "The environment variable %1 is not set.")};
// %1 is the file as given, %2 the name it must have.
inline constexpr Text kDatabaseName{
    QT_TRANSLATE_NOOP("orvina-cli", "An embedded database is given by its file \"%1\", which must be named %2.")};
// --set values refused: %1 the value, %2 the field, %3 what it must be.
inline constexpr Text kValueRefused{
    QT_TRANSLATE_NOOP("orvina-cli", "\"%1\" is refused for %2: %3. Nothing was stored.")};
// %1 and %2 name a field and its column.
inline constexpr Text kValueField{QT_TRANSLATE_NOOP("orvina-cli", "\"%1\" (column %2)")};
inline constexpr Text kValueColumn{QT_TRANSLATE_NOOP("orvina-cli", "the column %1")};
// The phrases from here down to kValueBadCharacters start in lower case with "it", so they read on
// after a colon such as the one in kValueRefused.
inline constexpr Text kValueTooLong{QT_TRANSLATE_NOOP("orvina-cli", "it holds at most %1 characters")};
inline constexpr Text kValueNotDigits{QT_TRANSLATE_NOOP("orvina-cli", "it takes digits only, at most %1 of them")};
inline constexpr Text kValueNotNumber{
    QT_TRANSLATE_NOOP("orvina-cli", "it takes a whole number of at most %1 digits, not negative")};
// %1 bounds the whole length in characters, decimal point included, not the count of digits.
inline constexpr Text kValueNotDecimal{QT_TRANSLATE_NOOP(
    "orvina-cli", "it takes a number with at most two decimals, not negative, at most %1 characters")};
inline constexpr Text kValueNotDate{QT_TRANSLATE_NOOP("orvina-cli", "it takes a date, yyyy-mm-dd or d.m.yyyy")};
// %1 is a year; the value itself carries only a day and a month.
inline constexpr Text kValueNotDayMonth{
    QT_TRANSLATE_NOOP("orvina-cli", "it takes a day and month of the year %1, as d.m.")};
inline constexpr Text kValueNotMark{QT_TRANSLATE_NOOP("orvina-cli", "it takes 1 (marked) or 0")};
inline constexpr Text kValueNotChoice{QT_TRANSLATE_NOOP("orvina-cli", "it takes one of %1")};
inline constexpr Text kValueNotInCodeList{QT_TRANSLATE_NOOP("orvina-cli", "it takes a code of the code list %1")};
inline constexpr Text kValueBadCharacters{QT_TRANSLATE_NOOP("orvina-cli", "it takes only the characters %1")};

// %1 is the question and %2 the answer word, one of kAnswerOk to kAnswerCancel; %3 is a suffix
// such as kUseYes, which begins with its own space so it follows the closing quote directly. The
// \n puts the answer on its own line.
inline constexpr Text kQuestionAnswered{QT_TRANSLATE_NOOP("orvina-cli", "%1\n→ answered \"%2\"%3")};
inline constexpr Text kUseYes{QT_TRANSLATE_NOOP("orvina-cli", " (give --yes to answer yes)")};
inline constexpr Text kPasswordPromptCancelled{QT_TRANSLATE_NOOP("orvina-cli", "%1: no password given (%2)")};

inline constexpr Text kDatabaseLocked{QT_TRANSLATE_NOOP(
    "orvina-cli",
    "The database %1 is in use by another program (most likely Orvina's window). An embedded database serves "
    "one program at a time: close the other program and try again.")};
inline constexpr Text kOpenFailed{QT_TRANSLATE_NOOP("orvina-cli", "The database could not be opened.")};
inline constexpr Text kBackupExists{
    QT_TRANSLATE_NOOP("orvina-cli", "The file %1 exists already; give --yes to replace it with the new backup.")};
inline constexpr Text kStoppedBySignal{
    QT_TRANSLATE_NOOP("orvina-cli", "Stopped by %1 before the command finished; its unfinished work was not stored.")};
inline constexpr Text kRecordHeld{QT_TRANSLATE_NOOP(
    "orvina-cli", "Another workstation is editing this record; nothing was saved. Try again in a moment.")};
inline constexpr Text kPasswordRequired{QT_TRANSLATE_NOOP(
    "orvina-cli", "The login requires a password: name the environment variable that holds it with --password-env.")};
inline constexpr Text kUnknownUser{QT_TRANSLATE_NOOP("orvina-cli", "There is no user \"%1\".")};
inline constexpr Text kAdministratorOnly{
    QT_TRANSLATE_NOOP("orvina-cli", "Only the administrator (user 0) may do this.")};
inline constexpr Text kAdministratorKeepsName{
    QT_TRANSLATE_NOOP("orvina-cli", "The administrator's name cannot be changed.")};
inline constexpr Text kNotYours{QT_TRANSLATE_NOOP("orvina-cli", "Organisation %1 belongs to another user.")};

inline constexpr Text kDatabaseExists{
    QT_TRANSLATE_NOOP("orvina-cli", "The database %1 exists already; it was left as it is.")};
inline constexpr Text kDatabaseCreated{QT_TRANSLATE_NOOP("orvina-cli", "The database %1 was created.")};
// %1 is the temporary folder, %2 the reason.
inline constexpr Text kSettingsCopyFailed{
    QT_TRANSLATE_NOOP("orvina-cli", "The private copy of the settings cannot be made in the temporary folder %1: %2")};
// %1 the folder, %2 what was to be created in it.
inline constexpr Text kFolderNoRight{QT_TRANSLATE_NOOP(
    "orvina-cli", "The database cannot be created: this user may not write into the folder %1 (creating %2 there "
                  "needs the rights to write and to enter it).")};
// kTheDatabaseFile and kTheDataFolder are the two phrases worded to fill %2 of kFolderNoRight; the
// second takes its folder as %1.
inline constexpr Text kTheDatabaseFile{QT_TRANSLATE_NOOP("orvina-cli", "the database file")};
inline constexpr Text kTheDataFolder{QT_TRANSLATE_NOOP("orvina-cli", "the data folder %1")};
inline constexpr Text kFolderNotAFolder{
    QT_TRANSLATE_NOOP("orvina-cli", "The database cannot be created: %1 is not a folder.")};
inline constexpr Text kImportEmpty{
    QT_TRANSLATE_NOOP("orvina-cli", "The file %1 is empty (0 bytes): there is nothing to import.")};
inline constexpr Text kCertWrongPassphrase{QT_TRANSLATE_NOOP(
    "orvina-cli", "The certificate was not imported: the password in the variable %1 is wrong for %2.")};
inline constexpr Text kInitServer{QT_TRANSLATE_NOOP(
    "orvina-cli",
    "init creates the embedded database only; a database on a server is created with the program's connection "
    "wizard.")};

inline constexpr Text kNoFirma{QT_TRANSLATE_NOOP("orvina-cli", "There is no organisation %1.")};
inline constexpr Text kNoFile{QT_TRANSLATE_NOOP("orvina-cli", "There is no file %1.")};
inline constexpr Text kNoPerson{QT_TRANSLATE_NOOP("orvina-cli", "There is no person %1.")};
// %1 and %2 identify the person, the second in parentheses.
inline constexpr Text kPersonChanged{QT_TRANSLATE_NOOP(
    "orvina-cli", "Person %1 (%2) was changed by another workstation since it was read; nothing was saved. "
                  "Show it again and repeat the edit.")};
inline constexpr Text kNoCertificate{QT_TRANSLATE_NOOP("orvina-cli", "There is no certificate %1 in the stores.")};
// %1 names the action that deletes.
inline constexpr Text kNeedsYes{QT_TRANSLATE_NOOP("orvina-cli", "%1 removes data for good; give --yes to confirm.")};
inline constexpr Text kFileBusy{QT_TRANSLATE_NOOP("orvina-cli", "The file %1 is in a sending session.")};
inline constexpr Text kBadAgenda{
    QT_TRANSLATE_NOOP("orvina-cli", "--agenda is 1 (pension insurance) or 2 (sickness insurance).")};
inline constexpr Text kBadYear{QT_TRANSLATE_NOOP("orvina-cli", "--year is a year from 2004 to 2099.")};
// %1 is the file's state, %2 the refused action.
inline constexpr Text kStateForbids{QT_TRANSLATE_NOOP("orvina-cli", "The file is \"%1\"; %2 does not apply.")};
// Marked with the _N_ macro so that lupdate asks for plural forms; fill %n with count(), then %1
// and %2 with arg on the result.
inline constexpr Text kFileSummary{QT_TRANSLATE_N_NOOP("orvina-cli", "%1, %2, %n person(s)")};
inline constexpr Text kMixedAgendas{
    QT_TRANSLATE_NOOP("orvina-cli", "The persons belong to files of different agendas.")};
// Holds only %n, so count() alone gives the whole message, e.g. count(1) untranslated gives "1
// finding(s).".
inline constexpr Text kFindings{QT_TRANSLATE_N_NOOP("orvina-cli", "%n finding(s).")};
inline constexpr Text kCheckPassed{QT_TRANSLATE_NOOP("orvina-cli", "No findings.")};
inline constexpr Text kWriteFailed{QT_TRANSLATE_NOOP("orvina-cli", "The file %1 cannot be written: %2")};
inline constexpr Text kImportTarget{QT_TRANSLATE_NOOP(
    "orvina-cli", "import needs either --file ID or --org ID --agenda 1|2. See orvina-cli import --help.")};
// %n is the total and %1 the number done, so count(total).arg(done): count(40).arg(5) gives
// "Imported 5 of 40 record(s)...".
inline constexpr Text kImportProgress{QT_TRANSLATE_N_NOOP("orvina-cli", "Imported %1 of %n record(s)...")};
inline constexpr Text kCertImportCancelled{
    QT_TRANSLATE_NOOP("orvina-cli", "The certificate was not imported: its password is needed (--passphrase-env).")};
inline constexpr Text kCheckMarked{QT_TRANSLATE_N_NOOP("orvina-cli", "%n person(s) marked as checked.")};
// %1 the file's state.
inline constexpr Text kCheckNotMarked{QT_TRANSLATE_NOOP(
    "orvina-cli", "The file is \"%1\": its persons are checked but not marked (only a file being edited is).")};
inline constexpr Text kCheckChangedMeanwhile{QT_TRANSLATE_NOOP(
    "orvina-cli", "Person %1 was changed by another workstation while it was checked; it was not marked.")};
inline constexpr Text kCheckRepeat{QT_TRANSLATE_NOOP(
    "orvina-cli", "Some persons changed while they were checked and were not marked; run the check again.")};
inline constexpr Text kPersonNotInFile{QT_TRANSLATE_NOOP("orvina-cli", "Person %1 is not in file %2.")};

// Building and saving submissions.
inline constexpr Text kNothingBuilt{QT_TRANSLATE_NOOP("orvina-cli", "Nothing was built (a question was answered no).")};
inline constexpr Text kPersonBlocksBuild{
    QT_TRANSLATE_NOOP("orvina-cli", "The submission was not built: the forms of person %1 need correcting.")};
inline constexpr Text kPassphraseNeeded{QT_TRANSLATE_NOOP(
    "orvina-cli", "The submission was not built: the passphrase of the signing key is read from the variable named by "
                  "--passphrase-env.")};

// Sending submissions and asking for their state.
inline constexpr Text kSendStateForbids{
    QT_TRANSLATE_NOOP("orvina-cli", "The file is %1: only a file being edited or saved to a file can be sent.")};
inline constexpr Text kSaveStateForbids{QT_TRANSLATE_NOOP(
    "orvina-cli", "The file is %1: only a file being edited or saved to a file can be saved; its submission "
                  "stays as it was sent.")};
// %1 appears three times and one arg fills them all, so arg(12) yields both "file lock 12 --yes"
// and "file unlock 12 --yes".
inline constexpr Text kPossiblyDelivered{QT_TRANSLATE_NOOP(
    "orvina-cli", "File %1: sending broke off after the submission left and before the portal acknowledged it "
                  "(or another workstation is sending it now); the submission may have arrived. Check the "
                  "portal's list (portal-list): if it arrived, lock the file (file lock %1 --yes); if not, unlock "
                  "it (file unlock %1 --yes) and send it again.")};
// The doubled backslashes are C++ escapes: the printed key reads Settings\PVS\URL with single
// backslashes.
inline constexpr Text kPlainHttpRefused{QT_TRANSLATE_NOOP(
    "orvina-cli", "The portal address %1 is plain http: the portal password would travel in clear text. Set an "
                  "https address (config set Settings\\PVS\\URL ...).")};
inline constexpr Text kSentElsewhere{QT_TRANSLATE_NOOP(
    "orvina-cli", "Another workstation is sending this file, or it was sent or changed meanwhile; nothing was sent.")};
inline constexpr Text kNothingToAsk{
    QT_TRANSLATE_NOOP("orvina-cli", "The file has no correlation id: there is nothing to ask about.")};
inline constexpr Text kAcknowledged{QT_TRANSLATE_NOOP("orvina-cli", "Acknowledged, correlation id %1.")};
inline constexpr Text kNotAccepted{QT_TRANSLATE_NOOP("orvina-cli", "The submission was not accepted: %1")};

// Answers to the program's questions, as the log of a batch run names them.
inline constexpr Text kAnswerOk{QT_TRANSLATE_NOOP("orvina-cli", "OK")};
inline constexpr Text kAnswerYes{QT_TRANSLATE_NOOP("orvina-cli", "yes")};
inline constexpr Text kAnswerNo{QT_TRANSLATE_NOOP("orvina-cli", "no")};
inline constexpr Text kAnswerCancel{QT_TRANSLATE_NOOP("orvina-cli", "cancel")};

// Backup, restore and maintenance.
inline constexpr Text kRestoreNeedsYes{
    QT_TRANSLATE_NOOP("orvina-cli", "restore replaces the whole database; confirm it with --yes")};
inline constexpr Text kMaintenanceEmbeddedOnly{
    QT_TRANSLATE_NOOP("orvina-cli", "maintenance works on the embedded database only")};

// The portal's list and the reports.
inline constexpr Text kBadDate{QT_TRANSLATE_NOOP("orvina-cli", "--%1 needs a date as YYYY-MM-DD, not \"%2\".")};
inline constexpr Text kBadListAgenda{QT_TRANSLATE_NOOP("orvina-cli", "--agenda must be 1 or 2.")};
inline constexpr Text kReportNeedsPdf{QT_TRANSLATE_NOOP("orvina-cli", "report %1: --pdf OUT is required")};

// Printing forms.
inline constexpr Text kPrintPersonElsewhere{QT_TRANSLATE_NOOP("orvina-cli", "print: person %1 is not in file %2")};
inline constexpr Text kPrintNoQueue{
    QT_TRANSLATE_NOOP("orvina-cli", "print: no print queue here (the command lp of CUPS is missing)")};
inline constexpr Text kPrintRefused{QT_TRANSLATE_NOOP("orvina-cli", "print: printer %1 refused the job: %2")};
inline constexpr Text kPrintTarget{QT_TRANSLATE_NOOP("orvina-cli", "print: give either --pdf OUT or --printer NAME")};
inline constexpr Text kPrintFormat{QT_TRANSLATE_NOOP("orvina-cli", "print: --format is A4, A4x2 or A5")};
inline constexpr Text kPrintQuality{QT_TRANSLATE_NOOP("orvina-cli", "print: --quality is 0, 1 or 2")};
inline constexpr Text kPrintNoPersons{QT_TRANSLATE_NOOP("orvina-cli", "print: file %1 has no persons")};
inline constexpr Text kPrintFailed{QT_TRANSLATE_NOOP("orvina-cli", "print: %1")};

// English words for the windows' Czech texts that the program prints too: a Czech run prints the
// windows' own text (see reused() in Language.h), an English run these.
inline constexpr const char* kBackupFailedEnglish = "The database backup failed. Details: %1";
// Plain C strings, not Text: they carry no lupdate mark and are not translated when used; the ones
// with %1 are filled by QString::arg once wrapped in a QString.
inline constexpr const char* kRestoreInUseEnglish =
    "Other users are connected to the database, so it cannot be restored. Ask them to close every program that "
    "uses the database and repeat the restore.";
// The \n puts the second sentence on its own line.
inline constexpr const char* kRestoreFailedEnglish = "The database restore failed: %1\nThe original database is kept.";
inline constexpr const char* kLibraryNotLoadedEnglish = "The library %1 cannot be loaded. Reinstall the program.";
inline constexpr const char* kListBrokenEnglish = "The connection was broken off.";
inline constexpr const char* kListMatchFailedEnglish = "The local files cannot be matched: %1";
inline constexpr const char* kWrongPasswordEnglish =
    "The password is not correct (mind upper and lower case letters and the keyboard layout).";

} // namespace orvina::cli::texts
