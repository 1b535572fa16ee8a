#pragma once
// Sales of early December, settled and settled again, for the sales list and the correction
// list: a sale re-settled with a whole-bill discount added, a walk-in re-settled with a line
// whose item and staff are gone, a November sale corrected three times (once before the
// range, twice in it, its date moved between them), a sale deleted after its correction; an
// open visit and another shop's sale and archive, which are never listed.
#include "common/globals.h"
#include "data/connection.h"
#include "data/transaction.h"
#include "reception/board.h"
#include "reports/analysis/salesanalysis.h"
#include "support/builders.h"

#include <QDateTime>
#include <QVector>

namespace saleslist {

inline const SalesPeriod kDays{QDate(2026, 12, 1), QDate(2026, 12, 3)};

inline QDateTime at(int m, int d, int h, int min = 0) {
    return QDateTime(QDate(2026, m, d), QTime(h, min));
}

struct Line {
    int did = 1, tid = 1, sid = 1;
    qint64 price = 0;
    int staff = 1;
    int quantity = 1;
    int renban = 0;
};

// The sale as the register leaves it: its lines and its totals from them (tax a tenth).
inline void settle(int id, const QDateTime& date, int user, int rezi, const QVector<Line>& lines,
                   int shop = 1) {
    gcnDB->exec("DELETE FROM TblUriage WHERE Uriage_TenpoCD = ? AND Uriage_ID = ?", {shop, id});
    gcnDB->exec("DELETE FROM TblUriageMeisai WHERE UMeisai_TenpoCD = ? AND UMeisai_ID = ?",
                {shop, id});
    qint64 whole = 0, class1 = 0, class2 = 0;
    for (const Line& l : lines) {
        const qint64 amount = l.price * l.quantity;
        whole += amount;
        if (l.did == 1) class1 += amount;
        if (l.did == 2) class2 += amount;
        addSaleLine({.shop = shop,
                     .id = id,
                     .renban = l.renban,
                     .did = l.did,
                     .tid = l.tid,
                     .sid = l.sid,
                     .price = l.price,
                     .tax = l.price / 10,
                     .staff = l.staff,
                     .quantity = l.quantity});
    }
    addSale({.shop = shop,
             .id = id,
             .date = date,
             .user = user,
             .rezi = rezi,
             .goukei1 = whole,
             .goukei2 = class1,
             .goukei3 = class2,
             .tax1 = whole / 10,
             .tax2 = class1 / 10,
             .tax3 = class2 / 10});
}

inline void archive(int id, const QDateTime& when, int shop = 1) {
    archiveSettledSale(*gcnDB, shop, id, when);
}

inline const Line kCut{.price = 4000};
inline const Line kShampoo{.did = 2, .price = 2000, .staff = 2};

inline void salesListFixture() {
    Transaction t(*gcnDB);  // one write to the disk for the whole fixture
    addItem({.did = 1, .tid = 1, .sid = 1, .name = "カット"});
    addItem({.did = 2, .tid = 1, .sid = 1, .name = "シャンプー"});
    addStaff({.id = 1, .sei = "田中"});
    addStaff({.id = 2, .sei = "鈴木"});
    addCustomer({.id = 1, .name = "山田 花子"});
    addCustomer({.id = 2, .name = "佐藤 一郎"});
    addCustomer({.shop = 2, .id = 1, .name = "別店 客"});

    // Sale 3, of 27 November: cut at 3000, corrected on the 29th (archive 1) to 3500.
    settle(3, at(11, 27, 10), 2, 1, {{.price = 3000}});
    archive(3, at(11, 29, 9));
    settle(3, at(11, 27, 10), 2, 1, {{.price = 3500}});
    // Sale 1: a cut settled by 鈴木, then two bottles of shampoo and the register's
    // discount of 500 added (archive 2).
    settle(1, at(12, 1, 10), 1, 2, {kCut});
    archive(1, at(12, 1, 18));
    settle(1, at(12, 1, 10), 1, 2,
           {kCut,
            {.did = 2, .price = 2000, .staff = 2, .quantity = 2},
            {.did = 4, .tid = 0, .sid = 0, .price = -500, .staff = 2, .renban = 11}});
    // Sale 3 again (archive 3), now at 4000 and dated the 28th.
    archive(3, at(12, 2, 12));
    settle(3, at(11, 28, 11), 2, 1, {kCut});
    // Sale 4, deleted after its correction (archive 4).
    settle(4, at(12, 1, 9), 1, 1, {kCut});
    archive(4, at(12, 2, 17));
    gcnDB->exec("DELETE FROM TblUriageMeisai WHERE UMeisai_ID = 4");
    gcnDB->exec("DELETE FROM TblUriage WHERE Uriage_ID = 4");
    // Sale 2, a walk-in, re-settled with a line whose item and staff are gone (archive 5).
    settle(2, at(12, 2, 15, 30), 0, 1, {kCut});
    archive(2, at(12, 3, 9));
    settle(2, at(12, 2, 15, 30), 0, 1, {kCut, {.sid = 9, .price = 1000, .staff = 9}});
    // Sale 3 once more (archive 6): a shampoo added.
    archive(3, at(12, 3, 10));
    settle(3, at(11, 28, 11), 2, 1, {kCut, kShampoo});
    // Never listed: an open visit, another shop's sale and its correction (archive 7).
    addSale({.id = 5, .date = at(12, 1, 11), .user = 1, .rezi = std::nullopt});
    addSaleLine({.id = 5, .price = 4000, .staff = 1});
    settle(1, at(12, 2, 10), 1, 1, {kCut}, 2);
    archive(1, at(12, 2, 11), 2);
    settle(1, at(12, 2, 10), 1, 1, {kCut, kCut}, 2);
    t.commit();
}

}  // namespace saleslist
