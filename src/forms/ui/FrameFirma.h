#pragma once
// The read-only summary of the selected organisation on the main window's page "Organizace".
#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QToolBar;

namespace orvina {

class TFirma;

class TFrameFirma : public QWidget {
    Q_OBJECT
public:
    explicit TFrameFirma(QWidget* parent = nullptr);

    // Refreshes also for the same object. The panel shares the record, so that a tree reloaded meanwhile
    // cannot free what it shows.
    void SetFirma(std::shared_ptr<TFirma> firma);
    // Refreshes only when the agenda changed.
    void SetAgenda(int agenda);
    TFirma* firma() const { return m_firma.get(); }

    QToolBar* ToolBar = nullptr;
    QAction* actNewFirma = nullptr;  // tag 11
    QAction* actEditFirma = nullptr; // tag 12
    QAction* actDelFirma = nullptr;  // tag 13
    QLineEdit* EditNazev = nullptr;
    QLineEdit* EditNazevOrg = nullptr;
    QLineEdit* EditUlice = nullptr;
    QLineEdit* EditCislo = nullptr;
    QLineEdit* EditObec = nullptr;
    QLineEdit* EditPsc = nullptr;
    QLineEdit* EditIco = nullptr;
    QLineEdit* EditVs = nullptr;
    QLabel* TextOrgCert = nullptr;

private:
    void refresh();

    std::shared_ptr<TFirma> m_firma;
    int m_agenda = 0;
};

} // namespace orvina
