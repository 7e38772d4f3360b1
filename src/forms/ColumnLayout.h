#pragma once
// The column editor's items: the layout rows of one agenda, edited in memory and written in one
// transaction; the default layout restored from its twin table.
#include "records/Firma.h"

#include <QList>
#include <QString>

namespace orvina {

struct LayoutItem {
    int tag = 0;
    QString caption;
    int width = 0;
    bool visible = true;
    bool fixed() const { return tag <= 9; } // fixed columns stay shown
};

class ColumnLayout {
public:
    explicit ColumnLayout(int agenda) : m_agenda(agenda) {}

    int agenda() const { return m_agenda; }
    const QList<LayoutItem>& items() const { return m_items; }

    // Reads the rows by placing; with no row for the agenda, the four defaults.
    void Load(db::Attachment& database = appDatabase());
    // Replaces the agenda's rows by the default layout in one transaction, with the table's
    // triggers off meanwhile, then reads them again. Errors roll back and are passed on.
    void RestoreDefaults(db::Attachment& database = appDatabase());
    // Writes width, visibility and placing (position from 1) of every item in one transaction;
    // errors roll back and are passed on.
    void Save(db::Attachment& database = appDatabase()) const;

    // Moves the item one place up (-1) or down (+1); returns its new row (the same when it cannot move).
    int move(int row, int step);
    // Shows or hides an item; fixed items stay shown. False when nothing changed.
    bool setVisible(int row, bool visible);
    void setWidth(int row, int width);

private:
    int m_agenda;
    QList<LayoutItem> m_items;
};

} // namespace orvina
