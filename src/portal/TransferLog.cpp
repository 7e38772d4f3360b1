/*
 * Writes a per-session transfer log into a folder: each message goes into a numbered owner-only
 * XML file, and socket events are buffered as lines until saveSocketLog. SecretMask blanks Value
 * elements and every added secret before anything is written. begin runs first in each session; it
 * resets the numbering and the buffer and deletes files left from earlier. When logging is
 * disabled, nothing is written, but message numbers still advance.
 */
#include "portal/TransferLog.h"

#include "core/Clock.h"
#include "core/CodePage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace orvina::portal {

namespace {

QString xmlEscaped(const QString& text)
{
    return text.toHtmlEscaped().replace(QStringLiteral("&#39;"), QStringLiteral("&apos;"));
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

void SecretMask::add(const QString& secret)
{
    if (secret.isEmpty())
        return;
    // Both the raw and the XML-escaped form are kept, so a secret is also found where it was
    // written escaped; empty and duplicate forms are not added.
    for (const QString& form : {secret, xmlEscaped(secret)}) {
        if (!m_secrets.contains(form))
            m_secrets.append(form);
    }
}

QString SecretMask::apply(const QString& text) const
{
    // Blanks the text between any Value start tag, with or without a namespace prefix, and the
    // next tag, before the literal secrets are replaced.
    static const QRegularExpression value(QStringLiteral(R"((<(?:[\w.-]+:)?Value>)[^<]*(</))"));
    QString masked = text;
    masked.replace(value, QStringLiteral("\\1") + QLatin1String(kMask) + QStringLiteral("\\2"));
    for (const QString& secret : m_secrets)
        masked.replace(secret, QLatin1String(kMask));
    return masked;
}

QByteArray SecretMask::apply(const QByteArray& bytes) const
{
    static const QRegularExpression value(QStringLiteral(R"((<(?:[\w.-]+:)?Value>)[^<]*(</))"));
    // Latin-1 keeps every byte as it is, so masking works on either code page.
    QString text = QString::fromLatin1(bytes);
    text.replace(value, QStringLiteral("\\1") + QLatin1String(kMask) + QStringLiteral("\\2"));
    for (const QString& secret : m_secrets) {
        // Each secret is searched for as its UTF-8 bytes and, when it fits the code page, also as
        // Windows-1250 bytes.
        text.replace(QString::fromLatin1(secret.toUtf8()), QLatin1String(kMask));
        if (fitsWin1250(secret))
            text.replace(QString::fromLatin1(toWin1250(secret)), QLatin1String(kMask));
    }
    return text.toLatin1();
}

TransferLog::TransferLog(const QString& folder, bool enabled, const SecretMask& mask)
    : m_folder(folder), m_enabled(enabled), m_mask(mask)
{
}

void TransferLog::begin()
{
    m_counter = 0;
    m_socket.clear();
    if (!m_enabled)
        return;
    QDir dir(m_folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return;
    // The folder gets owner read, write and execute rights, so its files can be listed and opened.
    QFile::setPermissions(m_folder, kOwnerOnly | QFileDevice::ExeOwner);
    // Removes numbered message files and socket.log left by an earlier session.
    const QStringList stale = dir.entryList(
        {QStringLiteral("????.out.xml"), QStringLiteral("????.in.xml"), QStringLiteral("socket.log")}, QDir::Files);
    for (const QString& name : stale)
        dir.remove(name);
}

void TransferLog::writeMessage(const QByteArray& bytes, bool outgoing)
{
    // Uses a four-digit zero-padded counter, giving for example 0000.out.xml and then 0001.in.xml;
    // the counter advances even when logging is off.
    const QString name = QStringLiteral("%1%2")
                             .arg(m_counter++, 4, 10, QLatin1Char('0'))
                             .arg(outgoing ? QStringLiteral(".out.xml") : QStringLiteral(".in.xml"));
    if (m_enabled)
        writeFile(name, m_mask.apply(bytes));
}

void TransferLog::event(const QString& name, const QString& value)
{
    if (!m_enabled)
        return;
    // Writes the time, the name padded to 15 columns, and the masked value; trimming means an
    // empty value leaves no trailing spaces.
    m_socket.append(QStringLiteral("%1 %2 %3")
                        .arg(Clock::now().toString(QStringLiteral("hh:mm:ss")), name.leftJustified(15))
                        .arg(m_mask.apply(value))
                        .trimmed());
}

void TransferLog::block(const QString& name, const QStringList& lines)
{
    if (!m_enabled)
        return;
    event(QLatin1Char('[') + name + QLatin1Char(']'), QString());
    for (const QString& line : lines)
        m_socket.append(QString(10, QLatin1Char(' ')) + m_mask.apply(line));
}

void TransferLog::saveSocketLog()
{
    if (m_enabled)
        writeFile(QStringLiteral("socket.log"), m_socket.join(QLatin1Char('\n')).toUtf8() + '\n');
    // The buffer is cleared whether or not it was written.
    m_socket.clear();
}

void TransferLog::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(QDir(m_folder).filePath(name));
    // Created owner-only, and narrowed in case it existed; a failure skips the file silently.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnly))
        return;
    file.setPermissions(kOwnerOnly);
    file.write(bytes);
}

} // namespace orvina::portal
