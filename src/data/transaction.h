#pragma once
// RAII transaction: Transaction t(db); ...; t.commit(); — an exception or an
// early return rolls back. Nested guards become savepoints, so a shared write
// (the sale counter, a cascade) can run alone or inside a caller's save.
#include <QString>

class Connection;

class Transaction {
public:
    explicit Transaction(Connection& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& m_db;
    QString m_savepoint;  // empty for the outermost guard
    bool m_done = false;
};
