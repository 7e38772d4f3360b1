/*
 * A stay-on-top tool window that lists messages in one word-wrapped column. setMessages replaces
 * the entries and hides the window when there are none. On the first show the window takes its
 * place from the config tree under a fixed name, or else the bottom right of the work area. It
 * writes that place back when destroyed, but only if it was ever shown. Every hide emits
 * windowHidden.
 */
#include "forms/ui/FormErrorsList.h"

#include "forms/Texts.h"
#include "forms/ui/FormMechanics.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

namespace orvina {

namespace {
const QString kName = QStringLiteral("TFormErrorsList");
}

TFormErrorsList::TFormErrorsList(TDataCfgTree* tree, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_tree(tree), m_list(new QListWidget(this))
{
    setObjectName(kName);
    setWindowTitle(texts::kFormErrorsCaption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setWordWrap(true);
}

TFormErrorsList::~TFormErrorsList()
{
    // An unshown window never took its place, so it must not write its default geometry over the
    // stored one.
    if (m_tree && m_placed)
        placement::store(this, *m_tree, kName);
}

void TFormErrorsList::setMessages(const QStringList& messages)
{
    m_list->clear();
    m_list->addItems(messages);
    if (messages.isEmpty())
        hide();
}

int TFormErrorsList::count() const
{
    return m_list->count();
}

void TFormErrorsList::showEvent(QShowEvent* event)
{
    if (!m_placed) {
        m_placed = true;
        // By default at the bottom right of the work area.
        const QScreen* screen = QGuiApplication::primaryScreen();
        // With no primary screen, a 1024 by 768 area is assumed.
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const QSize size(360, 200);
        // The right and bottom edges of the area are inclusive: for a 1024 by 768 area the window
        // starts at 664, 568 and ends on pixels 1023 and 767.
        const QRect fallback(area.right() - size.width() + 1, area.bottom() - size.height() + 1, size.width(),
                             size.height());
        if (m_tree)
            placement::restore(this, *m_tree, kName, fallback);
        else
            setGeometry(fallback);
    }
    QWidget::showEvent(event);
}

void TFormErrorsList::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Emitted after the base handling for every hide, including the one from setMessages with an
    // empty list.
    emit windowHidden();
}

} // namespace orvina
