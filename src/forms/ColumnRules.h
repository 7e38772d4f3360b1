#pragma once
// What a value typed for a column must be: the rules of the field that owns the column in its window
// (the organisation, file and person editors, the forms' field tables), and the column's own type and
// size from the database catalogue for the columns no window edits. A window's field cannot take a
// value these refuse; a batch value is checked the same way before anything is stored.
#include "records/Firma.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace orvina {

enum class ValueProblem {
    TooLong,       // more characters than the field or the column holds (limit)
    NotDigits,     // only digits (at most limit of them)
    NotNumber,     // a whole number of at most limit digits, not negative
    NotDecimal,    // a number with at most two decimals, not negative, at most limit characters
    NotDate,       // yyyy-mm-dd or d.m.yyyy
    NotDayMonth,   // d.m. in the file's year (limit: the year)
    NotMark,       // 0 or 1
    NotChoice,     // one of `allowed`
    NotInCodeList, // a code of the code list `allowed`
    BadCharacters, // only the characters of `allowed`
};

struct ValueError {
    QString column;
    QString field; // the window's name of the field; empty when no window edits the column
    ValueProblem problem = ValueProblem::TooLong;
    int limit = 0;
    QString allowed;
};

// The rules of one table as a window edits it.
class ColumnRules {
public:
    // "firmy" (the organisation editor), "soubory" (the file editor), or the person table of an
    // agenda (the person editor and the agenda's form); raises on database errors.
    static ColumnRules organisation(db::Attachment& database = appDatabase());
    static ColumnRules file(db::Attachment& database = appDatabase());
    static ColumnRules persons(int agenda, db::Attachment& database = appDatabase());

    // Checks a typed value of a column (lower-case name); `year` is the file's year for day-and-month
    // columns. An empty text stores nothing and passes. On success *stored gets the value as the
    // column takes it (dates as dates, numbers as numbers, texts as typed).
    std::optional<ValueError> check(const QString& column, const QString& text, int year, QVariant* stored) const;

    enum class Kind { Text, Digits, Number, Decimal, Date, DayMonth, Mark, Choice, Code, Characters };
    struct Rule {
        Kind kind = Kind::Text;
        int maxLength = 0; // 0: the column's size
        QString allowed;   // Choice: the values, "," between; Code: the code-list table; Characters: the set
        QString field;     // the window's name of the field
        int tag = 0;       // the box of a form, whose name its mandatory table keeps
    };

private:
    struct Shape {
        Kind kind = Kind::Text;
        int length = 0; // characters of a text column
    };
    ColumnRules(const QString& table, const QString& formTable, db::Attachment& database);
    void loadShapes();
    QString fieldName(const Rule& rule) const;
    bool inCodeList(const QString& table, const QString& code) const;

    QString m_table;
    QString m_formTable; // "k_eldp", "k_prodhl": the box names of the form's fields
    db::Attachment& m_database;
    QHash<QString, Rule> m_rules;
    QHash<QString, Shape> m_shapes;
};

} // namespace orvina
