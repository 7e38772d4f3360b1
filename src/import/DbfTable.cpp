#include "import/DbfTable.h"

#include <QFile>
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

} // namespace

DbfError::DbfError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text)
{
}

DbfTable::DbfTable(const QString& path)
{
    if (!QFile::exists(path))
        throw DbfError(QStringLiteral("Soubor nelze otevřít."));
    SAHooks h = hooks();
    DBFHandle dbf = DBFOpenLL(QFile::encodeName(path).constData(), "rb", &h);
    m_handle = dbf;
    // The library's own words are English and technical ("fread(299) failed ..."): the user gets ours.
    if (!dbf)
        throw DbfError(QStringLiteral("Soubor není tabulka dBASE."));
    m_recordCount = DBFGetRecordCount(dbf);
    const int count = DBFGetFieldCount(dbf);
    for (int i = 0; i < count; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        DBFGetFieldInfo(dbf, i, name, nullptr, nullptr);
        m_fields.insert(QString::fromLatin1(name).trimmed().toUpper(), i);
    }
    m_decoder = QStringDecoder(codePageOf(languageDriver()));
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
    return QString(m_decoder.decode(QByteArrayView(value))).trimmed();
}

} // namespace orvina
