#pragma once
// Typing into the boxes of a form window as the user does.
#include "platform/Help.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <algorithm>

namespace orvina::test {

// Focuses the box, clears it and types the keys (ASCII only: QTest knows no other keys).
inline void typeInto(QLineEdit* box, const QString& keys)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, keys);
}

// The help topics that F1 and then the window's help action open; empty when the action is disabled.
inline QStringList helpTopicsOpened(QWidget& window)
{
    QStringList topics;
    setHelpHandler([&topics](const QString& topic) { topics << topic; });
    QTest::keyClick(&window, Qt::Key_F1);
    const auto actions = window.findChildren<QAction*>();
    const auto help = std::find_if(actions.begin(), actions.end(),
                                   [](QAction* a) { return a->shortcut() == QKeySequence(Qt::Key_F1); });
    if (help != actions.end() && (*help)->isEnabled())
        (*help)->trigger();
    setHelpHandler({});
    return topics;
}

} // namespace orvina::test
