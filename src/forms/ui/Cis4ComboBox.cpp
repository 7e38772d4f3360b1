/*
 * Shows code-list items in a QComboBox, each item holding a packed code as its data and a
 * description as its text. The popup's delegate and the closed box's paintEvent both draw through
 * drawItem, so descriptions line up at an offset set by KeyLen. Each index change refreshes the
 * tooltip, sets the modified flag and emits codeChanged. The free functions fill, select and read
 * codes, unpacking them with the box's KeyLen.
 */
#include "forms/ui/Cis4ComboBox.h"

#include "core/Clock.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace orvina {

namespace {
// QComboBox::addItem stores its user data under Qt::UserRole, so FillCodeBox's packed codes are
// read back from this role.
constexpr int kCodeRole = Qt::UserRole;

// Where the description starts: after room for KeyLen letters "M" and a blank, so that the
// descriptions of all items line up.
int descriptionOffset(const QFontMetrics& metrics, int keyLen)
{
    // The leading 4 matches the inset drawItem gives the code: for keyLen 3, with an M 10 px and a
    // blank 4 px wide, descriptions start 4 + 34 = 38 px into the item.
    return 4 + metrics.horizontalAdvance(QString(keyLen, QLatin1Char('M')) + QLatin1Char(' '));
}

void drawItem(QPainter* painter, const QRect& rect, const QString& code, const QString& text, bool onlyKey, int keyLen)
{
    if (code.isEmpty() && text.isEmpty())
        return; // the empty entry
    const QFontMetrics metrics = painter->fontMetrics();
    painter->drawText(rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, code);
    if (!onlyKey)
        painter->drawText(rect.adjusted(descriptionOffset(metrics, keyLen), 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          QStringLiteral("- ") + text);
}

class CodeDelegate : public QStyledItemDelegate {
public:
    // The delegate is a child of the box and reads KeyLen at each paint, so a later SetKeyLen also
    // changes the popup.
    explicit CodeDelegate(TCis4ComboBox* box) : QStyledItemDelegate(box), m_box(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // With its text cleared, the style draws only background, selection and focus, and
        // drawItem then draws the label itself.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        painter->save();
        painter->setPen(opt.palette.color(
            QPalette::Normal, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        drawItem(painter, opt.rect, UnpackCode(index.data(kCodeRole).toUInt(), m_box->KeyLen()),
                 index.data(Qt::DisplayRole).toString(), false, m_box->KeyLen());
        painter->restore();
    }

private:
    TCis4ComboBox* m_box;
};
} // namespace

TCis4ComboBox::TCis4ComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new CodeDelegate(this));
    // FillCodeBox blocks signals while it rebuilds, so filling neither marks the box modified nor
    // emits codeChanged per item.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        updateHint();
        m_modified = true;
        emit codeChanged();
    });
}

void TCis4ComboBox::SetKeyLen(int keyLen)
{
    if (keyLen >= 1 && keyLen <= 4) {
        m_keyLen = keyLen;
        update();
    }
}

quint32 TCis4ComboBox::packedAt(int index) const
{
    return itemData(index, kCodeRole).toUInt();
}

void TCis4ComboBox::showPopup()
{
    // A DropWidth of zero or less makes the list at least as wide as the box.
    view()->setMinimumWidth(DropWidth > 0 ? DropWidth : width());
    QComboBox::showPopup();
}

void TCis4ComboBox::updateHint()
{
    if (!HintInfo)
        return;
    const int index = currentIndex();
    const QString code = index >= 0 ? CodeAt(this, index) : QString();
    // No selection and the empty entry give an empty tooltip; code "01" with text "North" gives
    // "01 - North".
    setToolTip(index < 0 || (code.isEmpty() && itemText(index).isEmpty())
                   ? QString()
                   : code + QStringLiteral(" - ") + itemText(index));
}

void TCis4ComboBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && ExitOnEnterKey) {
        event->accept();
        m_search.clear();
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Space && SpaceKeyDropDown) {
        m_search.clear();
        showPopup();
        event->accept();
        return;
    }
    if (!SearchByKey) {
        QComboBox::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    // With SpaceKeyDropDown a space never gets here; without it a space is a search character.
    // Keys with no text or a control character go to QComboBox and reset the search.
    const QChar limit = SpaceKeyDropDown ? QLatin1Char('!') : QLatin1Char(' ');
    if (typed.isEmpty() || typed[0] < limit) {
        m_search.clear();
        QComboBox::keyPressEvent(event);
        return;
    }
    event->accept();
    // Codes are upper-cased before the prefix test, and m_search accepts the candidate only when
    // some code starts with it.
    const QString candidate = m_search.candidate(typed[0], Clock::now());
    for (int i = 0; i < count(); ++i) {
        if (CodeAt(this, i).toUpper().startsWith(candidate)) {
            m_search.accept(candidate);
            // Reselecting the current item fires no currentIndexChanged, so codeChanged is emitted
            // here, leaving the hint and the modified flag as they were.
            if (i != currentIndex())
                setCurrentIndex(i);
            else
                emit codeChanged();
            return;
        }
    }
}

void TCis4ComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect rect = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int index = currentIndex();
    if (index < 0)
        return;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    // Moving the rect 4 px left cancels drawItem's inset, so the code starts at the edit field's
    // own edge.
    drawItem(&painter, rect.adjusted(-4, 0, 0, 0), CodeAt(this, index), itemText(index), OnlyKey, m_keyLen);
}

QString SelectedCode(const TCis4ComboBox* box)
{
    const int index = box->currentIndex();
    return index < 0 ? QString() : CodeAt(box, index);
}

QString CodeAt(const TCis4ComboBox* box, int index)
{
    return UnpackCode(box->packedAt(index), box->KeyLen());
}

void SelectCode(TCis4ComboBox* box, const QString& code)
{
    // Starts from EmptyIndex (-1 by default, 0 after FillCodeBox with an empty entry); the first
    // exact match wins.
    int found = box->EmptyIndex;
    for (int i = 0; i < box->count(); ++i) {
        if (CodeAt(box, i) == code) {
            found = i;
            break;
        }
    }
    // An EmptyIndex at or past count becomes -1, which clears the selection.
    box->setCurrentIndex(found < box->count() ? found : -1);
    box->updateHint();
}

void FillCodeBox(TCis4ComboBox* box, const CodeList& list, bool withEmpty)
{
    const QSignalBlocker blocker(box);
    box->clear();
    if (withEmpty) {
        box->addItem(QString(), 0u);
        box->EmptyIndex = 0;
    }
    for (const CodeEntry& entry : list)
        box->addItem(entry.text, entry.code);
    box->setCurrentIndex(withEmpty ? 0 : -1);
    box->updateHint();
}

const CodeList& CachedCodeList(CodeListKind kind)
{
    // Restore's destructor pops the wait cursor on return and also if list throws; the returned
    // reference points into the cache singleton.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    return CodeListCache::instance().list(kind);
}

void FillCodeBox(TCis4ComboBox* box, CodeListKind kind, bool withEmpty)
{
    // A kind whose width lies outside 1..4 leaves the box's earlier KeyLen in place.
    box->SetKeyLen(codeListDef(kind).width);
    FillCodeBox(box, CachedCodeList(kind), withEmpty);
}

} // namespace orvina
