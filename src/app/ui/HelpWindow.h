#pragma once
#include <QDialog>

class QTextBrowser;

namespace orvina {

// Shows the help pages of the resource bundle; links between pages stay inside the window.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // A topic is a page name ("zmeny.htm"); an empty topic shows the contents.
    void showTopic(const QString& topic);
    static HelpWindow* shared();

private:
    QTextBrowser* m_browser;
};

} // namespace orvina
