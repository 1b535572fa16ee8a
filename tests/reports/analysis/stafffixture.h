#pragma once
// A month of two stylists' sales, chosen for the edges of one member's analysis:
// staff 1's customers, one new in the month who came twice and one who came before
// it; staff 2's customer, whose open visit before the month is no visit but makes them
// no new customer; a walk-in;
// designated and free visits and lines; a discount allocated to a line, one taken off
// each class as a whole, one that carries nothing, the register's discount without a
// catalogue row; a line whose item is gone; points. Never counted: an open visit,
// another shop's sale (whose customer of the same number has staff 2) and a sale the
// day after the month.
#include "reports/analysis/salesfixture.h"

inline const SalesPeriod kMonth{QDate(2026, 12, 1), QDate(2026, 12, 31)};

inline void staffFixture() {
    analysisCatalogue();
    addStaff({.id = 3, .sei = "佐藤", .mei = "次郎"});
    addCustomer({.id = 1, .tantou = 1});
    addCustomer({.id = 2, .tantou = 1});
    addCustomer({.id = 3, .tantou = 2});
    addCustomer({.shop = 2, .id = 1, .tantou = 2});
    // Customer 2's visit before the month; customer 3's open one.
    addSale({.id = 1, .date = at(11, 20, 10), .user = 2, .simei = 1});
    addSaleLine({.id = 1, .did = 1, .price = 4000, .tax = 400, .staff = 1, .simei = 1});
    addSale({.id = 2, .date = at(11, 1, 10), .user = 3, .rezi = std::nullopt});
    // The first of the month at opening, customer 1, designated: a cut with 400 off it,
    // two bottles of shampoo served by staff 2, the discount line fully allocated.
    addSale({.id = 10, .date = at(12, 1, 0), .user = 1, .simei = 1});
    addSaleLine({.id = 10,
                 .did = 1,
                 .price = 4000,
                 .tax = 400,
                 .staff = 1,
                 .gNebiki = -400,
                 .gNebikiTax = -40,
                 .satei = 10,
                 .simei = 1});
    addSaleLine({.id = 10,
                 .did = 2,
                 .price = 2000,
                 .tax = 200,
                 .staff = 2,
                 .quantity = 2,
                 .satei = 3,
                 .simei = 0});
    addSaleLine({.id = 10,
                 .did = 3,
                 .price = -400,
                 .tax = -40,
                 .staff = 1,
                 .gNebiki = 0,
                 .gNebikiTax = 0,
                 .sNebiki = 0,
                 .sNebikiTax = 0,
                 .simei = 1});
    // The 15th at the last second, customer 1, free: a colour by staff 2, 300 off the
    // services as a whole, the register's 500 off them.
    addSale({.id = 11, .date = at(12, 15, 23, 59, 59), .user = 1, .simei = 0});
    addSaleLine({.id = 11,
                 .did = 1,
                 .tid = 2,
                 .price = 6000,
                 .tax = 600,
                 .staff = 2,
                 .satei = 20,
                 .simei = 0});
    addSaleLine({.id = 11,
                 .did = 3,
                 .price = -300,
                 .tax = -30,
                 .staff = 1,
                 .gNebiki = -300,
                 .gNebikiTax = -30,
                 .simei = 0});
    addSaleLine({.id = 11,
                 .renban = 11,
                 .did = 4,
                 .price = -500,
                 .tax = -50,
                 .staff = 2,
                 .gNebiki = -500,
                 .gNebikiTax = -50,
                 .simei = 0});
    // The last day, customer 2, designated: a cut and a line whose item is gone.
    addSale({.id = 12, .date = at(12, 31, 18), .user = 2, .simei = 1});
    addSaleLine(
        {.id = 12, .did = 1, .price = 4000, .tax = 400, .staff = 1, .satei = 10, .simei = 1});
    addSaleLine({.id = 12, .did = 1, .sid = 9, .price = 1000, .tax = 100, .staff = 1, .simei = 1});
    // Customer 3, free: shampoo by staff 1 with 200 off it, 100 off the products as a whole.
    addSale({.id = 13, .date = at(12, 10, 12), .user = 3, .simei = 0});
    addSaleLine({.id = 13,
                 .did = 2,
                 .price = 2000,
                 .tax = 200,
                 .staff = 1,
                 .sNebiki = -200,
                 .sNebikiTax = -20,
                 .simei = 0});
    addSaleLine({.id = 13,
                 .did = 3,
                 .price = -100,
                 .tax = -10,
                 .staff = 1,
                 .sNebiki = -100,
                 .sNebikiTax = -10,
                 .simei = 0});
    // A walk-in, designated, a cut by staff 2.
    addSale({.id = 14, .date = at(12, 20, 15), .user = 0, .simei = 1});
    addSaleLine({.id = 14, .did = 1, .price = 4000, .tax = 400, .staff = 2, .simei = 1});
    // Never counted.
    addSale({.id = 15, .date = at(12, 5, 10), .user = 1, .rezi = std::nullopt});
    addSaleLine({.id = 15, .did = 1, .price = 4000, .staff = 1});
    addSale({.shop = 2, .id = 10, .date = at(12, 5, 10), .user = 1, .simei = 1});
    addSaleLine({.shop = 2, .id = 10, .did = 1, .price = 4000, .staff = 2, .simei = 1});
    addSale({.id = 16, .date = QDateTime(QDate(2027, 1, 1), QTime(0, 0)), .user = 1, .simei = 1});
    addSaleLine({.id = 16, .did = 1, .price = 4000, .staff = 1, .simei = 1});
}
