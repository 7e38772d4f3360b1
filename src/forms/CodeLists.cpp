/*
 * Packs codes into 32-bit values and unpacks them again, and reads code lists from the database.
 * CodeListCache keeps one list per kind for the whole run: the first list() call for a kind takes
 * its statement and width from codeListDef and fills the list through LoadCodeList.
 * codeListOfTable maps six table names to their kinds. The validity checks each run a single-row
 * lookup through existsIn. FitCode sizes a code to a fixed width.
 */
#include "forms/CodeLists.h"

#include "core/Text.h"
#include "db/Fb.h"

namespace orvina {

// Only the first four characters count. For example, "AB" gives 0x41 | (0x42 << 8) = 0x4241.
quint32 PackCode(const QString& code)
{
    quint32 packed = 0;
    const QByteArray bytes = code.left(4).toLatin1();
    for (int i = 0; i < bytes.size(); ++i)
        packed |= quint32(quint8(bytes[i])) << (8 * i);
    return packed;
}

QString UnpackCode(quint32 packed, int keyLen)
{
    QString code;
    // Stops at keyLen characters, at four, or at the first zero byte, whichever comes first. For
    // example, 0x4241 with keyLen 2 gives "AB".
    for (int i = 0; i < keyLen && i < 4; ++i) {
        const char c = char((packed >> (8 * i)) & 0xFF);
        if (c == 0)
            break;
        code.append(QLatin1Char(c));
    }
    return code;
}

void LoadCodeList(CodeList& list, const QString& statement, int width, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, statement);
    query.execute();
    while (query.next()) {
        const QString code = query.value(0).toString();
        // The code is not trimmed, so a padded or shorter code is skipped silently.
        if (code.size() == width)
            list.append({query.value(1).toString(), PackCode(code)});
    }
    // Commits only after every row is read; an exception from execute or next skips the commit.
    transaction.commit();
}

std::optional<CodeListKind> codeListOfTable(const QString& table)
{
    // Only these six tables have a list; any other table name, including the Okresy and ELDP part
    // tables, gives nullopt.
    static const QHash<QString, CodeListKind> kinds{
        {QStringLiteral("ci_staty_iso"), CodeListKind::Staty}, {QStringLiteral("ci_druhduch"), CodeListKind::DruhDuch},
        {QStringLiteral("ci_pohlavi"), CodeListKind::Pohlavi}, {QStringLiteral("ci_rodstav"), CodeListKind::RodStav},
        {QStringLiteral("ci_vydcinn"), CodeListKind::VydCinn}, {QStringLiteral("ci_eldp_typ"), CodeListKind::EldpTyp},
    };
    const auto found = kinds.find(table);
    return found == kinds.end() ? std::nullopt : std::optional<CodeListKind>(*found);
}

CodeListDef codeListDef(CodeListKind kind)
{
    auto simple = [](const char* table, int width) {
        return CodeListDef{QStringLiteral("select id, popis from %1 order by id").arg(QLatin1String(table)), width};
    };
    switch (kind) {
    case CodeListKind::Staty:
        return {QStringLiteral("select alpha2, name_cz from ci_staty_iso order by name_cz"), 2};
    case CodeListKind::DruhDuch:
        return simple("ci_druhduch", 1);
    case CodeListKind::Okresy:
        return simple("ci_okresy", 3);
    case CodeListKind::Pohlavi:
        return simple("ci_pohlavi", 1);
    case CodeListKind::RodStav:
        return simple("ci_rodstav", 1);
    case CodeListKind::VydCinn:
        return simple("ci_vydcinn", 1);
    case CodeListKind::EldpTyp:
        return simple("ci_eldp_typ", 2);
    case CodeListKind::EldpKc1:
        return simple("ci_eldp_kc1", 1);
    case CodeListKind::EldpKc2:
        return simple("ci_eldp_kc2", 1);
    case CodeListKind::EldpKc3:
        return simple("ci_eldp_kc3", 1);
    case CodeListKind::EldpDd1:
        return simple("ci_eldp_dd1", 1);
    case CodeListKind::EldpDd2:
        return simple("ci_eldp_dd2", 1);
    }
    // A value outside the enum gets an empty statement with width 1.
    return {};
}

CodeListCache& CodeListCache::instance()
{
    static CodeListCache cache;
    return cache;
}

const CodeList& CodeListCache::list(CodeListKind kind, db::Attachment& database)
{
    const int key = int(kind);
    auto it = m_lists.find(key);
    if (it != m_lists.end())
        return *it;
    // The entry is created before the read, so if LoadCodeList raises, the partly filled list is
    // still found and returned by later calls without a new read.
    CodeList& list = m_lists[key];
    const CodeListDef def = codeListDef(kind);
    LoadCodeList(list, def.statement, def.width, database);
    return list;
}

void CodeListCache::clear()
{
    m_lists.clear();
}

namespace {
bool existsIn(const QString& statement, const QString& code, db::Attachment& database)
{
    // A blank code passes without touching the database.
    if (kvTrim(code).isEmpty())
        return true;
    try {
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, statement);
        query.setParam(QStringLiteral("id"), code);
        query.execute();
        const bool found = query.next();
        transaction.commit();
        return found;
    } catch (const std::exception&) {
        // Any database error counts as "not found".
        return false;
    }
}
} // namespace

bool IsValidKodCinnosti(const QString& code, db::Attachment& database)
{
    return existsIn(QStringLiteral("select id from ci_eldp_kc where id = :id"), code, database);
}

bool IsValidDruhDoby(const QString& code, db::Attachment& database)
{
    return existsIn(QStringLiteral("select id from ci_eldp_dd where id = :id"), code, database);
}

bool IsValidEldpTyp(const QString& code, db::Attachment& database)
{
    return existsIn(QStringLiteral("select id from ci_eldp_typ where id = :id"), code, database);
}

QString FitCode(const QString& code, int length)
{
    // Examples: ("AB", 3) gives "AB ", and ("ABCD", 3) gives "ABC".
    return code.left(length).leftJustified(length, QLatin1Char(' '));
}

} // namespace orvina
