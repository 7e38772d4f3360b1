#pragma once
// The window of an agency form: the drawn form with the boxes of its field table laid over it, the
// toolbar, the changed flag, the error list, the lock, the check and save, and the closing question.
// A form's window adds only the boxes and rules that differ; its FormSheet loads, checks and saves.
#include "forms/FormSheet.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QStatusBar;

namespace orvina {

class TDM;
class TFirma;
class TSoubor;
class TCis4ComboBox;
class TChangedIndicator;
class TFormEdit;
class TFormErrorsList;
class TFormScrollArea;

// What differs between the forms' windows besides their boxes.
struct SheetWindowTexts {
    QString caption;
    QString captionReadOnly;
    QString printAction;
    QString changedQuestion;
    QString picture;   // the resource of the form picture
    int helpBase = 0;  // help contexts are tag + this
    QString helpTopic; // the page that F1 and "Nápověda" open
};

class TFormSheetWindow : public QDialog {
    Q_OBJECT
public:
    ~TFormSheetWindow() override;

    void SetReadOnly(bool readOnly);
    void SetFirma(const TFirma* firma);
    void SetSoubor(const TSoubor& file);
    // Loads the person (0: none) into the boxes.
    bool LoadPerson(int personId);
    // True when the last check in this window found nothing.
    bool CheckResult() const { return m_sheet->checkResult(); }

    // The save action: checks, asks, and saves when the answers say so. True when saved.
    bool SaveRecord();
    // "Změnit pojištěnce...": the person editor for this person, then the person part read again.
    void ChangePerson();

    // What printing connects; without it the print action stays disabled.
    static std::function<void(TFormSheetWindow&)>& printHandler();
    // Before a print: the typed boxes into the form, then the print save (no check; nothing in
    // read-only mode). False when the save failed (the user has been told).
    bool SaveForPrint();
    // After a print: stores the print time and shows it.
    void StorePrintTime();
    FormSheet& PrintedSheet() { return *m_sheet; }

    QWidget* Field(const QString& name) const { return m_widgets.value(name); }
    TFormErrorsList* ErrorsList() const { return m_errors; }
    TFormScrollArea* ScrollArea() const { return m_scroll; }
    TChangedIndicator* ChangedIndicator() const { return m_indicator; }
    // The second status-bar panel.
    QLabel* StatusHint() const { return m_hint; }

    QAction* actSave = nullptr;
    QAction* actPrint = nullptr;
    QAction* actLock = nullptr;
    QAction* actPerson = nullptr;
    QAction* actErrors = nullptr;
    QAction* actHelp = nullptr;
    QAction* actClose = nullptr;

public slots:
    // Esc and the window's close button: asks about unsaved changes first.
    void reject() override;

protected:
    TFormSheetWindow(TDM& dm, std::unique_ptr<FormSheet> sheet, SheetWindowTexts texts, QWidget* parent);
    // Run at the end of the form window's constructor: the boxes, the code lists, the empty form.
    void build();

    FormSheet& sheet() { return *m_sheet; }
    const FormSheet& sheet() const { return *m_sheet; }
    const FormLayout& fieldTable() const { return m_sheet->layout(); }
    bool readOnly() const { return m_readOnly; }

    // A box of a kind only this form has; null for the shared kinds.
    virtual TFormEdit* createOwnField(const FormField&, QWidget*) { return nullptr; }
    virtual void fieldEntered(const FormField&, TFormEdit*) {}
    virtual void fieldLeft(const FormField&, TFormEdit*) {}
    virtual void fileSet(const TSoubor&) {}
    virtual void personLoaded() {}
    // The second status-bar panel for the box that took the focus.
    virtual QString statusHint(const FormField&) const { return {}; }

    void setChanged(bool changed);
    void connectEdit(const FormField& field, TFormEdit* edit);
    void updateMark(const FormField& field);
    void pushTexts();
    void enableRecordPart(bool enabled);
    static bool isPersonField(const FormField& f) { return f.part() == 1; }
    static bool isRecordField(const FormField& f) { return f.part() == 2 && f.isInput(); }

    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void activated() {}

    TDM& m_dm;
    QHash<QString, QWidget*> m_widgets;

private:
    void createActions();
    void createFields();
    QWidget* createField(const FormField& field, QWidget* page);
    TCis4ComboBox* createCombo(const FormField& field, QWidget* page);
    void fillCombos();
    void pullTexts();
    void clearModified();
    void focusTag(int tag);
    void commitFocusedBox();
    void refreshErrors();
    void openCalendar(TFormEdit* edit);
    void onLeft(const FormField& field, TFormEdit* edit);
    void selectCode(TCis4ComboBox* combo, const QString& code);
    bool isEnabledField(const FormField& field) const;
    void showHint(QWidget* focused);
    void showPrinted();
    // The boxes, marks and state of what the sheet holds after loading.
    void showLoaded(bool recordLoaded);
    // The sheet's save; after a refused save the user chose to read again, shows the stored values.
    bool saveSheet(FormSheet::SaveKind kind);

    std::unique_ptr<FormSheet> m_sheet;
    SheetWindowTexts m_texts;
    bool m_readOnly = false;
    TFormScrollArea* m_scroll = nullptr;
    QStatusBar* m_status = nullptr;
    TChangedIndicator* m_indicator = nullptr;
    QLabel* m_hint = nullptr;
    TFormErrorsList* m_errors = nullptr;
    QList<TCis4ComboBox*> m_combos;
};

} // namespace orvina
