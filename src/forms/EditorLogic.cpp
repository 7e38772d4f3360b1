/*
 * Holds the editor logic behind the organisation and file windows, apart from any widget.
 * firmaedit turns a TFirma into a FirmaForm and back, checks the required fields and the unique
 * name, and saves. soubedit derives the texts and enabled states of a file's boxes and runs its
 * save, lock and unlock, with their questions. Both Save functions return the FieldError list the
 * window reports, which is empty when saved, and they ask their questions through interaction().
 * CopyMoveChooser picks the target organisation of a copy or move and refuses the file's own,
 * while OsszDefaults reads and writes the "Settings\OSSZ" section.
 */
#include "forms/EditorLogic.h"

#include "core/DateTimeFormat.h"
#include "core/Text.h"
#include "datamodule/CfgTree.h"
#include "db/Fb.h"
#include "forms/Texts.h"
#include "platform/Interaction.h"
#include "records/Soubor.h"
#include "records/Texts.h"

namespace orvina {

namespace {
// Takes the kvTrim result first and then at most width characters, so the limit counts only what
// trimming left.
QString cut(const QString& text, int width)
{
    return kvTrim(text).left(width);
}
} // namespace

namespace firmaedit {

// Blanks are removed before parsing, so "110 00" and "11000" both read 11000, which splits into
// 110 and 00 and gives "110 00". A short number such as 45 gives "000 45". The field widths only
// pad, so 1234567 gives "12345 67".
QString FormatPsc(const QString& typed)
{
    QString text = typed;
    text.remove(QLatin1Char(' '));
    bool ok = false;
    const int number = text.toInt(&ok);
    // A parse failure, zero or a negative number all give the empty text, and Apply stores that
    // empty text as the postal code.
    if (!ok || number <= 0)
        return {};
    return QStringLiteral("%1 %2")
        .arg(number / 100, 3, 10, QLatin1Char('0'))
        .arg(number % 100, 2, 10, QLatin1Char('0'));
}

// Reverses FormatPsc's layout: "110 00" gives "11000", so the edit shows digits that FormatPsc
// reads back to the same stored text.
QString PscDigits(const QString& stored)
{
    QString digits;
    for (const QChar c : stored)
        if (c.isDigit())
            digits.append(c);
    return digits;
}

// poznamka is left unset, so saving this form unchanged keeps the stored note.
FirmaForm FromFirma(const TFirma& firma)
{
    FirmaForm form;
    form.nazev = firma.nazev;
    form.nazevorg = firma.nazevorg;
    form.ulice = firma.ulice;
    form.cislo = firma.cislo;
    form.obec = firma.obec;
    form.psc = PscDigits(firma.psc);
    form.ico = firma.ico;
    form.vs = firma.vs;
    form.vs_jes = firma.vs_jes;
    form.ossz = firma.ossz;
    form.stat = firma.stat;
    form.statico = firma.statico;
    form.okres = firma.okres;
    form.certifikat = firma.certifikat;
    return form;
}

std::optional<FieldError> CheckRequired(const FirmaForm& form)
{
    // The two arrays are parallel, so index i pairs a field id and its text with the name used in
    // the message. The loop returns at the first blank field, so a form missing both Nazev and Ico
    // reports only Nazev.
    const std::pair<int, const QString*> order[] = {
        {FirmaForm::Nazev, &form.nazev}, {FirmaForm::NazevOrg, &form.nazevorg}, {FirmaForm::Ico, &form.ico}};
    const QString names[] = {texts::kOrgRequiredNazev, texts::kOrgRequiredNazevOrg, texts::kOrgRequiredIco};
    for (int i = 0; i < 3; ++i)
        if (kvTrim(*order[i].second).isEmpty())
            return FieldError{order[i].first, texts::kFieldRequired.arg(names[i]), texts::kOrgCaption};
    return std::nullopt;
}

void Apply(const FirmaForm& form, TFirma& firma)
{
    // Widths: names, street, town and ossz are cut to 50, ico and both variable symbols to 10, and
    // the house number to 15. The three code-list selections below are copied as they are, without
    // trimming.
    firma.nazevorg = cut(form.nazevorg, 50);
    firma.nazev = cut(form.nazev, 50);
    firma.ico = cut(form.ico, 10);
    firma.vs = cut(form.vs, 10);
    firma.vs_jes = cut(form.vs_jes, 10);
    firma.ulice = cut(form.ulice, 50);
    firma.obec = cut(form.obec, 50);
    firma.cislo = cut(form.cislo, 15);
    firma.ossz = cut(form.ossz, 50);
    firma.psc = FormatPsc(form.psc);
    firma.stat = form.stat;
    firma.statico = form.statico;
    firma.okres = form.okres;
    // The certificate cache is dropped only when the thumbprint changes, so an unchanged
    // thumbprint keeps its cached details.
    if (firma.certifikat != form.certifikat) {
        firma.certifikat = form.certifikat;
        firma.ResetCertificateCache();
    }
}

QList<FieldError> Save(const FirmaForm& form, TFirma& firma, db::Attachment& database)
{
    if (const auto error = CheckRequired(form))
        return {*error};
    // The edits go into a copy, so when the name check finds a clash or the write throws, the
    // caller's record still holds its old values.
    TFirma edited;
    edited.Assign(firma);
    Apply(form, edited);
    // The copy's id is passed so that the check can skip the record itself.
    if (TFirma::NameTaken(edited.nazev, edited.id, database))
        return {FieldError{FirmaForm::Nazev, texts::kOrgNameExists, texts::kOrgCaption}};
    edited.Save(form.poznamka, database);
    // The caller's record takes the new values only after a successful write, and its certificate
    // cache is reset whatever Apply decided.
    firma.Assign(edited);
    firma.ResetCertificateCache();
    return {};
}

QString LoadNote(const QString& table, int id, db::Attachment& database)
{
    try {
        // The read runs in its own read-only transaction. A missing row gives the empty text, and
        // any std::exception from the transaction or the query gives kNoteError instead of
        // propagating.
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select poznamka from %1 where id = %2").arg(table).arg(id));
        query.execute();
        const QString note = query.next() ? query.value(0).toString() : QString();
        transaction.commit();
        return note;
    } catch (const std::exception&) {
        return texts::kNoteError;
    }
}

// Every problem is shown in red: no certificate loaded, a negative daysLeft, or no private key. A
// valid certificate turns red from 100 days left downwards, so 100 is red and 101 is not. An empty
// thumbprint gives an empty, plain label.
std::pair<QString, bool> CertificateLabel(const QString& thumbprint, const std::optional<OrgCertificateInfo>& found)
{
    if (thumbprint.isEmpty())
        return {QString(), false};
    if (!found)
        return {texts::kOrgCertNotLoaded, true};
    if (found->daysLeft < 0)
        return {texts::kOrgCertInvalid, true};
    if (!found->hasPrivateKey)
        return {texts::kOrgCertNoKey, true};
    return {texts::kOrgCertDaysLeft.arg(found->daysLeft), found->daysLeft <= 100};
}

QString PanelCertificateText(TFirma& firma)
{
    // Unlike CertificateLabel, zero days left counts as invalid here, because CertDays must be
    // above 0.
    if (firma.CertDays() > 0 && firma.CertHasKey())
        return texts::kFirmaCertValid;
    if (!firma.certifikat.isEmpty())
        return texts::kFirmaCertInvalid;
    return texts::kFirmaCertNone;
}

} // namespace firmaedit

namespace soubedit {

bool LockAvailable(int stav)
{
    return stav == 2 || stav == 3 || stav == 5;
}
bool UnlockAvailable(int stav)
{
    return stav != 0;
}
QString ProtocolCaption(int stav)
{
    return stav == 5 ? texts::kSoubProtokolError : texts::kSoubProtokolAdd;
}
int ProtocolHelpContext(int stav)
{
    // State 1 and state 5 each have their own help context, and every other state shares the
    // third.
    return stav == 1 ? 10606 : stav == 5 ? 10605 : 10607;
}

// A stored correlation id is shown enabled. Without one the box is disabled, and its text depends
// on whether the state is 0.
std::pair<QString, bool> CorrIdText(const TSoubor& soubor)
{
    if (!soubor.corrid.isEmpty())
        return {soubor.corrid, true};
    return {soubor.stav() != 0 ? texts::kSoubCorrIdUnknown : texts::kSoubCorrIdNone, false};
}

// An empty state text is shown as the editing state, disabled. Otherwise, a valid sent time is
// appended in the short date and long time formats of the default settings.
std::pair<QString, bool> StateText(const TSoubor& soubor)
{
    QString text = soubor.StateText();
    if (text.isEmpty())
        return {texts::kStateEditing, false};
    if (soubor.odeslano.isValid()) {
        const FormatSettings& format = defaultFormatSettings();
        text += QLatin1Char(' ') +
                formatDateTime(format.shortDateFormat + QLatin1Char(' ') + format.longTimeFormat, soubor.odeslano);
    }
    return {text, true};
}

QString StatusText(const TSoubor& soubor)
{
    // A file never sent has no number: no label without its value under the buttons.
    return soubor.corrid.isEmpty() ? QString() : texts::kSoubStatus.arg(soubor.corrid);
}

// Both sides are upper-cased, so names that differ only in case collide. Rows with id 0 and the
// file's own id are skipped, so a new file (id 0) clashes with any matching stored row, and a
// saved file clashes only with other rows. Errors from the transaction propagate.
bool NameTaken(const TSoubor& soubor, const QString& nazev, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select id from soubory where "
                                                "(firma = :f) and (del = 0) and (typ = :t) and (upper(nazev) = :n)"));
    query.setParam(QStringLiteral("f"), soubor.firma);
    query.setParam(QStringLiteral("t"), soubor.typ);
    query.setParam(QStringLiteral("n"), nazev.toUpper());
    query.execute();
    while (query.next()) {
        const int id = query.value(0).toInt();
        if (id != 0 && id != soubor.id)
            return true;
    }
    return false;
}

