#pragma once
// The agency's messages for the person of a form window: a stay-on-top tool window with one
// column, hidden while empty, remembering its place.
#include <QWidget>

class QListWidget;

namespace orvina {

class TDataCfgTree;

class TFormErrorsList : public QWidget {
    Q_OBJECT
public:
    explicit TFormErrorsList(TDataCfgTree* tree, QWidget* parent = nullptr);
    ~TFormErrorsList() override;

    // Replaces the entries; an empty list hides the window.
    void setMessages(const QStringList& messages);
    int count() const;
    QListWidget* list() const { return m_list; }

signals:
    void windowHidden();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TDataCfgTree* m_tree;
    QListWidget* m_list;
    bool m_placed = false;
};

} // namespace orvina
