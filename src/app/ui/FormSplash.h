#pragma once
#include <QElapsedTimer>
#include <QWidget>

namespace orvina {

// The window shown while the program starts.
class TFormSplash : public QWidget {
    Q_OBJECT
public:
    TFormSplash(const QString& title, const QString& versionText, QWidget* parent = nullptr);

    void showSplash();
    qint64 visibleFor() const { return m_shown.isValid() ? m_shown.elapsed() : 0; }
    // Closes the splash once it has been visible for a second, waiting only for the rest of it.
    void handOver();
    static int remainingWait(qint64 visibleMilliseconds);

private:
    QElapsedTimer m_shown;
};

} // namespace orvina
