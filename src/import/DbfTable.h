#pragma once
// A dBASE table opened read-only through shapelib: fields by name in any case, text decoded by the
// table's language driver.
#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <stdexcept>

namespace orvina {

class DbfError : public std::runtime_error {
public:
    explicit DbfError(const QString& text);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

class DbfTable {
public:
    // Raises DbfError when the file cannot be opened or is not a dBASE table. `codePage` overrides
    // the table's mark when it is wrong (empty: the mark's code page).
    explicit DbfTable(const QString& path, const QString& codePage = QString());
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    int recordCount() const { return m_recordCount; }
    int languageDriver() const;
    // The code page of a language driver byte: the DOS Latin-2 drivers give "IBM852", 0xC8 gives
    // "windows-1250", the Windows ANSI drivers "windows-1252"; anything else the DOS Latin-2 of the
    // old payroll programs.
    static const char* codePageOf(int languageDriver);
    // Whether a code page of that name can be chosen for a table: one byte per character, known to
    // the text codecs.
    static bool IsCodePage(const QString& name);
    QString codePage() const { return m_codePage; }

    int fieldCount() const;
    // -1 when the table has no such field.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // The field's dBASE type letter ('C', 'N', 'F', 'D', 'L' ...).
    char fieldType(int field) const;

    bool isDeleted(int record) const;
    // The field's text without leading and trailing blanks; a date field gives "yyyyMMdd".
    // Raises DbfError when the record cannot be read (a truncated table).
    QString text(int record, int field) const;

private:
    void* m_handle = nullptr; // shapelib's DBFHandle, kept out of this header
    int m_recordCount = 0;
    QHash<QString, int> m_fields; // upper-case name -> index
    QString m_codePage;
    std::array<char16_t, 256> m_chars{}; // the code page by byte
};

} // namespace orvina
