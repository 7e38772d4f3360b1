#pragma once
#include <QString>

namespace orvina::print {

// A report ready to be shown, printed or saved: its filled-in page and what goes around it.
struct PreparedReport {
    QString name;   // the layout's resource name
    QString title;  // window title and PDF title
    QString html;   // the filled-in layout
    QString footer; // left side of every page's footer: the program and its version
};

} // namespace orvina::print
