#pragma once
#include <QStringList>

namespace orvina {

class TDataCfgTree;

// Adapts settings that older versions of the program stored in another form. previousVersion is
// the schema version the database had before this start (major * 100 + minor).
// Each installed printer with the key older versions stored it under; the old and new lists are one.
struct PrinterName {
    QString oldKey; // the key older versions used ("name on port")
    QString name;   // the printer's name now
};

void MigrateSettings(TDataCfgTree& tree, int previousVersion, const QList<PrinterName>& printers);

// The calibration key of a printer: "_prn_" + Base64 of the MD5 of its name, "+" as "-" and "=" as "_".
QString printerKey(const QString& printerName);

} // namespace orvina
