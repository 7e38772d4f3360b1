#pragma once
#include "app/AppMessages.h"

#include <QEvent>

namespace orvina {

// One of the numbered notifications with its two parameters, posted to a window.
class WindowMessage : public QEvent {
public:
    WindowMessage(int number, qintptr w = 0, qintptr l = 0) : QEvent(msg::eventType(number)), w(w), l(l) {}
    int number() const { return int(type()) - int(QEvent::User); }
    const qintptr w;
    const qintptr l;
};

} // namespace orvina
