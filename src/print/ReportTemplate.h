#pragma once
// A report layout: an HTML page with mustache tags, filled from the report's variables and rows.
#include "print/ReportVariables.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace orvina::print {

// The rows of a report's dataset, each a map from column name (lower case) to a text or number.
using ReportRows = QList<QVariantMap>;

// Makes a value safe inside the HTML of a layout: markup characters become entities, line breaks
// become <br/>; nothing is dropped.
QString escapeHtml(const QString& text);

// The text of a partial layout ("{{> name}}"), shared by several reports; raises when missing.
using PartialLoader = std::function<QString(const QString& name)>;

// Renders `layout` (named `name` for error messages) with the variables at the top level and the
// rows as the section "rows" (each row also sees its number as "row_no"). Raises on a broken layout.
QString renderLayout(const QString& name, const QString& layout, const ReportVariables& variables,
                     const ReportRows& rows = {}, const PartialLoader& partials = {});

} // namespace orvina::print
