#pragma once
#include <QString>

class QSettings;

namespace orvina {

// Identity of the product: its key names the settings and the data folder, its title is shown.
class TKelvora {
public:
    static TKelvora& instance();

    const QString& productKey() const { return m_productKey; }
    const QString& title() const { return m_title; }
    void setProductKey(const QString& key); // the title follows: key + " 2007"

    QString registryPath() const { return QStringLiteral("Software\\Kelvora\\") + m_productKey; }
    QString embeddedDatabaseFileName() const { return m_productKey + QStringLiteral(".fdb"); }
    QString backupFileName() const { return m_productKey + QStringLiteral(".fbk"); }

private:
    TKelvora();
    QString m_productKey;
    QString m_title;
};

// The settings that must be there before the database is open (the "registry"): the group
// "Settings" holds the tuning values, "DatabasePath", "Connection" and the rest.
QSettings* newAppSettings();

} // namespace orvina
