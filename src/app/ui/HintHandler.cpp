/*
 * An event filter that takes over tooltip events. It swallows them when the user's switches turn
 * hints off. Otherwise it shows the widget's own tooltip or, failing that, the resource-bundle
 * hint for its helpContext property, for the configured hide pause. Events it does not handle fall
 * through to QObject.
 */
#include "app/ui/HintHandler.h"

#include "datamodule/DataModule.h"
#include "platform/ResourceLibrary.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace orvina {

bool HintHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // The user's switches of the settings: tooltips on or off, and how long one stays.
        TDM* dm = TDM::instance();
        // Without a data module, hints stay on.
        if (dm && !dm->switches().showHint)
            return true;
        // -1 lets QToolTip choose the display time from the text length.
        const int pause = dm ? dm->switches().hintHidePause : -1;
        auto* widget = qobject_cast<QWidget*>(watched);
        QString hint = widget ? widget->toolTip() : QString();
        if (widget && hint.isEmpty()) {
            const QVariant context = widget->property(kHelpContextProperty);
            hint = context.isValid() ? ResourceLibrary::instance().hint(context.toInt()) : QString();
        }
        if (!hint.isEmpty()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, widget, {}, pause);
            // Returning true keeps default handling from showing the tip a second time; with no
            // hint text, the event goes on to the base class.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvina
