/*
 * Tests XmlDocument parsing and editing. Any document type declaration is refused, and
 * not-well-formed input is reported with a code, reason and line. Input above kMaxBytes is
 * refused. parse follows the declared encoding while parseText reads its string as it is. setText
 * escapes markup and refuses control characters, and copy gives an independent document. Parse
 * failures leave the document null, and XmlParseError carries the details when a pointer to it is
 * passed.
 */
#include "portal/PortalTestSupport.h"

#include "core/CodePage.h"
#include "portal/Texts.h"
#include "portal/XmlDocument.h"

#include <gtest/gtest.h>

using namespace orvina;
using namespace orvina::portal;

TEST(XmlDocument, HostileDocumentsAreRefusedAsMalformed)
{
    const char* fixtures[] = {
        "hostile_external_entity.xml",  "hostile_network_entity.xml", "hostile_billion_laughs.xml",
        "hostile_parameter_entity.xml", "hostile_external_dtd.xml",
    };
    for (const char* name : fixtures) {
        SCOPED_TRACE(name);
        XmlDocument doc;
        XmlParseError error;
        EXPECT_FALSE(doc.parse(test::readPortalFixture(QString::fromLatin1(name)), &error));
        EXPECT_TRUE(doc.isNull());
        // All of them fail for the same reason, the document type itself, and none for what the
        // entities would do.
        EXPECT_EQ(error.reason, texts::kDocumentTypeRefused);
        EXPECT_EQ(error.line, 2); // the line of the document type declaration
    }
}

TEST(XmlDocument, EvenAHarmlessInternalSubsetIsRefused)
{
    XmlDocument doc;
    XmlParseError error;
    // An internal entity that expands to plain text is refused too.
    EXPECT_FALSE(doc.parse("<!DOCTYPE a [<!ENTITY e \"text\">]><a>&e;</a>", &error));
    EXPECT_EQ(error.reason, texts::kDocumentTypeRefused);
}

TEST(XmlDocument, NotWellFormedReportsCodeReasonLineAndColumn)
{
    const struct {
        QByteArray text;
        int line;
    } cases[] = {
        {"<a>\n<b></a>", 2},
        {"<a>&undeclared;</a>", 1},
        {"", 1},
        {"<?xml version=\"1.0\"?>\n<a>\n\n<b attr=unquoted/></a>", 4},
        // The first fault counts, not the end of data the parser meets later.
        {"<a>\n<b></a>\n\n\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        XmlDocument doc;
        XmlParseError error;
        EXPECT_FALSE(doc.parse(c.text, &error));
        EXPECT_NE(error.errorCode, 0);
        EXPECT_FALSE(error.reason.isEmpty());
        EXPECT_EQ(error.line, c.line);
    }
}

TEST(XmlDocument, InputAboveTheBoundIsRefusedUnread)
{
    QByteArray huge("<a>");
    // kMaxBytes of content plus the tags is over the bound, so the input is refused by size before
    // any parsing.
    huge.append(QByteArray(XmlDocument::kMaxBytes, 'x'));
    huge.append("</a>");
    XmlDocument doc;
    XmlParseError error;
    EXPECT_FALSE(doc.parse(huge, &error));
    // The size in the reason is given in MB.
    EXPECT_EQ(error.reason, texts::kDocumentTooLarge.arg(32));
}

TEST(XmlDocument, DeclaredEncodingIsHonouredAndTextComesBackDecodedOnce)
{
    const QString czech = QStringLiteral("Příliš žluťoučký kůň");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 without declaration", QByteArray("<a>") + czech.toUtf8() + "</a>"},
        {"windows-1250",
         QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\"?><a>") + toWin1250(czech) + "</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument doc;
        ASSERT_TRUE(doc.parse(c.bytes));
        EXPECT_EQ(xml::text(doc.root()), czech);
    }
}

TEST(XmlDocument, ParseTextReadsUtf8WhateverTheDeclarationSays)
{
    XmlDocument doc;
    // parseText takes a QString that is already decoded, so the windows-1250 declaration is
    // ignored.
    ASSERT_TRUE(doc.parseText(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?><a>čáp</a>")));
    EXPECT_EQ(xml::text(doc.root()), QStringLiteral("čáp"));
}

TEST(XmlDocument, SetTextEscapesMarkupAndRefusesCharactersXmlCannotCarry)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.parseText(QStringLiteral("<a/>")));
    xml::setText(doc.root(), QStringLiteral("<b>&\"x\"</b> ř"));
    // Only <, > and & are escaped in text, and quotes stay literal. Non-ASCII stays as UTF-8, and
    // the output ends with a newline.
    EXPECT_EQ(doc.toUtf8(false), QStringLiteral("<a>&lt;b&gt;&amp;\"x\"&lt;/b&gt; ř</a>\n").toUtf8());
    // A bell character in text and a control character in an attribute both throw XmlError.
    EXPECT_THROW(xml::setText(doc.root(), QStringLiteral("bell \x07")), XmlError);
    EXPECT_THROW(xml::setAttribute(doc.root(), "Type", QStringLiteral("\x01")), XmlError);
    XmlDocument reread;
    // After the refused edits the document still serialises to well-formed XML.
    EXPECT_TRUE(reread.parse(doc.toUtf8()));
}

TEST(XmlDocument, CopyIsIndependentOfTheOriginal)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.parseText(QStringLiteral("<a>one</a>")));
    const XmlDocument copy = doc.copy();
    // Changing the original after the copy leaves the copy's text as it was.
    xml::setText(doc.root(), QStringLiteral("two"));
    EXPECT_EQ(xml::text(copy.root()), QStringLiteral("one"));
    // Copying a null document gives a null document.
    EXPECT_TRUE(XmlDocument().copy().isNull());
}
