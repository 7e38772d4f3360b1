#pragma once
#include <QDialog>

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace orvina {

// Shows the help pages of the resource bundle; links between pages stay inside the window. A search
// field above the list of pages keeps the pages that hold every typed word.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // A topic is a page name ("zmeny.htm"), maybe with an anchor ("setup.htm#Import") or a window
    // name after ">"; an empty or unknown topic shows the contents.
    void showTopic(const QString& topic);
    // The page shown.
    const QString& currentPage() const { return m_page; }
    static HelpWindow* shared();

    QLineEdit* EditSearch;
    QListWidget* ListPages;

private:
    void filter(const QString& query);

    QTextBrowser* m_browser;
    QString m_page;
};

} // namespace orvina
