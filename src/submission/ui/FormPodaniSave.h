#pragma once
// Saves the stored envelope of a file to the chosen path when first shown and tells the outcome.
#include "submission/PodaniSave.h"

#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace orvina {

class TSoubor;

class TFormPodaniSave : public QDialog {
    Q_OBJECT
public:
    TFormPodaniSave(TSoubor& soubor, QString path, QString dataFolder, db::Attachment& database,
                    QWidget* parent = nullptr);

    QTabWidget* Tabs = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* LabelInfo = nullptr;
    QStatusBar* StatusBar = nullptr;
    QPushButton* ButtonStop = nullptr;
    QPushButton* ButtonPrint = nullptr;
    QAction* actPrint = nullptr;

    const SubmissionSaveResult& saveResult() const { return m_result; }

    // The printer of "Doplnění podání"; the print button stays off without one.
    using PrintHandler = std::function<void(const TSoubor& soubor)>;
    static void setPrintHandler(PrintHandler handler);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void save();

    TSoubor& m_soubor;
    QString m_path;
    QString m_dataFolder;
    db::Attachment& m_database;
    SubmissionSaveResult m_result;
    bool m_saved = false;
};

// The save command: asks for the target, then saves in the window. False when nothing was saved.
bool SavePodani(TSoubor& soubor, const TFirma& firma, TDataCfgTree& cfg, const QString& dataFolder, QWidget* parent,
                db::Attachment& database = appDatabase());

} // namespace orvina