QList<FieldError> Save(const SouborForm& form, TSoubor& soubor, db::Attachment& database)
{
    const QString name = kvTrim(form.nazev);
    if (name.isEmpty())
        return {FieldError{SouborForm::Nazev, texts::kFieldRequired.arg(texts::kSoubRequiredNazev),
                           texts::kSoubErrorCaption}};
    if (NameTaken(soubor, name, database)) {
        MessageRequest question;
        question.kind = MessageKind::Warning;
        question.text = texts::kSoubNameExists;
        question.caption = texts::kSoubErrorCaption;
        question.buttons = Buttons::YesNo;
        question.defaultAnswer = Answer::Yes;
        // Yes stops the save with an error whose text is empty, because the user has already been
        // told. No goes on and saves the duplicate name.
        if (interaction().message(question) == Answer::Yes)
            return {FieldError{SouborForm::Nazev, {}, {}}};
    }
    // The record takes the values only now, so that a stopped save leaves it as it was.
    soubor.SetNazev(name);
    soubor.SetRok(form.rok);
    // sber is kept only for type 2 files; every other type stores false whatever was ticked.
    soubor.sber = soubor.typ == 2 && form.sber;
    // The format is set only on a new record (id 0): type 1 takes the chosen format, and every
    // other type gets Reldp.
    if (soubor.id == 0)
        soubor.format = soubor.typ == 1 ? form.format : PensionFormat::Reldp;
    // Without a note in the form, kKeepNote is passed so that the stored note stays.
    soubor.Save(form.poznamka.value_or(TSoubor::kKeepNote), database);
    return {};
}

