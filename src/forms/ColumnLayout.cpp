/*
 * Keeps the column layout of one agenda, whose rows live in columns1 keyed by typ (the agenda) and
 * tag. Load reads the rows in placing order. move, setVisible and setWidth change only the
 * in-memory list. Save writes that list back, taking the placing from each item's position.
 * RestoreDefaults rewrites the rows from the twin table columns1X and then calls Load again.
 */
#include "forms/ColumnLayout.h"

#include "db/Fb.h"
#include "forms/Texts.h"

#include <algorithm>

namespace orvina {

void ColumnLayout::Load(db::Attachment& database)
{
    QList<LayoutItem> items;
    {
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select tag, caption, width, visible, placing from columns1 "
                                                    "where typ = :typ order by placing"));
        query.setParam(QStringLiteral("typ"), m_agenda);
        query.execute();
        while (query.next())
            items.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt(),
                          query.value(3).toInt() == 1});
    }
    if (items.isEmpty())
        items = {{1, texts::kColDefaultNumber, 64, true},
                 {2, texts::kColDefaultName, 150, true},
                 {11, texts::kColDefaultRodcis, 112, true},
                 {19, texts::kColDefaultPrint, 70, true}};
    m_items = items;
}

void ColumnLayout::RestoreDefaults(db::Attachment& database)
{
    // Firebird applies "alter trigger ... inactive" only when its transaction commits, so switching
    // the triggers off inside the rewrite would not stop them, and switching them off in a
    // transaction of its own would leave every workstation's layout unguarded if the program died
    // midway. The rewrite is therefore done the way the triggers allow, in one transaction: the
    // fixed rows take the default values in place, the others are replaced.
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    const QList<QString> steps{
        QStringLiteral("delete from columns1 where (typ = :typ) and (tag > 9)"),
        QStringLiteral("update columns1 c set caption = (select x.caption from columns1X x where x.typ = c.typ "
                       "and x.tag = c.tag), width = (select x.width from columns1X x where x.typ = c.typ and x.tag = "
                       "c.tag), alignment = (select x.alignment from columns1X x where x.typ = c.typ and x.tag = "
                       "c.tag), visible = 1, placing = (select x.placing from columns1X x where x.typ = c.typ and "
                       "x.tag = c.tag), colname = (select x.colname from columns1X x where x.typ = c.typ and x.tag = "
                       "c.tag) where (c.typ = :typ) and exists (select 1 from columns1X x where x.typ = c.typ and "
                       "x.tag = c.tag)"),
        QStringLiteral("insert into columns1 (typ, tag, caption, width, alignment, visible, placing, colname) "
                       "select typ, tag, caption, width, alignment, visible, placing, colname from columns1X x "
                       "where (x.typ = :typ) and not exists (select 1 from columns1 c where c.typ = x.typ and "
                       "c.tag = x.tag)"),
    };
    for (const QString& sql : steps) {
        db::Query query(transaction, sql);
        query.setParam(QStringLiteral("typ"), m_agenda);
        query.execute();
    }
    transaction.commit();
    // Runs only after a successful commit and reads in a transaction of its own.
    Load(database);
}

void ColumnLayout::Save(db::Attachment& database) const
{
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    // Only updates existing rows. An item with no row in columns1, such as the built-in defaults
    // used when the agenda has none, is not written.
    db::Query update(transaction, QStringLiteral("update columns1 set width = :width, visible = :visible, placing = "
                                                 ":placing where (tag = :tag) and (typ = :typ)"));
    for (int i = 0; i < m_items.size(); ++i) {
        const LayoutItem& item = m_items.at(i);
        update.setParam(QStringLiteral("width"), item.width);
        update.setParam(QStringLiteral("visible"), item.visible ? 1 : 0);
        // The placing comes from the list order, which is how move() reorders the columns.
        update.setParam(QStringLiteral("placing"), i + 1);
        update.setParam(QStringLiteral("tag"), item.tag);
        update.setParam(QStringLiteral("typ"), m_agenda);
        update.execute();
    }
    transaction.commit();
}

int ColumnLayout::move(int row, int step)
{
    const int target = row + step;
    // For example, moving the last row down (+1) leaves the list unchanged and returns the same
    // row.
    if (row < 0 || row >= m_items.size() || target < 0 || target >= m_items.size())
        return row;
    m_items.swapItemsAt(row, target);
    return target;
}

bool ColumnLayout::setVisible(int row, bool visible)
{
    if (row < 0 || row >= m_items.size() || m_items.at(row).fixed() || m_items.at(row).visible == visible)
        return false;
    m_items[row].visible = visible;
    return true;
}

void ColumnLayout::setWidth(int row, int width)
{
    if (row >= 0 && row < m_items.size())
        m_items[row].width = std::clamp(width, 20, 600);
}

} // namespace orvina
