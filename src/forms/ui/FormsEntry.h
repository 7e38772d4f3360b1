#pragma once
// Plain entry points for the windows below this subsystem (the main window) and the program.
#include <QList>
#include <QString>
#include <optional>
#include <utility>

class QWidget;

namespace orvina {

class TDM;
class TFirma;
class TSoubor;

// The organisation editor. A new organisation starts with id 0 and the logged-in user. True when
// the record was written (the object then holds what was saved, a new one its id).
bool editFirma(TDM& dm, TFirma& firma, bool isNew, QWidget* parent);

// Presets a new file: the organisation, the agenda, the year from PrevYear and the default name.
void presetNewSoubor(TDM& dm, TSoubor& soubor, int firmaId, int agenda);
// The file editor. True when the file was written, and also when it was locked or unlocked in the
// window and then cancelled (the object then holds the new state); the caller refreshes.
bool editSoubor(TDM& dm, TSoubor& soubor, bool isNew, QWidget* parent);

// The organisation a file is copied or moved to: rows (id, text) in tree order; none when cancelled.
std::optional<int> chooseTargetFirma(const QList<std::pair<int, QString>>& firmas, int ownFirmaId, bool copy,
                                     QWidget* parent);

// The ELDP record sheet of a person of the file, modal; read-only for a read-only file or when asked.
// True when the last check in the window passed (the caller refreshes the person's row).
bool openEldpForm(TDM& dm, const TSoubor& file, int personId, bool readOnly, QWidget* parent);
// The PRODHL registration form of a person of an agenda-2 file, likewise.
bool openProdhlForm(TDM& dm, const TSoubor& file, int personId, bool readOnly, QWidget* parent);

// The code-list windows with the switch to the other one.
void showPosty(TDM& dm, QWidget* parent);
void showStaty(TDM& dm, QWidget* parent);

} // namespace orvina
