#pragma once
// One week of sales across a month end, chosen for the edges: discounts allocated to
// lines and taken off a class as a whole, a register discount without a catalogue row,
// a line whose item is gone, a walk-in, a customer without a main staff, hours before
// and after noon, designated and free lines; an open visit, another shop's sale and a
// sale the day after the range, which never count.
#include "reports/analysis/salesanalysis.h"
#include "support/builders.h"
#include "data/connection.h"
#include "common/globals.h"

#include <QDateTime>

inline const SalesPeriod kWeek{QDate(2026, 11, 30), QDate(2026, 12, 6)};

inline QDateTime at(int m, int d, int h, int min = 0, int s = 0) {
    return QDateTime(QDate(2026, m, d), QTime(h, min, s));
}

// The catalogue of the summaries' fixtures: a cut and a colour, a shampoo, a member's
// discount; and two stylists.
inline void analysisCatalogue() {
    gcnDB->exec("INSERT OR REPLACE INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) "
                "VALUES (1, 1, 'カット'), (1, 2, 'カラー'), (2, 1, 'ヘアケア'), (3, 1, '値引')");
    addItem({.did = 1, .tid = 1, .sid = 1, .name = "カット"});
    addItem({.did = 1, .tid = 2, .sid = 1, .name = "カラー"});
    addItem({.did = 2, .tid = 1, .sid = 1, .name = "シャンプー"});
    addItem({.did = 3, .tid = 1, .sid = 1, .name = "会員割引"});
    addStaff({.id = 1, .sei = "田中", .mei = "一郎"});
    addStaff({.id = 2, .sei = "鈴木", .mei = "花子"});
}

inline void salesFixture() {
    analysisCatalogue();
    addCustomer({.id = 1, .tantou = 1});
    addCustomer({.id = 2, .tantou = 0});
    // Monday 9:30, customer 1, new and designated: a cut with 600 allocated off it, two
    // bottles of shampoo.
    addSale({.id = 1,
             .date = at(11, 30, 9, 30),
             .user = 1,
             .goukei1 = 7400,
             .goukei2 = 4000,
             .goukei3 = 4000,
             .tax1 = 740,
             .tax2 = 400,
             .tax3 = 400,
             .shinki = 1,
             .simei = 1});
    addSaleLine({.id = 1,
                 .did = 1,
                 .price = 4000,
                 .tax = 400,
                 .staff = 1,
                 .gNebiki = -600,
                 .gNebikiTax = -60,
                 .simei = 1});
    addSaleLine(
        {.id = 1, .did = 2, .price = 2000, .tax = 200, .staff = 2, .quantity = 2, .simei = 0});
    addSaleLine({.id = 1, .did = 3, .price = -600, .tax = -60, .staff = 1, .simei = 0});
    // Tuesday 13:15, customer 2 without a main staff: a colour, the register's class-1
    // discount of 500, and a line whose item is no longer in the catalogue.
    addSale({.id = 2,
             .date = at(12, 1, 13, 15),
             .user = 2,
             .goukei1 = 6500,
             .goukei2 = 7000,
             .goukei3 = 0,
             .tax1 = 650,
             .tax2 = 700,
             .tax3 = 0,
             .shinki = 0,
             .simei = 0});
    addSaleLine({.id = 2, .did = 1, .tid = 2, .price = 6000, .tax = 600, .staff = 2, .simei = 0});
    addSaleLine({.id = 2, .did = 1, .sid = 9, .price = 1000, .tax = 100, .staff = 1, .simei = 0});
    addSaleLine({.id = 2,
                 .renban = 11,
                 .did = 4,
                 .price = -500,
                 .tax = -50,
                 .staff = 2,
                 .gNebiki = -500,
                 .gNebikiTax = -50,
                 .simei = 0,
                 .reziRitu = 0});
    // Sunday 21:00, a walk-in: shampoo with 200 allocated off it and 100 off the products
    // as a whole.
    addSale({.id = 3,
             .date = at(12, 6, 21),
             .user = 0,
             .goukei1 = 1700,
             .goukei2 = 0,
             .goukei3 = 2000,
             .tax1 = 170,
             .tax2 = 0,
             .tax3 = 200,
             .shinki = 0,
             .simei = 0});
    addSaleLine({.id = 3,
                 .did = 2,
                 .price = 2000,
                 .tax = 200,
                 .staff = 1,
                 .sNebiki = -200,
                 .sNebikiTax = -20,
                 .simei = 1});
    addSaleLine({.id = 3,
                 .did = 3,
                 .price = -300,
                 .tax = -30,
                 .staff = 1,
                 .sNebiki = -100,
                 .sNebikiTax = -10,
                 .simei = 0});
    // Never counted: an open visit, another shop's sale, the day after the range.
    addSale({.id = 4, .date = at(12, 1, 10), .user = 1, .rezi = std::nullopt, .goukei1 = 4000});
    addSaleLine({.id = 4, .did = 1, .price = 4000, .staff = 1});
    addSale({.shop = 2, .id = 1, .date = at(12, 1, 10), .goukei1 = 4000, .simei = 1});
    addSaleLine({.shop = 2, .id = 1, .did = 1, .price = 4000, .staff = 1, .simei = 1});
    addSale({.id = 5, .date = at(12, 7, 0), .user = 1, .goukei1 = 4000, .simei = 1});
    addSaleLine({.id = 5, .did = 1, .price = 4000, .staff = 1, .simei = 1});
}
