#pragma once
// The customer pickers' searches behind the forty result cells. No widget header.
#include <QList>
#include <QString>

class Connection;

// The result cells of a picker: four columns of ten.
constexpr int kResultCells = 40;

struct CustomerHit {
    qint32 id = 0;
    QString name;  // empty for Null
    QString tel;   // User_Tel, empty for Null
};

// What fills the cells: at most kResultCells customers, and whether more matched
// (the screen shows nothing of them; a longer key reaches them).
struct CustomerHits {
    QList<CustomerHit> rows;
    bool more = false;
};

// The shop's customers (member number 1 or more) whose reading begins with the key,
// by reading and then member number. A reading that goes on with a voiced or
// semi-voiced mark begins with the key too, so ｶ finds ｶﾞｸ as well as ｶﾜ. The key is
// matched as typed, %, _ and \ included; letters without regard to case, as the
// database's LIKE compares them. An empty key lists nobody.
CustomerHits searchKana(Connection& db, int shop, const QString& key);

// A typed text as a LIKE pattern that matches it literally (with ESCAPE '\').
QString likeLiteral(const QString& text);
