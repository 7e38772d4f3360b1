#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace orvina {

namespace db {
class Attachment;
}

// The tree of settings nodes kept in the database: paths like "Settings\Internet\Proxy", one text
// value per node. Typed reads and writes become text reads and writes here; the storage is the
// subclass's.
class TDataCfgTree {
public:
    virtual ~TDataCfgTree() = default;

    bool trim = true;   // values are written without leading and trailing characters below 33
    bool quiet = true;  // no store error reaches the caller; reads give their defaults
    bool lines = false; // string lists as lines (else delimited text)

    virtual int NewNodeId() = 0;
    virtual QString StoreKind() const = 0;
    virtual void Flush() {}
    virtual int NodeId(const QString& path, bool create) = 0;
    virtual QString ReadTitle(const QString& path) = 0;
    virtual void WriteTitle(const QString& path, const QString& title) = 0;
    virtual void DeleteValue(const QString& path) = 0;
    virtual void DeleteNode(const QString& path) = 0;
    virtual QString ReadString(const QString& path, const QString& defaultValue) = 0;
    virtual void WriteString(const QString& path, const QString& value) = 0;
    virtual void WriteStream(const QString& path, const QByteArray& bytes) = 0;

    int ReadInteger(const QString& path, int defaultValue);
    qint64 ReadInt64(const QString& path, qint64 defaultValue);
    bool ReadBool(const QString& path, bool defaultValue);
    double ReadFloat(const QString& path, double defaultValue);
    QDateTime ReadDateTime(const QString& path, const QDateTime& defaultValue);
    // Replaces the list's content; returns the number of lines.
    int ReadStrings(const QString& path, QStringList& list);

    void WriteInteger(const QString& path, int value);
    void WriteInt64(const QString& path, qint64 value);
    void WriteBool(const QString& path, bool value);
    void WriteFloat(const QString& path, double value);
    void WriteDateTime(const QString& path, const QDateTime& value);
    void WriteStrings(const QString& path, const QStringList& list);

    QString joinList(const QStringList& list) const;
    QStringList splitList(const QString& text) const;

protected:
    // The stored text, or nothing when no value is stored.
    std::optional<QString> readRaw(const QString& path);
    QString prepareValue(const QString& value) const;
};

// The tree in the program's database, reached only through its stored procedures.
class TFIBCfgTree : public TDataCfgTree {
public:
    TFIBCfgTree() = default;
    void SetDatabase(db::Attachment* attachment);
    bool isConnected() const;

    int NewNodeId() override;
    QString StoreKind() const override { return QStringLiteral("FDB"); }
    int NodeId(const QString& path, bool create) override;
    QString ReadTitle(const QString& path) override;
    void WriteTitle(const QString& path, const QString& title) override;
    void DeleteValue(const QString& path) override;
    void DeleteNode(const QString& path) override;
    QString ReadString(const QString& path, const QString& defaultValue) override;
    void WriteString(const QString& path, const QString& value) override;
    void WriteStream(const QString& path, const QByteArray& bytes) override;

private:
    enum class Access { Read, Write };
    // Runs "execute procedure"; the first output, or an invalid QVariant when there is none, the
    // database is closed (quiet) or the call failed (quiet).
    QVariant call(const QString& procedure, const QVariantList& inputs, Access access);
    QString preparedText(const QString& procedure);

    db::Attachment* m_attachment = nullptr;
    QHash<QString, QString> m_prepared;
};

// A group of name=value entries kept as the value of one node: read once, written back once.
class TDataCfg {
public:
    TDataCfg(TDataCfgTree& tree, const QString& path);
    ~TDataCfg();
    TDataCfg(const TDataCfg&) = delete;
    TDataCfg& operator=(const TDataCfg&) = delete;

    void SetPath(const QString& path); // flushes, then loads the new path
    void Flush();                      // writes back when modified
    bool isModified() const { return m_modified; }
    const QStringList& entries() const { return m_entries; }

    bool has(const QString& name) const;
    QString ReadString(const QString& name, const QString& defaultValue = {}) const;
    bool ReadBool(const QString& name, bool defaultValue = false) const;
    int ReadInteger(const QString& name, int defaultValue = 0) const;
    double ReadFloat(const QString& name, double defaultValue = 0) const;
    QDateTime ReadDate(const QString& name, const QDateTime& defaultValue = {}) const;

    void WriteString(const QString& name, const QString& value);
    void WriteBool(const QString& name, bool value);
    void WriteInteger(const QString& name, int value);
    void WriteFloat(const QString& name, double value);
    void WriteDate(const QString& name, const QDateTime& value);

private:
    std::optional<QString> raw(const QString& name) const;
    void set(const QString& name, const QString& value);

    TDataCfgTree& m_tree;
    QString m_path;
    QStringList m_entries;
    bool m_modified = false;
};

} // namespace orvina
