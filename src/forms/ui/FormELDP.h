#pragma once
// The ELDP record sheet of one person: the drawn form with the boxes of the field table laid over
// it. Adds to the shared form window the marks of the months, the amounts, the composed codes with
// their pickers and the totals; EldpForm loads, checks and saves.
#include "forms/EldpForm.h"
#include "forms/ui/FormSheetWindow.h"

namespace orvina {

class TFormELDP : public TFormSheetWindow {
    Q_OBJECT
public:
    static constexpr const char* kFormName = "TFormELDP";

    explicit TFormELDP(TDM& dm, QWidget* parent = nullptr);

    EldpForm& Form() { return static_cast<EldpForm&>(sheet()); }

protected:
    TFormEdit* createOwnField(const FormField& field, QWidget* page) override;
    void fieldEntered(const FormField& field, TFormEdit* edit) override;
    void fieldLeft(const FormField& field, TFormEdit* edit) override;
    void personLoaded() override { updateTotals(); }
    void activated() override { updateTotals(); }

private:
    void updateTotals();
    void openPicker(const FormField& field, TFormEdit* edit);
};

} // namespace orvina
