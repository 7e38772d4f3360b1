#pragma once
// The information feed window: the tree of items, their date and link in the status bar, a click
// or Enter opens a web page or an e-mail address.
#include "internet/DirectFeed.h"

#include <QDialog>
#include <functional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvina {
class TDM;
}

namespace orvina::internet {

class TFormDirect : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool(QWidget* parent)> refresh;      // interactive fetch; true: new data stored
        std::function<void(QWidget* parent)> openSettings; // the settings dialog at its page "Direct"
        std::function<void(const QUrl&)> openLink;         // the desktop's handler
    };
    static constexpr int kIconCount = 10;

    TFormDirect(TDM& dm, Hooks hooks, QWidget* parent = nullptr);

    void loadTree(const QList<TDirectItem>& items);
    QList<TDirectItem> treeItems() const;
    // The stored feed into the tree, and the caption with the time of the last check.
    void reload();
    QTreeWidget* tree() const { return m_tree; }
    QString statusLink() const;

    void importFile(const QString& path);
    void exportFile(const QString& path);
    void openItem(QTreeWidgetItem* item);

private:
    void showItem(QTreeWidgetItem* item);

    TDM& m_dm;
    Hooks m_hooks;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_link = nullptr;
};

} // namespace orvina::internet
