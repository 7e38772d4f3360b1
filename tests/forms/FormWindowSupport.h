#pragma once
// Typing into the boxes of a form window as the user does.
#include <QLineEdit>
#include <QTest>

namespace orvina::test {

// Focuses the box, clears it and types the keys (ASCII only: QTest knows no other keys).
inline void typeInto(QLineEdit* box, const QString& keys)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, keys);
}

} // namespace orvina::test
