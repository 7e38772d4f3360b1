#pragma once
// The agency's code lists as the forms offer them: cached lists of (description, packed code),
// loaded once per run, and the checks of composed ELDP codes.
#include "records/Firma.h"

#include <QList>
#include <QString>
#include <optional>

namespace orvina {

// A code of up to four characters in one 32-bit value, the first character in the lowest byte.
quint32 PackCode(const QString& code);
QString UnpackCode(quint32 packed, int keyLen);

struct CodeEntry {
    QString text;     // the description
    quint32 code = 0; // packed
};
using CodeList = QList<CodeEntry>;

// Adds a row for every code of exactly `width` characters (first column code, second description).
// Errors are passed on; the rows read so far stay in the list.
void LoadCodeList(CodeList& list, const QString& statement, int width, db::Attachment& database = appDatabase());

enum class CodeListKind {
    Staty,
    DruhDuch,
    Okresy,
    Pohlavi,
    RodStav,
    VydCinn,
    EldpTyp,
    EldpKc1,
    EldpKc2,
    EldpKc3,
    EldpDd1,
    EldpDd2,
};

struct CodeListDef {
    QString statement;
    int width = 1;
};
CodeListDef codeListDef(CodeListKind kind);
// The list a field table names by its table ("ci_staty_iso"); none for a table without a list.
std::optional<CodeListKind> codeListOfTable(const QString& table);

// The lists of the run. A list is read on its first use and then kept unchanged; edits made in the
// code-list windows reach the boxes after the next start.
class CodeListCache {
public:
    static CodeListCache& instance();
    // Raises when the first read fails; what was read stays cached.
    const CodeList& list(CodeListKind kind, db::Attachment& database = appDatabase());
    void clear();

private:
    QHash<int, CodeList> m_lists;
};

// A composed code against its table of valid codes; empty after trimming passes, a database error
// fails.
bool IsValidKodCinnosti(const QString& code, db::Attachment& database = appDatabase());
bool IsValidDruhDoby(const QString& code, db::Attachment& database = appDatabase());
bool IsValidEldpTyp(const QString& code, db::Attachment& database = appDatabase());

// Padded with blanks or cut to exactly `length` characters.
QString FitCode(const QString& code, int length);

} // namespace orvina
