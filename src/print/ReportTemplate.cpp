/*
 * Renders report layouts with the kainjow mustache library. The layout, its partials, the
 * variables and the rows are all converted to UTF-8 std::string and put into one mustache data
 * object, and the rendered result is converted back. Every escaped interpolation passes through
 * escapeHtml via the custom escape, and valueText formats dates and times. Partials are found by
 * scanning for {{> name}} tags, loaded through the caller's PartialLoader, and set in the context
 * under their names.
 */
#include "print/ReportTemplate.h"

#include "print/Texts.h"

#include <QHash>
#include <QRegularExpression>
#include <kainjow/mustache.hpp>
#include <stdexcept>

namespace orvina::print {

namespace mustache = kainjow::mustache;

namespace {

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

std::string valueText(const QVariant& value)
{
    // A null value prints as nothing; dates and times are printed with the day and month without
    // leading zeros.
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return utf8(value.toDate().toString(QStringLiteral("d.M.yyyy")));
    if (value.typeId() == QMetaType::QDateTime)
        return utf8(value.toDateTime().toString(QStringLiteral("d.M.yyyy H:mm")));
    return utf8(value.toString());
}

// The partials a layout names, with those they name in turn.
QHash<QString, QString> collectPartials(const QString& layout, const PartialLoader& load)
{
    // The name is captured with the spaces around it removed, and the lazy match stops at the
    // first closing brace.
    static const QRegularExpression tag(QStringLiteral("\\{\\{>\\s*([^}]+?)\\s*\\}\\}"));
    QHash<QString, QString> found;
    QStringList pending{layout};
    // The scan is breadth-first over the layout and every loaded partial; the found check loads
    // each name only once, so a partial that names itself or a cycle ends.
    while (!pending.isEmpty()) {
        const QString text = pending.takeFirst();
        for (const auto& match : tag.globalMatch(text)) {
            const QString name = match.captured(1);
            if (found.contains(name))
                continue;
            // When a layout uses a partial but no loader was given, the exception carries only the
            // partial's name.
            if (!load)
                throw std::runtime_error(name.toStdString());
            const QString partial = load(name);
            found.insert(name, partial);
            pending.append(partial);
        }
    }
    return found;
}

} // namespace

QString escapeHtml(const QString& text)
{
    QString result;
    result.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '&':
            result += QStringLiteral("&amp;");
            break;
        case '<':
            result += QStringLiteral("&lt;");
            break;
        case '>':
            result += QStringLiteral("&gt;");
            break;
        case '"':
            result += QStringLiteral("&quot;");
            break;
        case '\'':
            result += QStringLiteral("&#39;");
            break;
        // CR LF and a lone CR each become a single <br/>, so "a\r\nb" gives "a<br/>b" rather than
        // two breaks.
        case '\r':
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            result += QStringLiteral("<br/>");
            break;
        case '\n':
            result += QStringLiteral("<br/>");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString renderLayout(const QString& name, const QString& layout, const ReportVariables& variables,
                     const ReportRows& rows, const PartialLoader& partials)
{
    mustache::mustache tmpl(utf8(layout));
    // A layout that fails to parse raises kTemplateError with the layout's name and the library's
    // message.
    if (!tmpl.is_valid())
        throw std::runtime_error(
            texts::kTemplateError.arg(name, QString::fromStdString(tmpl.error_message())).toStdString());
    // The custom escape applies only to escaped tags such as {{name}}; triple-brace tags insert
    // the text unchanged.
    tmpl.set_custom_escape([](const std::string& text) {
        return utf8(escapeHtml(QString::fromUtf8(text.data(), qsizetype(text.size()))));
    });

    mustache::data context{mustache::data::type::object};
    const QHash<QString, QString> partialTexts = collectPartials(layout, partials);
    // Partials are set first and variables after, so a variable sharing a partial's name replaces
    // it in the context.
    for (auto it = partialTexts.begin(); it != partialTexts.end(); ++it)
        context.set(utf8(it.key()), utf8(it.value()));
    for (const auto& [variable, value] : variables.entries())
        context.set(utf8(variable), valueText(value));
    mustache::data list{mustache::data::type::list};
    int number = 0;
    for (const QVariantMap& row : rows) {
        mustache::data item{mustache::data::type::object};
        for (auto it = row.begin(); it != row.end(); ++it)
            item.set(utf8(it.key()), valueText(it.value()));
        // row_no counts from 1 and is set after the row's columns, so it overrides a column that
        // is itself named row_no.
        item.set("row_no", std::to_string(++number));
        list.push_back(item);
    }
    // rows and row_count are set last, so they override any variables with those names.
    context.set("rows", list);
    context.set("row_count", std::to_string(rows.size()));

    const std::string html = tmpl.render(context);
    // Rendering can fail even after a valid parse, so validity is checked again before the HTML is
    // returned.
    if (!tmpl.is_valid())
        throw std::runtime_error(
            texts::kTemplateError.arg(name, QString::fromStdString(tmpl.error_message())).toStdString());
    return QString::fromStdString(html);
}

} // namespace orvina::print
