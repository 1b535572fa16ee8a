#pragma once
// The rows of one table that a connection inserts, updates or deletes while a watch lives
// (SQLite's update hook), so that a snapshot of the table can be brought up to date by
// reading again only the rows written. Two writes pass unseen: a DELETE without WHERE on a
// table without triggers (SQLite empties it whole) and the rows an INSERT OR REPLACE
// removes (its insert is seen); a reader checks the table's rows for the first. The watches
// are the only user of a connection's update hook: a second user would take it from them.
#include <QByteArray>
#include <QSet>

class Connection;
struct sqlite3;

class RowWatch {
public:
    RowWatch(Connection& db, const char* table);
    ~RowWatch();
    RowWatch(const RowWatch&) = delete;
    RowWatch& operator=(const RowWatch&) = delete;

    // Watching this connection (false once the connection it began on has closed).
    bool watches(const Connection& db) const;
    // A row was inserted or deleted.
    bool rowsAddedOrRemoved() const { return m_addedOrRemoved; }
    // The rowids of the rows updated.
    const QSet<qint64>& updated() const { return m_updated; }
    // Forgets what it saw: the snapshot is the table again.
    void restart();

private:
    friend struct RowWatchHub;
    sqlite3* m_db;
    QByteArray m_table;
    bool m_addedOrRemoved = false;
    QSet<qint64> m_updated;
};

// A connection's closing ends its watches (Connection's destructor).
void endRowWatches(sqlite3* db);
