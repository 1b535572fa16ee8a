#pragma once
// The stock of products (first-level class 2) and their suppliers. No widget header.
//
// A product's stock is stored nowhere: it is the balance of its movements in
// TblMove (incoming counted plus, everything else minus, of every shop code and
// date) less the quantities on this shop's sale lines. The only movement the
// system writes is the product's opening row (shop code 0, ID 0, dated
// 1900-01-01, incoming), whose count is set so that the balance becomes the stock
// typed on the product editor.
//
// The writes run inside the caller's transaction (or a savepoint of their own).
#include <QHash>
#include <QString>

#include <QtGlobal>

class Connection;

constexpr qint16 kProductClass = 2;

// The stock of one product at the shop.
qint64 productStock(Connection& db, qint16 shop, qint16 tid, qint16 sid);
// The stock of every product of a middle class that has movements or sale lines,
// by item number; two grouped queries whatever the number of products.
QHash<qint16, qint64> middleClassStocks(Connection& db, qint16 shop, qint16 tid);

// Makes the product's stock the given one: the first opening row found (any shop
// code) takes the difference to the stock it has now; a product without an opening
// row gets one with that difference as its count.
void setProductStock(Connection& db, qint16 shop, qint16 tid, qint16 sid, qint64 stock);
// Deletes every movement of the product, of every shop code and date.
void deleteProductMovements(Connection& db, qint16 tid, qint16 sid);

// The name of a supplier; "" when tblSiiresaki has no row for the number.
QString mfunSiiresakiName(Connection& db, qint32 siiresaki);
