/*
 * Decides, without any window, what the import wizard accepts: a file's format from its extension,
 * the table each agenda reads from the Ziza folder, and the open filter and data page text, both
 * of which depend on XmlAllowed. ImportHistory keeps one list of paths per agenda in a
 * TDataCfgTree, under a key built from the agenda's short name. CheckDataFile checks the format
 * first, then that the file exists, then that a DBF table opens, and returns the first failure as
 * its error.
 */
#include "import/ImportWizardLogic.h"

#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "forms/EditorLogic.h"
#include "import/DbfImport.h"
#include "import/Texts.h"

#include <QDir>
#include <QFileInfo>

namespace orvina::importwiz {

namespace t = texts::import;

// The quoted part is kept as text and d.m.yyyy is the date; SaveNameFormats appends this format to
// any history that lacks it.
const QString kDefaultNameFormat = QStringLiteral("\"Data z \"d.m.yyyy");
// Save writes the agenda's short name here, apart from the per-agenda lists.
const QString ImportHistory::kAgendaPath = QStringLiteral("LastUsed\\Import\\Agenda");

DataFormat FormatOf(const QString& path)
{
    // suffix() is the text after the last dot, so "A.DBF" gives Dbf but "a.dbf.bak" gives None.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0)
        return DataFormat::Dbf;
    if (suffix.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
        return DataFormat::Xml;
    return DataFormat::None;
}

QString FormatName(DataFormat format)
{
    switch (format) {
    case DataFormat::Dbf:
        return QStringLiteral("Dbf");
    case DataFormat::Xml:
        return QStringLiteral("Xml");
    default:
        return {};
    }
}

bool XmlAllowed(int agenda)
{
    // Any other number, an unknown one included, allows DBF only.
    return agenda == 1;
}

QString ZizaTable(int agenda)
{
    // Every agenda but 2, an unknown one included, gets RELDP.
    return agenda == 2 ? QStringLiteral("NEM") : QStringLiteral("RELDP");
}

QString FindZizaTable(const QString& folder, int agenda)
{
    // A blank folder returns at once; an empty QDir would otherwise search the current directory.
    if (folder.trimmed().isEmpty())
        return {};
    const QString wanted = ZizaTable(agenda) + QStringLiteral(".dbf");
    const QDir dir(folder);
    // The exact name first; a case-sensitive file system may hold it in any case.
    if (QFileInfo(dir.filePath(wanted)).isFile())
        return dir.filePath(wanted);
    // Only when the exact name is absent: the first entry equal without regard to case wins, e.g.
    // "reldp.DBF" for RELDP.dbf.
    for (const QString& name : dir.entryList(QDir::Files))
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

QString FileFilter(int agenda)
{
    // kDbfFilter is already "description|patterns", so joining with '|' keeps one flat list of
    // such pairs.
    return XmlAllowed(agenda) ? t::kDbfFilter + QLatin1Char('|') + t::kXmlFilter : t::kDbfFilter;
}

QString DataPageText(int agenda)
{
    // %1 is the XML hint only for the XML agenda; %2 is the agenda's long name and %3 its table.
    return t::kDataPageText.arg(XmlAllowed(agenda) ? t::kOrXml : QString(), AgendaName(agenda, true),
                                ZizaTable(agenda));
}

QString ImportHistory::SettingsPath(int agenda)
{
    // The short name is appended with no separator, e.g. "LastFilesDuch".
    return QStringLiteral("LastUsed\\Import\\LastFiles") + AgendaName(agenda, false);
}

void ImportHistory::Load(TDataCfgTree& tree, int agenda)
{
    tree.ReadStrings(SettingsPath(agenda), m_entries);
    // QString() equals an empty string, so blank entries are dropped as well as null ones.
    m_entries.removeAll(QString());
}

void ImportHistory::Save(TDataCfgTree& tree, int agenda) const
{
    tree.WriteString(kAgendaPath, AgendaName(agenda, false));
    tree.WriteStrings(SettingsPath(agenda), m_entries);
}

void ImportHistory::Add(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return;
    // An equal entry stays where it is and is not moved to the top.
    const bool known = std::any_of(m_entries.begin(), m_entries.end(), [&](const QString& entry) {
        return entry.compare(trimmed, Qt::CaseInsensitive) == 0;
    });
    if (!known)
        m_entries.prepend(trimmed);
    // The oldest entries go from the end: ten entries plus a new path make eleven, and the
    // eleventh is dropped.
    while (m_entries.size() > kMax)
        m_entries.removeLast();
}

QStringList CodePageChoices()
{
    // The empty first choice is passed on as codePage and means the table's own mark.
    return {QString(), QStringLiteral("windows-1250"), QStringLiteral("IBM852"), QStringLiteral("windows-1252")};
}

FileCheck CheckDataFile(const QString& path, int agenda, const QString& codePage)
{
    FileCheck result;
    result.format = FormatOf(path);
    // XML in an agenda that refuses it gets the same message as an unknown extension; " a Xml" is
    // listed only where XML is allowed.
    if (result.format == DataFormat::None || (result.format == DataFormat::Xml && !XmlAllowed(agenda))) {
        result.error = t::kWrongFormat.arg(XmlAllowed(agenda) ? t::kAndXml : QString());
        return result;
    }
    if (!QFileInfo(path.trimmed()).isFile()) {
        result.error = t::kFileNotFound.arg(path);
        return result;
    }
    if (result.format == DataFormat::Dbf) {
        try {
            // Opening the table is the whole check; DbfError thrown by the constructor becomes the
            // error, and the table is closed at the end of the block.
            DbfTable table(path.trimmed(), codePage);
            // Only agenda 2 asks whether the last record marks a bulk collection.
            if (agenda == 2)
                result.collection = TImport::LastRecordIsCollection(path.trimmed());
        } catch (const DbfError& error) {
            result.error = t::kDbfCheckError.arg(error.text());
        }
    }
    return result;
}

QString DefaultFileName(const QString& format, const QDateTime& now)
{
    return soubedit::DefaultFileName(format, now);
}

QStringList SaveNameFormats(const QString& text, const QStringList& history)
{
    QStringList result = history;
    const QString trimmed = text.trimmed();
    // The match is case-sensitive, unlike ImportHistory::Add.
    if (!trimmed.isEmpty() && !result.contains(trimmed))
        result.prepend(trimmed);
    // Seven entries plus a new text make eight, and the last is cut. The default is appended after
    // the cut, so the list can reach eight.
    while (result.size() > 7)
        result.removeLast();
    if (!result.contains(kDefaultNameFormat))
        result.append(kDefaultNameFormat);
    return result;
}

} // namespace orvina::importwiz