bool Lock(TSoubor& soubor, db::Attachment& database)
{
    // The state check comes first, so no question is asked when locking is not available. The
    // question's default answer is No.
    if (!LockAvailable(soubor.stav()) || !interaction().confirm(texts::kLockQuestion, texts::kLockCaption, Answer::No))
        return false;
    soubor.MarkAccepted(database);
    RereadState(soubor, database);
    return true;
}

bool Unlock(TSoubor& soubor, db::Attachment& database)
{
    if (!UnlockAvailable(soubor.stav()) ||
        !interaction().confirm(texts::kUnlockQuestion, texts::kUnlockCaption, Answer::No))
        return false;
    soubor.ResetSendState(database);
    RereadState(soubor, database);
    return true;
}

void RereadState(TSoubor& soubor, db::Attachment& database)
{
    // The whole row, so that the next save compares with what is stored now.
    try {
        // A db::FbError is swallowed, which leaves the record with the values it held before.
        soubor.Refresh(database);
    } catch (const db::FbError&) {
    }
}

QString DefaultFileName(const QString& format, const QDateTime& now)
{
    const QString name = formatDateTime(format, now);
    // When the format yields nothing, the format text itself becomes the name. Either result is
    // cut to 50 characters.
    return (name.isEmpty() ? format : name).left(50);
}

