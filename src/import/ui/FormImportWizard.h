#pragma once
// The import wizard: agenda, organisation and name of a new submission file, the data file (DBF
// of VELT Ziza, or XML for the pension agenda), then the file is created and the import run.
#include "import/ImportWizardLogic.h"

#include <QPoint>
#include <QWizard>
#include <QWizardPage>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace orvina {

class TDM;
class TFirma;

// A wizard page whose "&Další >" follows a condition of the wizard.
class ImportWizardPage : public QWizardPage {
    Q_OBJECT
public:
    using QWizardPage::QWizardPage;
    std::function<bool()> complete;
    std::function<void(const QStringList& paths)> dropped;
    bool isComplete() const override { return complete ? complete() : true; }
    void changed() { emit completeChanged(); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class TFormImportWizard : public QWizard {
    Q_OBJECT
public:
    enum PageId { PageWelcome, Page1, PageZiza, Page2, Page3 };

    // zizaDir: the user's VELT Ziza folder (empty: the quick choice is not offered).
    TFormImportWizard(TDM& dm, int preselectedFirma, const QString& zizaDir, QWidget* parent = nullptr);
    ~TFormImportWizard() override;

    int agenda() const;
    DataFormat dataFormat() const { return m_format; }
    QString dataPath() const;
    // The code page chosen for a DBF table; empty: the table's mark.
    QString codePage() const;
    // What creating the file needs.
    int firmaId() const;
    QString fileName() const;
    int year() const;
    bool collection() const;
    const importwiz::ImportHistory& history() const { return m_history; }
    void SetAgenda(int agenda);
    void DropFiles(const QStringList& paths);

    int nextId() const override;
    bool validateCurrentPage() override;

    QComboBox* ComboFirma = nullptr;
    QComboBox* ComboAgenda = nullptr;
    QLineEdit* EditSoubor = nullptr;
    QSpinBox* EditRok = nullptr;
    QCheckBox* CheckSber = nullptr;
    QRadioButton* rbZizaDbf = nullptr;
    QRadioButton* rbManualDbf = nullptr;
    QLineEdit* EditFile = nullptr;
    QToolButton* ButtonBrowse = nullptr;
    QListWidget* ListBoxHistory = nullptr;
    QComboBox* ComboCodePage = nullptr;
    QLabel* LabelData = nullptr;
    QLabel* LabelSummary = nullptr;
    QLabel* LabelDataFile = nullptr;
    QPlainTextEdit* MemoPath = nullptr;

private:
    void BuildPages();
    QWizardPage* BuildPage1();
    QWizardPage* BuildPageZiza();
    QWizardPage* BuildPage2();
    QWizardPage* BuildPage3();
    bool CheckFile();
    bool ChooseZizaTable();
    void Browse();
    void ClearHistory();
    void ShowSummary();

    TDM& m_dm;
    QString m_zizaDir;
    QList<std::shared_ptr<TFirma>> m_firmy;
    importwiz::ImportHistory m_history;
    DataFormat m_format = DataFormat::None;
    bool m_dataPageEnabled = true;
    int m_agenda = 0;
    QFormLayout* m_agendaForm = nullptr;
};

// Shows the wizard; when it ends with OK, creates the file and runs the import. The new file's id,
// or none (the file is removed again when its import did not succeed).
std::optional<int> RunImportWizard(TDM& dm, int preselectedFirma, QWidget* parent = nullptr,
                                   std::optional<QPoint> position = std::nullopt);
// The same in place of a window: the window hides while the wizard runs where it stood, and shows
// again however the wizard ends.
std::optional<int> RunImportWizardInPlaceOf(TDM& dm, int preselectedFirma, QWidget* window);

} // namespace orvina
