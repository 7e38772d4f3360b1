#pragma once
// The decisions of the import wizard that need no window: the data format of a chosen file, the
// VELT Ziza table of an agenda, the history of imported files and the check of a chosen file.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orvina {

class TDataCfgTree;

enum class DataFormat { None = 0, Dbf = 1, Xml = 2 };

namespace importwiz {

DataFormat FormatOf(const QString& path); // by the extension, in any case
QString FormatName(DataFormat format);    // "Dbf", "Xml"
bool XmlAllowed(int agenda);              // the pension agenda only
QString ZizaTable(int agenda);            // "RELDP", "NEM"
// The agenda's table in the VELT Ziza folder whatever the case of its name ("RELDP.DBF", "reldp.dbf");
// empty when there is none.
QString FindZizaTable(const QString& folder, int agenda);
// The open dialog's filter of an agenda: DBF, and for the pension agenda also XML.
QString FileFilter(int agenda);
QString DataPageText(int agenda);

// History of imported files of one agenda, newest first, at most ten, kept as a string list.
class ImportHistory {
public:
    static constexpr int kMax = 10;
    static QString SettingsPath(int agenda); // "LastUsed\Import\LastFilesDuch" ...
    static const QString kAgendaPath;        // "LastUsed\Import\Agenda"

    void Load(TDataCfgTree& tree, int agenda);
    void Save(TDataCfgTree& tree, int agenda) const; // also remembers the agenda
    // At the top unless an entry equal without regard to case exists; cut to ten.
    void Add(const QString& path);
    void Clear() { m_entries.clear(); }
    const QStringList& entries() const { return m_entries; }

private:
    QStringList m_entries;
};

// The check of a chosen data file ("&Další >" on the data page): empty error when it may be used.
struct FileCheck {
    QString error;
    DataFormat format = DataFormat::None;
    bool collection = false; // a sickness table that is a bulk collection of the employee list
};
// `codePage` overrides a DBF table's mark (empty: the mark's code page).
FileCheck CheckDataFile(const QString& path, int agenda, const QString& codePage = QString());
// The code pages offered for a DBF table whose mark is wrong; the first, empty, is the mark's.
QStringList CodePageChoices();

// The default name of a new file: the format applied to the moment, cut to 50 characters.
QString DefaultFileName(const QString& format, const QDateTime& now);

// The settings page of the default name: the format history after "Uložit" (the text at the top
// unless present, at most seven, the default format at the end when missing).
QStringList SaveNameFormats(const QString& text, const QStringList& history);
extern const QString kDefaultNameFormat; // "\"Data z \"d.m.yyyy"
const QString kNameFormatPath = QStringLiteral("Settings\\Import");
const QString kNameFormatHistoryPath = QStringLiteral("Settings\\Import\\History");

} // namespace importwiz
} // namespace orvina
