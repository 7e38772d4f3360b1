#pragma once
#include "app/MainWindowState.h"

#include <QIcon>

namespace orvina {

// The images of the main window's tree and status bar, drawn here so that the program carries no
// image files of its own for them: an organisation, seven file images (each with a selected
// variant, used by views for selected items) and the finished-session mark of the status bar.
class NodeIcons {
public:
    static QIcon icon(mainwin::NodeImage image);
    static QPixmap pixmap(mainwin::NodeImage image, int size, bool selected);
};

} // namespace orvina
