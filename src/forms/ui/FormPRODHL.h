#pragma once
// The PRODHL registration form of one person: the shared form window with the four action marks
// (or the bulk collection's label), the decimal boxes and the hint on mandatory boxes; ProdhlForm
// loads, checks and saves.
#include "forms/ProdhlForm.h"
#include "forms/ui/FormSheetWindow.h"

namespace orvina {

class TFormPRODHL : public TFormSheetWindow {
    Q_OBJECT
public:
    static constexpr const char* kFormName = "TFormPRODHL";

    explicit TFormPRODHL(TDM& dm, QWidget* parent = nullptr);

    ProdhlForm& Form() { return static_cast<ProdhlForm&>(sheet()); }

protected:
    TFormEdit* createOwnField(const FormField& field, QWidget* page) override;
    void fieldEntered(const FormField& field, TFormEdit* edit) override;
    void fieldLeft(const FormField& field, TFormEdit* edit) override;
    void fileSet(const TSoubor& file) override;
    QString statusHint(const FormField& field) const override;

private:
    void markAction(const FormField& field);
};

} // namespace orvina