QString LoadNote(TSoubor& soubor, db::Attachment& database)
{
    try {
        // Any std::exception gives kNoteError, so the editor still opens.
        return soubor.LoadNote(database);
    } catch (const std::exception&) {
        return texts::kNoteError;
    }
}

} // namespace soubedit

bool AskReloadAfterConflict(const QString& person)
{
    MessageRequest question;
    question.kind = MessageKind::Warning;
    question.caption = texts::kConflictCaption;
    question.text = texts::kPersonConflict.arg(person);
    question.buttons = Buttons::YesNo;
    // Yes is the default answer, and Yes means reload and drop what was typed.
    question.defaultAnswer = Answer::Yes;
    return interaction().message(question) == Answer::Yes;
}

CopyMoveChooser::CopyMoveChooser(QList<Row> rows, int ownFirmaId, bool copy)
    : m_rows(std::move(rows)), m_ownFirmaId(ownFirmaId), m_copy(copy)
{
}

QString CopyMoveChooser::caption() const
{
    return m_copy ? texts::kCopyCaption : texts::kMoveCaption;
}
QString CopyMoveChooser::label() const
{
    return texts::kCopyMoveLabel.arg(caption());
}

bool CopyMoveChooser::okEnabled(int row) const
{
    // Returns false for an index outside the list and for the file's own organisation.
    return row >= 0 && row < m_rows.size() && m_rows[row].firmaId != m_ownFirmaId;
}

// An index outside the list returns none without a message. Only the file's own organisation shows
// an error, with a copy or move caption chosen by m_copy.
std::optional<int> CopyMoveChooser::accept(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    if (m_rows[row].firmaId == m_ownFirmaId) {
        interaction().error(texts::kCopyMoveSame.arg(caption()), caption());
        return std::nullopt;
    }
    return m_rows[row].firmaId;
}

OsszDefaults OsszDefaults::load(TDataCfgTree& tree)
{
    TDataCfg section(tree, QStringLiteral("Settings\\OSSZ"));
    return {section.ReadString(QStringLiteral("OSSZ")), section.ReadString(QStringLiteral("Okres"))};
}

// Each key is written only when its flag is set, but the section is flushed either way.
void OsszDefaults::save(TDataCfgTree& tree, bool osszChanged, bool okresChanged) const
{
    TDataCfg section(tree, QStringLiteral("Settings\\OSSZ"));
    if (osszChanged)
        section.WriteString(QStringLiteral("OSSZ"), ossz);
    if (okresChanged)
        section.WriteString(QStringLiteral("Okres"), okres);
    section.Flush();
}

} // namespace orvina
