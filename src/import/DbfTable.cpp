#include "import/DbfTable.h"

#include "import/Texts.h"

#include <QFile>
#include <QStringDecoder>
#include <cstring>
#include <shapefil.h>

namespace orvina {

namespace {

// shapelib would print its messages on stderr; the failing call's result tells us enough.
void quietError(const char*)
{
}

SAHooks hooks()
{
    SAHooks result;
    SASetupDefaultHooks(&result);
    result.Error = quietError;
    return result;
}

DBFHandle handle(void* h)
{
    return static_cast<DBFHandle>(h);
}

// The characters of a code page by byte; none when the name is unknown or the page has characters
// of more than one byte (a lead byte alone decodes to the replacement character).
std::optional<std::array<char16_t, 256>> byteTable(const QString& name)
{
    QStringDecoder probe(name.toLatin1().constData());
    if (name.isEmpty() || !probe.isValid())
        return std::nullopt;
    std::array<char16_t, 256> table{};
    int replaced = 0;
    for (int byte = 0; byte < 256; ++byte) {
        QStringDecoder decoder(name.toLatin1().constData());
        const char c = char(byte);
        const QString decoded = decoder.decode(QByteArrayView(&c, 1));
        if (decoded.size() != 1 || (byte >= 0x20 && byte < 0x7F && decoded.at(0).unicode() != byte))
            return std::nullopt;
        if (decoded.at(0) == QChar::ReplacementCharacter)
            ++replaced;
        table[size_t(byte)] = decoded.at(0).unicode();
    }
    if (replaced > 8)
        return std::nullopt;
    return table;
}

} // namespace

DbfError::DbfError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text)
{
}

bool DbfTable::IsCodePage(const QString& name)
{
    return byteTable(name).has_value();
}

DbfTable::DbfTable(const QString& path, const QString& codePage)
{
    const QString page = codePage;
    if (!codePage.isEmpty() && !IsCodePage(codePage))
        throw DbfError(texts::import::kUnknownCodePage.arg(codePage));
    if (!QFile::exists(path))
        throw DbfError(QStringLiteral("Soubor nelze otevřít."));
    SAHooks h = hooks();
    DBFHandle dbf = DBFOpenLL(QFile::encodeName(path).constData(), "rb", &h);
    m_handle = dbf;
    if (!dbf) {
        // The library's own words are English and technical ("fread(299) failed ..."): the user gets ours.
        throw DbfError(QStringLiteral("Soubor není tabulka dBASE."));
    }
    m_recordCount = DBFGetRecordCount(dbf);
    const int count = DBFGetFieldCount(dbf);
    for (int i = 0; i < count; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        DBFGetFieldInfo(dbf, i, name, nullptr, nullptr);
        m_fields.insert(QString::fromLatin1(name).trimmed().toUpper(), i);
    }
    m_codePage = page.isEmpty() ? QString::fromLatin1(codePageOf(languageDriver())) : page;
    const auto table = byteTable(m_codePage);
    if (!table)
        throw DbfError(texts::import::kUnknownCodePage.arg(m_codePage));
    m_chars = *table;
}

DbfTable::~DbfTable()
{
    if (m_handle)
        DBFClose(handle(m_handle));
}

int DbfTable::languageDriver() const
{
    return handle(m_handle)->iLanguageDriver;
}

const char* DbfTable::codePageOf(int languageDriver)
{
    switch (languageDriver) {
    // 0x03 and 0x57 mean the workstation's ANSI code page, which for a Czech payroll office is
    // windows-1250; 0x58 and 0x59 name Western European tables.
    case 0xC8:
    case 0x03:
    case 0x57:
        return "windows-1250";
    case 0x58:
    case 0x59:
        return "windows-1252";
    default: // 0x1F, 0x22, 0x23, 0x40, 0x64, 0x87 and the unknown ones
        return "IBM852";
    }
}

int DbfTable::fieldCount() const
{
    return DBFGetFieldCount(handle(m_handle));
}

int DbfTable::fieldIndex(const QString& name) const
{
    return m_fields.value(name.toUpper(), -1);
}

char DbfTable::fieldType(int field) const
{
    return DBFGetNativeFieldType(handle(m_handle), field);
}

bool DbfTable::isDeleted(int record) const
{
    return DBFIsRecordDeleted(handle(m_handle), record) != 0;
}

QString DbfTable::text(int record, int field) const
{
    const char* value = DBFReadStringAttribute(handle(m_handle), record, field);
    if (!value)
        throw DbfError(QStringLiteral("Záznam %1 nelze přečíst: soubor je zkrácený nebo poškozený.").arg(record + 1));
    // Decoded by the code page's table, without the blanks around.
    const char* end = value + std::strlen(value);
    while (value < end && (*value == ' ' || *value == '\t' || *value == '\r' || *value == '\n'))
        ++value;
    while (end > value && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        --end;
    QString result(end - value, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    for (const char* p = value; p < end; ++p)
        *out++ = m_chars[static_cast<unsigned char>(*p)];
    return result;
}

} // namespace orvina
