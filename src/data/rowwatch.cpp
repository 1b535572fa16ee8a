/*
 * Passes SQLite's update hook on to the RowWatch objects of each connection. A connection has one
 * hook, so the first watch sets it, later ones join the list under the same handle, and the last
 * to go removes it. During a write the hook finds the list by handle and notes the change in each
 * watch of that table. One mutex guards the lists of all connections.
 */
#include "data/rowwatch.h"

#include "data/connection.h"

#include <QHash>
#include <QList>
#include <QMutex>

#include <sqlite3.h>

// The watches of each connection. The hook is set while a connection has one; its
// argument is the connection's handle. Locked: a helper thread's connection closes too.
struct RowWatchHub {
    static QMutex& lock() {
        static QMutex m;
        return m;
    }
    static QHash<sqlite3*, QList<RowWatch*>>& watches() {
        static QHash<sqlite3*, QList<RowWatch*>> w;
        return w;
    }
    static void end(sqlite3* db) {
        const QMutexLocker locked(&lock());
        const auto it = watches().find(db);
        if (it == watches().end()) return;
        // A watch may outlive its connection; the null handle keeps its destructor from calling
        // SQLite on a closed one.
        for (RowWatch* w : *it) w->m_db = nullptr;
        watches().erase(it);
    }
    // SQLite calls this inside the writing statement, so no write may run while this thread holds
    // the mutex, which is not recursive. A later rollback does not take back what was noted.
    static void hook(void* arg, int op, const char*, const char* table, sqlite3_int64 rowid) {
        const QMutexLocker locked(&lock());
        const auto it = watches().constFind(static_cast<sqlite3*>(arg));
        if (it == watches().constEnd()) return;
        for (RowWatch* w : *it) {
            // Case is ignored, as SQLite does for table names.
            if (qstricmp(table, w->m_table.constData()) != 0) continue;
            if (op == SQLITE_UPDATE)
                w->m_updated.insert(rowid);
            else
                w->m_addedOrRemoved = true;
        }
    }
};

RowWatch::RowWatch(Connection& db, const char* table) : m_db(db.handle()), m_table(table) {
    const QMutexLocker locked(&RowWatchHub::lock());
    QList<RowWatch*>& list = RowWatchHub::watches()[m_db];
    if (list.isEmpty()) sqlite3_update_hook(m_db, &RowWatchHub::hook, m_db);
    list.append(this);
}

RowWatch::~RowWatch() {
    const QMutexLocker locked(&RowWatchHub::lock());
    if (!m_db) return;
    auto it = RowWatchHub::watches().find(m_db);
    if (it == RowWatchHub::watches().end()) return;
    it->removeOne(this);
    if (it->isEmpty()) {
        sqlite3_update_hook(m_db, nullptr, nullptr);
        RowWatchHub::watches().erase(it);
    }
}

bool RowWatch::watches(const Connection& db) const { return m_db && m_db == db.handle(); }

void RowWatch::restart() {
    m_addedOrRemoved = false;
    m_updated.clear();
}

void endRowWatches(sqlite3* db) { RowWatchHub::end(db); }
