#pragma once
// Three months of two years, January to March 2025 beside 2024, for the year-on-year
// report: five customers whose ages are none, "5", "45", "9" and "85" (a one-digit age
// stored as text sorts after "85"), of both sexes and none, with and without an area or a
// main staff member, one of each that the masters no longer hold; discount lines,
// amounts on the rounding edges (123,450 and 123,500 yen), sales on the first and the last
// second of the period; a walk-in and sales just outside both years, which never count.
#include "common/globals.h"
#include "data/connection.h"
#include "support/builders.h"

#include <QDateTime>

inline QDateTime yoyAt(int y, int m, int d, int h = 10, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

struct YoyLine {
    int did, tid, sid;
    qint64 price;
    int quantity = 1;
};

inline void yoySale(int id, const QDateTime& when, int user, std::initializer_list<YoyLine> lines) {
    for (const YoyLine& l : lines)
        addSaleLine({.id = id,
                     .did = l.did,
                     .tid = l.tid,
                     .sid = l.sid,
                     .price = l.price,
                     .quantity = l.quantity});
    addSale({.id = id, .date = when, .user = user, .rezi = 1});
}

inline void yoyFixture() {
    gcnDB->exec("DELETE FROM TblTyuBunrui");
    gcnDB->exec("INSERT INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) VALUES "
                "(1, 1, 'カット'), (1, 2, 'カラー'), (2, 1, 'ヘアケア'), (3, 1, '値引')");
    addItem({.did = 1, .tid = 1, .sid = 1, .name = "カット"});
    addItem({.did = 1, .tid = 1, .sid = 2, .name = "前髪カット"});
    addItem({.did = 1, .tid = 2, .sid = 1, .name = "カラー"});
    addItem({.did = 2, .tid = 1, .sid = 1, .name = "シャンプー"});
    addItem({.did = 3, .tid = 1, .sid = 1, .name = "会員割引"});
    gcnDB->exec("INSERT INTO TblArea (Area_ID, Area_Name) VALUES (1, '北区'), (2, '南区')");
    addStaff({.id = 1, .sei = "田中", .mei = "一郎"});
    addStaff({.id = 2, .sei = "鈴木", .mei = "花子"});
    // id, age, sex, area, main staff (Null: none; area 9 and staff 7 are gone).
    const struct {
        int id;
        QVariant old, sex, area, tantou;
    } people[] = {{1, QVariant(), 1, 1, 1},
                  {2, "5", 2, QVariant(), 2},
                  {3, "45", 0, 2, QVariant()},
                  {4, "9", 1, 9, 1},
                  {5, "85", 2, QVariant(), 7}};
    for (const auto& p : people) {
        addCustomer({.id = p.id});
        gcnDB->exec("UPDATE TblUser SET User_Old = ?, User_Sex = ?, User_Area = ?, "
                    "User_Tantou = ?, User_Job = NULL WHERE User_ID = ?",
                    {p.old, p.sex, p.area, p.tantou, p.id});
    }
    yoySale(1, yoyAt(2025, 1, 10), 1, {{1, 1, 1, 40000}, {2, 1, 1, 5000, 2}});
    yoySale(2, yoyAt(2024, 1, 20), 2, {{1, 2, 1, 60000}});
    yoySale(3, yoyAt(2025, 2, 5), 3, {{1, 1, 1, 123450}});
    yoySale(4, yoyAt(2024, 2, 28, 23, 59, 59), 4, {{2, 1, 1, 3000}, {3, 1, 1, -1000}});
    yoySale(5, yoyAt(2025, 3, 31, 23, 59, 59), 5, {{1, 1, 2, 123500}});
    yoySale(6, yoyAt(2024, 3, 1, 0), 1, {{1, 1, 1, 20000}, {3, 1, 1, -500}});
    yoySale(7, yoyAt(2024, 3, 15), 2, {{1, 2, 1, 45000}});
    // Never counted: a walk-in, the day after the period, the day before the year earlier.
    yoySale(8, yoyAt(2025, 1, 15), 0, {{1, 1, 1, 99999}});
    yoySale(9, yoyAt(2025, 4, 1, 0), 1, {{1, 1, 1, 77777}});
    yoySale(10, yoyAt(2023, 12, 31, 23, 59, 59), 2, {{1, 1, 1, 88888}});
}

inline const QDate kYoyFrom(2025, 1, 1);
inline const QDate kYoyTo(2025, 3, 1);
