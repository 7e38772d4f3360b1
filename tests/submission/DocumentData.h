/*
 * Builds the column maps for one organisation row and one fully filled pension record, which
 * several tests insert to produce the same golden document. Each map is a plain name-to-value
 * QVariantMap: cols makes one from a literal list, merged lays one map over another, and months
 * adds the month flags of a period line. fullEldp starts from the fixed columns and then merges
 * the month flags of its three period lines in turn.
 */
#pragma once
// The organisation and the pension person of the golden document "reldp_complete.xml", shared by the
// document builder's tests and the headless program's test that writes the same document.
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <initializer_list>

namespace orvina::test::documents {

// Column names are Latin-1 literals. A repeated name keeps its last value, because
// QVariantMap::insert replaces the earlier one.
inline QVariantMap cols(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    QVariantMap map;
    for (const auto& [name, value] : values)
        map.insert(QString::fromLatin1(name), value);
    return map;
}

// base is taken by value, so the caller's map is left untouched. On a key present in both maps,
// the override wins.
inline QVariantMap merged(QVariantMap base, const QVariantMap& overrides)
{
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Months of a period line marked with 1 (or another value when given).
inline QVariantMap months(int line, std::initializer_list<int> marked, int value = 1)
{
    QVariantMap map;
    for (int month : marked)
        map.insert(QStringLiteral("x%1m%2").arg(line).arg(month, 2, 10, QLatin1Char('0')), value);
    return map;
}

// Being inline, this is one map shared by every test file that includes the header. The
// organisation name holds the characters &, < and >.
inline const QVariantMap kFullFirma = cols({{"nazev", QStringLiteral("Kovo")},
                                            {"nazevorg", QStringLiteral("Kovo & syn <Hradec>, s.r.o.")},
                                            {"ulice", QStringLiteral("Průmyslová")},
                                            {"cislo", QStringLiteral("1520/5")},
                                            {"obec", QStringLiteral("Hradec Králové")},
                                            {"psc", QStringLiteral("500 02")},
                                            {"ico", QStringLiteral("12345678")},
                                            {"vs", QStringLiteral("1234567890")},
                                            {"vs_jes", QStringLiteral("5555")},
                                            {"stat", QStringLiteral("CZ")},
                                            {"statico", QStringLiteral("CZ")},
                                            {"okres", QStringLiteral("661")}});

inline QVariantMap fullEldp()
{
    // Some values carry leading or trailing spaces, and the period dates are written both with and
    // without leading zeros ("1.1." and "01.05."). The golden document is built from exactly these
    // inputs.
    QVariantMap row = cols({{"rodcis", QStringLiteral(" 801011234")},
                            {"prijmeni", QStringLiteral(" Dvořáková ")},
                            {"jmeno", QStringLiteral("Marie ")},
                            {"titul", QStringLiteral("Ing.")},
                            {"ulice", QStringLiteral("Na Příkopě")},
                            {"cp", QStringLiteral("12/3")},
                            {"obec", QStringLiteral("Praha")},
                            {"psc", QStringLiteral("11000")},
                            {"rodprijm", QStringLiteral("Svobodová")},
                            {"mistonar", QStringLiteral("Brno")},
                            {"datumnar", QDate(1980, 1, 1)},
                            {"typeldp", QStringLiteral("02")},
                            {"opravazedne", QDate(2026, 2, 10)},
                            {"vcinod", QDate(2015, 4, 1)},
                            {"datumvyhot", QDate(2027, 1, 31)},
                            {"x1kod", QStringLiteral("1")},
                            {"x1od", QStringLiteral("1.1.")},
                            {"x1do", QStringLiteral("30.4.")},
                            {"x1dny", 120},
                            {"x1vdoby", 5},
                            {"x1vymzak", 120000},
                            {"x1dobyod", 3},
                            {"x2kod", QStringLiteral("P")},
                            {"x2od", QStringLiteral("01.05.")},
                            {"x2do", QStringLiteral("31.08.")},
                            {"x2dny", 123},
                            {"x2vymzak", 98500},
                            {"x3kod", QStringLiteral("D1")},
                            {"x3od", QStringLiteral("1.9.")},
                            {"x3do", QStringLiteral("31.12.")},
                            {"x3dny", 122},
                            {"x3vymzak", 150000},
                            {"x3vdoby", 7},
                            {"x3dobyod", 10},
                            {"vyn1druh", QStringLiteral("N")},
                            {"vyn1od", QStringLiteral("10.2.")},
                            {"vyn1do", QStringLiteral("20.2.")},
                            {"vyn2druh", QStringLiteral("PM")},
                            {"vyn2od", QStringLiteral("1.6.")},
                            {"vyn2do", QStringLiteral("30.6.")}});
    row = merged(row, months(1, {1, 2, 3, 4}));
    row = merged(row, months(2, {5, 6, 7, 8, 13}));
    row = merged(row, months(3, {9, 10, 11, 12}));
    return merged(row, months(3, {13}, 2));
}

} // namespace orvina::test::documents
