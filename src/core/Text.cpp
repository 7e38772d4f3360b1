/*
 * Small text helpers: trimming of codes below 33, conversion of line ends to "\n", and choice of a
 * Czech plural form by count.
 */
#include "core/Text.h"

namespace orvina {

QString kvTrim(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() < 33)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() < 33)
        --end;
    return text.mid(begin, end - begin);
}

QString displayText(const QString& text)
{
    QString result = text;
    // "\r\n" is replaced first; otherwise each pair would become two line breaks.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

QString czechPlural(qint64 count, const QString& one, const QString& few, const QString& many)
{
    if (count == 1)
        return one;
    // Zero, negative counts and 5 or more all take the many form.
    if (count >= 2 && count <= 4)
        return few;
    return many;
}

} // namespace orvina
