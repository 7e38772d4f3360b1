#pragma once
// What the window tests of the forms share: screenshots and acting on a modal dialog.
#include "common/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace orvina::test {

inline void screenshot(QWidget* widget, const QString& name)
{
    widget->grab().save(screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Acts on the next modal dialog once it is shown.
inline void onModal(QObject* owner, std::function<void(QDialog*)> act)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

} // namespace orvina::test
