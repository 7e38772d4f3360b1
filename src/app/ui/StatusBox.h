#pragma once
#include <QStyle>
#include <QWidget>

namespace orvina {

// A small frameless window with one line of text and optionally a standard icon, in the message
// font; it frees itself when closed.
class TStatusBox : public QWidget {
    Q_OBJECT
public:
    // Shows the box at once (painted before the caller goes on with its work).
    static TStatusBox* showText(const QString& text, QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation,
                                bool withIcon = true);

private:
    TStatusBox(const QString& text, QStyle::StandardPixmap icon, bool withIcon);
};

} // namespace orvina
