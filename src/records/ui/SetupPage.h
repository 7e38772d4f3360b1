#pragma once
#include <QWidget>

namespace orvina {

// The protocol of a settings page: load, save, defaults and the modified mark that the settings
// dialog watches.
class SetupPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void Load() { SetModified(false); }
    // False when the page cannot be saved (the page has told the user why).
    virtual bool Save()
    {
        SetModified(false);
        return true;
    }
    virtual void SetDefaults() { SetModified(true); }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified)
    {
        m_modified = modified;
        emit modifiedChanged(modified);
    }

signals:
    void modifiedChanged(bool modified);

private:
    bool m_modified = false;
};

} // namespace orvina
