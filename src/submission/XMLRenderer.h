#pragma once
#include "core/DateTimeFormat.h"
#include "submission/XmlTextWriter.h"

#include <QDate>
#include <QString>

namespace orvina {

// Base of the builders of the agency's documents. The documents write dates as "yyyy-mm-dd" whatever
// the regional settings say, so every builder carries format settings of its own.
class TXMLRenderer {
public:
    TXMLRenderer();
    virtual ~TXMLRenderer();
    TXMLRenderer(const TXMLRenderer&) = delete;
    TXMLRenderer& operator=(const TXMLRenderer&) = delete;

    // Writes this builder's element, with the elements of its child builders.
    virtual void Render(XmlTextWriter& out) = 0;

    // The element of this builder serialised on its own: no XML declaration, no namespace.
    QString RenderText();

    const FormatSettings& formatSettings() const { return m_format; }

    // Value formats shared by both documents.
    QString DateText(const QDate& date) const;
    static QString IntText(qint64 value);
    // General format, at most 15 significant digits, "." always: the same data give the same
    // document on every machine.
    static QString FloatText(double value);

protected:
    // Always written, even when empty.
    static void Attr(XmlTextWriter& out, const char* name, const QString& value);
    void DateAttr(XmlTextWriter& out, const char* name, const QDate& date) const;
    // Optional: written only when set (a non-empty text, a positive number, a valid date).
    static void OptAttr(XmlTextWriter& out, const char* name, const QString& value);
    static void OptIntAttr(XmlTextWriter& out, const char* name, qint64 value);
    static void OptFloatAttr(XmlTextWriter& out, const char* name, double value);
    void OptDateAttr(XmlTextWriter& out, const char* name, const QDate& date) const;

private:
    FormatSettings m_format;
};

} // namespace orvina
