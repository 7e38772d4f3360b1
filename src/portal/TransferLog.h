#pragma once
// The files a conversation leaves in its log folder when logging is on: every message sent and
// received as the next numbered file ("0000.out.xml", "0001.in.xml" ...) and the socket log. Files are
// readable by the owner only, and no password reaches them.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvina::portal {

// Replaces secrets by asterisks in the forms they take in a log: as text, in UTF-8 and windows-1250
// bytes, escaped for XML, and as the content of a GovTalk "Value" element.
class SecretMask {
public:
    static constexpr char kMask[] = "********";

    void add(const QString& secret);
    QString apply(const QString& text) const;
    QByteArray apply(const QByteArray& bytes) const;

private:
    QStringList m_secrets;
};

class TransferLog {
public:
    TransferLog() = default;
    // Logs into the folder when enabled; nothing is written otherwise.
    TransferLog(const QString& folder, bool enabled, const SecretMask& mask);

    bool enabled() const { return m_enabled; }
    QString folder() const { return m_folder; }

    // Creates the folder (owner only), removes the files of an earlier conversation, restarts the count.
    void begin();
    // The next numbered file: "%.4d" + ".out.xml" or ".in.xml". A file that cannot be written is
    // skipped; the number is used all the same.
    void writeMessage(const QByteArray& bytes, bool outgoing);

    // "hh:nn:ss", the event padded to 15 characters, the value.
    void event(const QString& name, const QString& value);
    // "[name]" as an event, then every line indented by ten blanks.
    void block(const QString& name, const QStringList& lines);
    // Writes "socket.log" and empties the socket log.
    void saveSocketLog();
    const QStringList& socketLines() const { return m_socket; }

private:
    void writeFile(const QString& name, const QByteArray& bytes);

    QString m_folder;
    bool m_enabled = false;
    SecretMask m_mask;
    int m_counter = 0;
    QStringList m_socket;
};

} // namespace orvina::portal
