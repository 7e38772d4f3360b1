/*
 * Toggles a red background, white bold text look on a widget to flag invalid input. The state is
 * kept in a dynamic property, so a call with the state already set does nothing. Turning the mark
 * off copies the four colour roles back from the application palette for that widget and unbolds
 * the font.
 */
#include "app/ui/MarkInvalid.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace orvina {

namespace {
constexpr const char* kMarkedProperty = "markedInvalid";
}

void MarkInvalid(bool on, QWidget* control)
{
    // A null control, or no change of state, leaves the widget as it is.
    if (!control || IsMarkedInvalid(control) == on)
        return;
    QPalette palette = control->palette();
    QFont font = control->font();
    if (on) {
        palette.setColor(QPalette::Base, Qt::red);
        palette.setColor(QPalette::Window, Qt::red);
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::white);
        font.setBold(true);
    } else {
        const QPalette system = QApplication::palette(control);
        for (const auto role : {QPalette::Base, QPalette::Window, QPalette::Text, QPalette::WindowText})
            palette.setColor(role, system.color(role));
        font.setBold(false);
    }
    // Auto-fill is switched on when marking so the red Window colour gets painted; unmarking never
    // switches it off.
    control->setAutoFillBackground(on || control->autoFillBackground());
    control->setPalette(palette);
    control->setFont(font);
    control->setProperty(kMarkedProperty, on);
}

bool IsMarkedInvalid(const QWidget* control)
{
    return control && control->property(kMarkedProperty).toBool();
}

} // namespace orvina
