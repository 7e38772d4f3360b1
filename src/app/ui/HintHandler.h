#pragma once
#include <QObject>

namespace orvina {

// A control without a tooltip of its own shows the hint text that the resource bundle keeps under
// its help-context number (the dynamic property "helpContext").
class HintHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static constexpr const char* kHelpContextProperty = "helpContext";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace orvina
