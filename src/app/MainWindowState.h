#pragma once
// What the main window keeps and shows that needs no widgets: its remembered layout, the list of
// finished sending sessions, the status-bar texts and the small queries behind them.
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace orvina {

class TDataCfgTree;
namespace db {
class Attachment;
}

namespace mainwin {

inline const QString kFormName = QStringLiteral("FormMain_ORVINA");
inline const QString kTreeName = QStringLiteral("TreeView");
inline const QString kToolbarName = QStringLiteral("TBToolbarFile");
inline const QString kLayoutSection = QStringLiteral("LastUsed\\Forms\\FormMain_ORVINA");
inline const QString kExpansionSection = QStringLiteral("LastUsed\\TreeView");

constexpr int kDefaultLeftWidth = 240;
constexpr int kMinLeftWidth = 200;
constexpr int kMinRightWidth = 496;
constexpr int kMinTopHeight = 288;
constexpr int kDefaultBottomHeight = 60;
constexpr int kMinWidth = 700;
constexpr int kMinHeight = 400;
constexpr int kDesignedWidth = 812;
constexpr int kDesignedHeight = 545;

// Images of the tree and the status bar; each file image has a normal and a selected variant.
enum class NodeImage {
    Firma,
    FileEmpty,
    FileCommunication,
    FileSaved,
    FileSent,
    FileAccepted,
    FileRefused,
    FileNew,
    Status
};

// The first rule that applies: no persons, a running session, then the state.
NodeImage fileImage(int personCount, bool busy, int stav);

// The remembered layout of the window (agenda 1 and 2 each have their last selected id).
struct Layout {
    bool toolbarVisible = true;
    bool hideTaked = false;
    int leftPanelWidth = kDefaultLeftWidth;
    int bottomPanelHeight = kDefaultBottomHeight;
    bool bottomPanelVisible = true;
    int lastId[3] = {0, 0, 0};
    int agenda = 1;
    int pageSouborTab = 0;

    void read(TDataCfgTree& tree);
    void write(TDataCfgTree& tree) const;
};

// Expanded organisations per agenda, stored as ids joined by ";".
QString joinIds(const QList<int>& ids);
QList<int> splitIds(const QString& text);
QList<int> readExpansion(TDataCfgTree& tree, int agenda);
void writeExpansion(TDataCfgTree& tree, int agenda, const QList<int>& ids);

// Sending sessions that finished and whose file the user has not visited yet.
class FinishedSessions {
public:
    struct Entry {
        int agenda = 0;
        int fileId = 0;
        bool operator==(const Entry&) const = default;
    };
    // Once per agenda and file; false when it is listed already.
    bool add(int agenda, int fileId);
    bool remove(int fileId);
    std::optional<Entry> first() const;
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }

private:
    QList<Entry> m_entries;
};

// Status-bar texts.
QString personsText(int count); // "1 pojištěnec", "3 pojištěnci", "5 pojištěnců"
QString yearText(int agenda, int year);
QString sendTimeText(const QDateTime& sent);
QString fileStateText(bool busy, int stav, const QString& stateText, int errorCount);
// The organisation's line: a certificate that runs out within 100 days first; otherwise, when the
// owner is to be shown, whom the organisation belongs to.
QString firmaStatusText(int certificateDays, bool showOwner, int owner, const QString& ownerName);

// Queries of the window; a failure rolls back and gives the empty value.
namespace queries {
QString note(db::Attachment& database, const QString& table, int id);
int userCount(db::Attachment& database);
QString userName(db::Attachment& database, int userId);
int errorCount(db::Attachment& database, int fileId);
} // namespace queries

} // namespace mainwin

// What the main window needs from the running sending sessions; the transfer subsystem installs
// its list. Without one nothing runs.
class SendingSessions {
public:
    virtual ~SendingSessions() = default;
    virtual bool anyRunning() const = 0;
    // The file stands in the transfer queue in one of its active steps.
    virtual bool isBusy(int fileId) const = 0;
    virtual void stopAll() = 0;

    static void install(SendingSessions* sessions);
    static SendingSessions* installed();
};

} // namespace orvina
