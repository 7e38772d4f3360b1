#pragma once
// The settings that the settings dialog's own pages edit, and who may change them; no widgets.
#include <QString>

namespace orvina {
class TDataCfgTree;
}

namespace orvina::setup {

// The administrator (user 0) alone changes what holds for every user of the database: the login
// password rule, the maintenance, the data folder, the reset, the portal address, the encryption and
// the web-check schedule.
bool mayChangeSharedSettings(int userId);

// Asks for the reset of every setting at the next start. False when the request did not reach the
// database (the store drops writes quietly, so the request is read back).
bool RequestSettingsReset(TDataCfgTree& tree);

// "Settings\Podani": the accompanying form's texts and the conversation logs.
struct PodaniSettings {
    static constexpr char kPath[] = "Settings\\Podani";
    enum Field { Ossz = 1, Pracovnik = 2, Misto = 4 };

    QString ossz, pracovnik, misto;
    bool sameDate = false;
    bool saveXml = false;

    static PodaniSettings Load(TDataCfgTree& tree);
    static PodaniSettings Defaults();
    // Writes the text fields named in `edited` (trimmed) and each box whose state differs from
    // `loaded`, so that a value another workstation stored meanwhile stays unless edited here.
    void Save(TDataCfgTree& tree, const PodaniSettings& loaded, int edited) const;
};

// "Settings\PVS\": the portal's address and the encryption algorithm ("3DES" or "RC4").
struct PvsSettings {
    static constexpr char kPath[] = "Settings\\PVS\\";

    QString url;
    QString algorithm = QStringLiteral("3DES");
    QString caFile; // a CA file trusted besides the system's store, empty: none

    static QString defaultUrl();
    static PvsSettings Load(TDataCfgTree& tree);
    // An empty address stores the default.
    void Save(TDataCfgTree& tree) const;
    // A CA file that is named but cannot be read as a certificate file: the text to show, else empty.
    QString CaFileProblem() const;
};

// "Settings\Internet\Proxy" as the Internet page edits it: the own proxy and whether it is used.
struct ProxyPageSettings {
    enum Field { Addr = 1, Port = 2, Name = 4, Password = 8 };

    bool active = false;
    QString addr, port, name, password; // the password deciphered

    static ProxyPageSettings Load(TDataCfgTree& tree);
    // "Active", and with the own proxy in use each field named in `edited` (trimmed); a password
    // is stored enciphered.
    void Save(TDataCfgTree& tree, int edited) const;
};

} // namespace orvina::setup
