#pragma once
// The generic settings dialog: a tree of pages, the shown page, and "Uložit", "Storno" and "Výchozí".
#include <QDialog>
#include <QHash>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvina {

class SetupPage;

// One page of the dialog: where it sits in the tree and how it is made (on first show).
struct SetupPageEntry {
    QString name;        // the key of callers and of the help anchor
    QString caption;     // the node's text
    QString parent;      // the parent page's name; empty at the top
    int changeFlags = 0; // what the data module stores after the page was saved
    std::function<SetupPage*(QWidget* owner)> create;
};

class TKvSetupForm : public QDialog {
    Q_OBJECT
public:
    // The result when the user closed the dialog and answered No to saving the changes.
    static constexpr int kDiscarded = 2;

    explicit TKvSetupForm(QWidget* parent = nullptr);

    // Builds the tree in the order given; children follow their parent.
    void setPages(const QList<SetupPageEntry>& pages);
    // Selects the page of that name; an unknown name selects nothing.
    void SelectPage(const QString& name);
    QString currentPageName() const;
    // The page's frame once it was shown, else null.
    SetupPage* frame(const QString& name) const;
    bool anyModified() const;
    // The change flags of the pages saved so far.
    int changeFlags() const { return m_changeFlags; }

    // After "Uložit" saved the marked pages: stores the switches the flags name.
    std::function<void(int changeFlags)> writeSettings;
    std::function<void(const QString& topic)> showHelp;

    QWidget* PanelTree = nullptr;
    QTreeWidget* TreeView = nullptr; // a node's Qt::UserRole holds its page's mark
    QSplitter* Splitter = nullptr;
    QWidget* PanelFrame = nullptr;
    QLabel* LabelFrameTitle = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonDefault = nullptr;

public slots:
    // "Výchozí": defaults on every page shown in this dialog; the others keep their stored values.
    void SetDefaults();
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Page {
        SetupPageEntry entry;
        QTreeWidgetItem* node = nullptr;
        SetupPage* frame = nullptr;
    };
    Page* pageOf(QTreeWidgetItem* node);
    void showPage(QTreeWidgetItem* node);
    void placeFrame(Page& page);
    void updateNode(Page& page);
    void updateTitle();
    // Saves every marked page; false (with that page shown) when one refused.
    bool saveModified();

    std::vector<Page> m_pages; // not resized after setPages: the pointers below stay valid
    Page* m_current = nullptr;
    int m_changeFlags = 0;
    int m_treeWidth = 0;
};

} // namespace orvina
