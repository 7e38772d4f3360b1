#pragma once
// The release notes of a version: HTML shown as it is, RTF reduced to text; ".bzip" is a zlib stream
// and ".zip" an archive whose first "*.rtf" entry is taken.
#include "internet/WebFetch.h"

#include <QByteArray>
#include <QString>

namespace orvina::internet {

struct ReleaseNotes {
    QString html; // one of the two, or neither when there are no notes
    QString text;

    bool available() const { return !html.isEmpty() || !text.isEmpty(); }
};

// The notes from fetched bytes and the address's name; no network.
ReleaseNotes decodeReleaseNotes(const QByteArray& bytes, const QString& url);
ReleaseNotes fetchReleaseNotes(const QString& url, const WebSettings& settings);

// The text of an RTF document: groups of fonts, colours, styles, pictures and other destinations
// left out, "\par" and "\line" as line breaks, "\'hh" in windows-1250.
QString rtfToText(const QByteArray& rtf);

} // namespace orvina::internet
