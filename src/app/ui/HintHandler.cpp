#include "app/ui/HintHandler.h"

#include "platform/ResourceLibrary.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace orvina {

bool HintHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->toolTip().isEmpty()) {
            const QVariant context = widget->property(kHelpContextProperty);
            const QString hint = context.isValid() ? ResourceLibrary::instance().hint(context.toInt()) : QString();
            if (!hint.isEmpty()) {
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, widget);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvina
