#pragma once
#include <QString>

namespace orvina {

// The two agendas: 1 pension insurance (ELDP forms), 2 sickness insurance (registrations).
namespace Agenda {
inline constexpr int Pension = 1;
inline constexpr int Sickness = 2;

QString displayName(int agenda);  // "Důchodové pojištění", "Nemocenské pojištění", "?"
QString keyWord(int agenda);      // "Duch", "Nem"
QString documentCode(int agenda); // "ELDP", "PRIHL"
int fromKeyWord(const QString& keyWord);
// " p_eldp " / " p_prodhl "; any other agenda gives " !!!ERROR!!! " so that a statement built
// with it fails in the database instead of touching a wrong table.
QString personTable(int agenda);
// The person table as alias "p" joined to its file.
QString personTableJoined(int agenda);
} // namespace Agenda

} // namespace orvina
