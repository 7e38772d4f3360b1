#pragma once
// A combo box of a code list: every item draws its code and, aligned after it, its description;
// typed characters can search the codes.
#include "forms/CisTable.h"
#include "forms/CodeLists.h"

#include <QComboBox>

namespace orvina {

class TCis4ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TCis4ComboBox(QWidget* parent = nullptr);

    int KeyLen() const { return m_keyLen; }
    void SetKeyLen(int keyLen); // 1..4, other values are ignored
    int EmptyIndex = -1;        // selected when a code is not found
    bool OnlyKey = false;       // the closed box shows the code only
    int DropWidth = 0;          // 0: the control's width
    bool HintInfo = false;
    bool ExitOnEnterKey = false;
    bool SpaceKeyDropDown = false;
    bool SearchByKey = false;

    bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    const QString& searchText() const { return m_search.text(); }

    // The item's code as packed into its data.
    quint32 packedAt(int index) const;
    void showPopup() override;
    // The hint of the selected item (empty without HintInfo).
    void updateHint();

signals:
    // Every change of the selection.
    void codeChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_keyLen = 1;
    bool m_modified = false;
    IncrementalSearch m_search{500, true};
};

// The selected item's code; empty when nothing or the empty entry is selected.
QString SelectedCode(const TCis4ComboBox* box);
QString CodeAt(const TCis4ComboBox* box, int index);
// Selects the first item with exactly that code, else EmptyIndex; then the hint.
void SelectCode(TCis4ComboBox* box, const QString& code);
// The box's items become the list; with `withEmpty` an empty entry at the top, selected, and
// EmptyIndex 0.
void FillCodeBox(TCis4ComboBox* box, const CodeList& list, bool withEmpty);
// The cached list of the kind (read on first use with the hourglass cursor).
const CodeList& CachedCodeList(CodeListKind kind);
void FillCodeBox(TCis4ComboBox* box, CodeListKind kind, bool withEmpty = true);

} // namespace orvina
