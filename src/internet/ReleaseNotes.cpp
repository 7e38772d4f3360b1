#include "internet/ReleaseNotes.h"

#include "core/CodePage.h"
#include "core/Zlib.h"
#include "db/ZipArchive.h"

#include <QStringDecoder>
#include <QUrl>

namespace orvina::internet {

namespace {

// Tries UTF-8 first, then windows-1250, and finally Latin-1, which accepts any byte, so some text
// always comes back.
QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    try {
        return fromWin1250(bytes);
    } catch (const CodePageError&) {
        return QString::fromLatin1(bytes);
    }
}

} // namespace

QString rtfToText(const QByteArray& rtf)
{
    // Groups started by these control words are dropped along with their content.
    static const QList<QByteArray> skipped = {
        "fonttbl",  "colortbl",  "stylesheet",        "info",      "pict",      "object",       "header",
        "footer",   "listtable", "listoverridetable", "themedata", "datastore", "latentstyles", "generator",
        "xmlnstbl", "rsidtbl"};
    // Plain characters and "\'hh" bytes collect here until flush decodes them as one run.
    QByteArray out; // windows-1250 bytes
    // One flag per open group: a new group inherits its parent's flag, so anything inside a
    // skipped group stays skipped. The bottom entry is never removed, so a stray "}" cannot empty
    // the stack.
    QList<bool> skipStack{false};
    qsizetype i = 0;
    int unicodeSkip = 0;
    QString result;
    auto flush = [&] {
        if (!out.isEmpty()) {
            result += decodeText(out);
            out.clear();
        }
    };
    while (i < rtf.size()) {
        const char c = rtf.at(i);
        if (c == '{') {
            skipStack.append(skipStack.last());
            ++i;
        } else if (c == '}') {
            if (skipStack.size() > 1)
                skipStack.removeLast();
            ++i;
        } else if (c == '\\') {
            ++i;
            if (i >= rtf.size())
                break;
            const char next = rtf.at(i);
            if (next == '\'') {
                bool ok = false;
                // Example: "\'e8" gives the byte 0xE8; i += 3 steps over the quote and two digits
                // even when they are not hex.
                const char byte = char(rtf.mid(i + 1, 2).toInt(&ok, 16));
                if (ok && !skipStack.last()) {
                    if (unicodeSkip > 0)
                        --unicodeSkip;
                    else
                        out.append(byte);
                }
                i += 3;
            } else if (next == '*') {
                // "\*" marks an ignorable destination, so the rest of its group is skipped.
                skipStack.last() = true;
                ++i;
            } else if (!std::isalpha(static_cast<unsigned char>(next))) {
                if (!skipStack.last() && (next == '\\' || next == '{' || next == '}'))
                    out.append(next);
                ++i;
            } else {
                const qsizetype start = i;
                while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf.at(i))))
                    ++i;
                const QByteArray word = rtf.mid(start, i - start);
                const qsizetype numberStart = i;
                if (i < rtf.size() && (rtf.at(i) == '-' || std::isdigit(static_cast<unsigned char>(rtf.at(i)))))
                    ++i;
                while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf.at(i))))
                    ++i;
                const int number = rtf.mid(numberStart, i - numberStart).toInt();
                // One space after a control word is its delimiter, not text.
                if (i < rtf.size() && rtf.at(i) == ' ')
                    ++i;
                // The flag is set on the current group, so the rest of that group is dropped.
                if (skipped.contains(word))
                    skipStack.last() = true;
                if (skipStack.last())
                    continue;
                if (word == "par" || word == "line") {
                    out.append('\n');
                } else if (word == "tab") {
                    out.append('\t');
                } else if (word == "u") {
                    // Pending bytes are decoded first so the character lands after them in order.
                    flush();
                    result += QChar(char16_t(number < 0 ? number + 65536 : number));
                    unicodeSkip = 1;
                }
            }
        } else {
            // Raw CR and LF in RTF are not text; line breaks come only from "\par" and "\line".
            if (!skipStack.last() && c != '\r' && c != '\n') {
                if (unicodeSkip > 0)
                    --unicodeSkip;
                else
                    out.append(c);
            }
            ++i;
        }
    }
    flush();
    return result.trimmed();
}

ReleaseNotes decodeReleaseNotes(const QByteArray& bytes, const QString& url)
{
    // Lower-cased, so ".ZIP" and ".BZIP" are recognised too.
    const QString path = QUrl(url).path().toLower();
    QByteArray content = bytes;
    // Release notes are a few pages: what inflates to more than an answer may hold is not them.
    if (path.endsWith(QLatin1String(".bzip")))
        content = zlibDecompress(bytes, kMaxTextAnswer);
    else if (path.endsWith(QLatin1String(".zip")))
        content = db::readZipEntry(bytes, QStringLiteral(".rtf"), kMaxTextAnswer);
    ReleaseNotes notes;
    // An empty body, a failed decompression or a missing ".rtf" entry all give notes that are not
    // available.
    if (content.isEmpty())
        return notes;
    // Anything else containing "<" is taken as HTML.
    if (content.trimmed().startsWith("{\\rtf"))
        notes.text = rtfToText(content);
    else if (content.contains('<'))
        notes.html = decodeText(content);
    else
        notes.text = decodeText(content);
    return notes;
}

ReleaseNotes fetchReleaseNotes(const QString& url, const WebSettings& settings)
{
    if (url.isEmpty())
        return {};
    const WebAnswer answer = webGet(url, settings);
    // A failed fetch gives empty notes without an error for the caller.
    return answer.ok() ? decodeReleaseNotes(answer.body, url) : ReleaseNotes{};
}

} // namespace orvina::internet
