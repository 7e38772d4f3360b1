#pragma once
// The ELDP record sheet of one person: the drawn form with the boxes of the field table laid over
// it. The window only places and reads the boxes; EldpForm loads, checks and saves.
#include "forms/EldpForm.h"

#include <QDialog>
#include <QHash>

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

class TFormELDP : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kFormName = "TFormELDP";

    explicit TFormELDP(TDM& dm, QWidget* parent = nullptr);
    ~TFormELDP() override;

    void SetReadOnly(bool readOnly);
    void SetFirma(const TFirma* firma);
    void SetSoubor(const TSoubor& file);
    // Loads the person (0: none) into the boxes.
    bool LoadPerson(int personId);
    // True when the last check in this window found nothing.
    bool CheckResult() const { return m_form.checkResult(); }

    // The save action: checks, asks, and saves when the answers say so. True when saved.
    bool SaveRecord();

    QWidget* Field(const QString& name) const { return m_widgets.value(name); }
    EldpForm& Form() { return m_form; }
    TFormErrorsList* ErrorsList() const { return m_errors; }
    TFormScrollArea* ScrollArea() const { return m_scroll; }
    TChangedIndicator* ChangedIndicator() const { return m_indicator; }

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
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createFields();
    QWidget* createField(const FormField& field, QWidget* page);
    void connectEdit(const FormField& field, TFormEdit* edit);
    void pushTexts();
    void pullTexts();
    void updateMark(const FormField& field);
    void updateTotals();
    void setChanged(bool changed);
    void clearModified();
    void enableRecordPart(bool enabled);
    void focusTag(int tag);
    void commitFocusedBox();
    void refreshErrors();
    void openCalendar(TFormEdit* edit);
    void openPicker(const FormField& field, TFormEdit* edit);
    void onLeft(const FormField& field, TFormEdit* edit);
    void onEntered(const FormField& field, TFormEdit* edit);
    void selectType(const QString& code);
    bool isEnabledField(const FormField& field) const;

    TDM& m_dm;
    EldpForm m_form;
    bool m_readOnly = false;
    TFormScrollArea* m_scroll = nullptr;
    QStatusBar* m_status = nullptr;
    TChangedIndicator* m_indicator = nullptr;
    TFormErrorsList* m_errors = nullptr;
    TCis4ComboBox* m_typ = nullptr;
    QHash<QString, QWidget*> m_widgets;
};

} // namespace orvina
