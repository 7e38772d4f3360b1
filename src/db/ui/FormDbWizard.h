#pragma once
#include "db/DbWizardLogic.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace orvina::db {

class TDbConnection;

// The connection wizard's window: it shows the pages of DbWizardLogic and hands over its fields.
class TFormDbWizard : public QDialog {
    Q_OBJECT
public:
    explicit TFormDbWizard(TDbConnection& connection, QWidget* parent = nullptr);

    DbWizardLogic& logic() { return m_logic; }
    // The buttons, for tests and keyboard users alike.
    void clickNext();
    void clickBack();
    void clickFinish();
    void clickCancel();

    QRadioButton* rbEmbedded;
    QRadioButton* rbServer;
    QRadioButton* rbCreateEmbeded;
    QRadioButton* rbRestoreEmbeded;
    QLineEdit* edEmbeddedFile;
    QLineEdit* edServer;
    QLineEdit* edDatabase;
    QRadioButton* rbLoginDefault;
    QRadioButton* rbLoginOwn;
    QLineEdit* edAdminName;
    QLineEdit* edAdminPassword;
    QRadioButton* rbCreateFull;
    QRadioButton* rbRestoreFull;
    QLineEdit* edFullFile;
    // Result pages: the new password of the database user, once, with its copy button.
    QLineEdit* edNewPassword;
    QPushButton* btnCopyPassword;

    void reject() override;

private:
    void toLogic();
    void refresh();
    void browse(QLineEdit* field);

    DbWizardLogic m_logic;
    QLabel* m_title;
    QLabel* m_subtitle;
    QStackedWidget* m_pages;
    QLabel* m_embeddedNote;
    QLabel* m_createOrRestoreText;
    QLabel* m_fullRestoreText;
    QLabel* m_resultIcon;
    QLabel* m_resultText;
    QWidget* m_passwordBox;
    QLabel* m_passwordNote;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_finish;
    QPushButton* m_cancel;
    QPushButton* m_help;
    QWidget* m_p01;
    QWidget* m_p20;
    QWidget* m_p22;
    QWidget* m_p30;
    QWidget* m_p31;
    QWidget* m_p33;
    QWidget* m_result;
};

// Shows the wizard modally; true when it was finished with OK.
bool runDbWizard(TDbConnection& connection, QWidget* parent = nullptr);

} // namespace orvina::db
