/*
 * Brings a settings tree written by an older program version into the current form, and derives
 * the per-printer key under which print calibration is kept. Each step is guarded by the previous
 * schema version (major * 100 + minor), so a database coming from an old version runs every step
 * from its version on, in order. The Direct frequency is written on every call.
 */
#include "datamodule/SettingsMigration.h"

#include "datamodule/CfgTree.h"

#include <QCryptographicHash>

namespace orvina {

QString printerKey(const QString& printerName)
{
    // MD5 gives 16 bytes, which Base64 turns into 24 characters ending in "==". After the
    // replacements that is "__", so every key is "_prn_" plus 24 characters; "/" is left as it is.
    QByteArray code = QCryptographicHash::hash(printerName.toUtf8(), QCryptographicHash::Md5).toBase64();
    code.replace('+', '-').replace('=', '_');
    return QStringLiteral("_prn_") + QString::fromLatin1(code);
}

void MigrateSettings(TDataCfgTree& tree, int previousVersion, const QList<PrinterName>& printers)
{
    const int p = previousVersion;
    if (p <= 507)
        tree.DeleteNode(QStringLiteral("LastUsed\\Forms\\FormPodaniList\\ListPodani"));
    if (p <= 510) {
        // Only "Synapse" survives; every other Internet setting returns to its default.
        const QString path = QStringLiteral("Settings\\Internet\\");
        // Synapse is read in its own scope, and that section object ends before the whole path is
        // deleted. A new section then writes the kept value back, defaulting to true when it was
        // never stored.
        bool synapse = true;
        {
            TDataCfg internet(tree, path);
            synapse = internet.ReadBool(QStringLiteral("Synapse"), true);
        }
        tree.DeleteValue(path);
        TDataCfg internet(tree, path);
        internet.WriteBool(QStringLiteral("Synapse"), synapse);
    }
    if (p < 610) {
        for (const QString& agenda : {QStringLiteral("Duch"), QStringLiteral("Nem")}) {
            const QString base = QStringLiteral("Settings\\Print\\Form%1\\").arg(agenda);
            // Only printers in the given list are moved; old entries of printers that are not
            // installed stay under their old keys.
            for (const PrinterName& printer : printers) {
                const QString oldPath = base + printer.oldKey;
                QStringList values;
                tree.ReadStrings(oldPath, values);
                if (values.isEmpty())
                    continue;
                {
                    TDataCfg section(tree, base + printerKey(printer.name));
                    for (const QString& entry : values) {
                        // Entries are "key=value"; one without "=" or starting with it (eq of -1
                        // or 0) is skipped. Only the first "=" splits, so "A=b=c" stores "b=c"
                        // under "A".
                        const qsizetype eq = entry.indexOf(QLatin1Char('='));
                        if (eq > 0)
                            section.WriteString(entry.left(eq), entry.mid(eq + 1));
                    }
                    // The printer's plain name is stored beside the values, because the hashed key
                    // cannot be turned back into it.
                    section.WriteString(QStringLiteral("Name"), printer.name);
                }
                tree.DeleteNode(oldPath);
            }
        }
    }
    {
        TDataCfg direct(tree, QStringLiteral("Settings\\Internet\\Direct"));
        // Unconditional: every start sets the Direct frequency to 2, whatever the previous
        // version.
        direct.WriteInteger(QStringLiteral("Freq"), 2);
    }
    if (p < 614) {
        tree.DeleteNode(QStringLiteral("LastUsed/Forms/FormMain_ORVINA/ListView"));
        tree.DeleteNode(QStringLiteral("LastUsed/Forms/FormMain_ORVINA/Toolbars"));
    }
    if (p < 617)
        tree.DeleteNode(QStringLiteral("LastUsed/Forms/FormPodaniList"));
}

} // namespace orvina
