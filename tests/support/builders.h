#pragma once
// Rows for test fixtures, one builder per table. Each takes a struct whose fields
// name the columns, so a call reads as the row it makes:
//
//   addItem({.did = 2, .tid = 1, .sid = 3, .name = "シャンプー", .price = 1500, .sort = 3});
//   addSaleLine({.id = 7, .did = 2, .sid = 3, .quantity = 2});
//
// They write through gcnDB, the test's database.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// An item of the catalogue (TblSyoBunrui).
struct ItemRow {
    int did = 1;  // first-level class: 1 services, 2 products, 3 discounts
    int tid = 1;
    int sid = 1;
    QString name = QStringLiteral("項目");
    qint64 price = 0;
    qint64 tax = 0;
    qint64 point = 0;
    qint64 satei = 0;
    int siiresaki = 0;
    int sort = 1;
};
void addItem(const ItemRow& row);

// A product: an item of class 2, with its opening stock row (shop code 0, dated
// 1900-01-01) when opening is given.
void addProduct(ItemRow row, std::optional<qint64> opening = std::nullopt);

// A stock movement (TblMove).
struct MovementRow {
    int shop = 1;
    int id = 5;
    int did = 2;
    int tid = 1;
    int sid = 1;
    QDate date = QDate(2006, 1, 1);
    bool incoming = true;
    qint64 count = 0;
};
void addMovement(const MovementRow& row);

// A sale (TblUriage).
struct SaleRow {
    int shop = 1;
    int id = 1;
    QDateTime date = QDateTime(QDate(2006, 12, 1), QTime(10, 0));
    int user = 0;
    // The staff at the register; std::nullopt stores Null, an open (unsettled) sale.
    std::optional<int> rezi = 0;
    // The amounts without tax (whole sale, class 1, class 2) and their taxes; Null unless given.
    std::optional<qint64> goukei1{}, goukei2{}, goukei3{};
    std::optional<qint64> tax1{}, tax2{}, tax3{};
    std::optional<int> shinki{};
    std::optional<qint64> point{};
    // The visit's designation and the payment parts; Null unless given.
    std::optional<int> simei{};
    std::optional<double> card{}, cash{};
};
void addSale(const SaleRow& row);

// A line of a sale (TblUriageMeisai). renban 0 takes the next free number of the sale.
struct SaleLineRow {
    int shop = 1;
    int id = 1;
    int renban = 0;
    int did = 1;
    int tid = 1;
    int sid = 1;
    qint64 price = 0;
    qint64 tax = 0;
    int staff = 0;
    int quantity = 1;
    // The class 1 and class 2 discounts allocated to the line and their taxes; Null unless given.
    std::optional<qint64> gNebiki{}, gNebikiTax{}, sNebiki{}, sNebikiTax{};
    std::optional<int> satei{};
    // The line staff's designation and, on a whole-bill discount, its rate; Null unless given.
    std::optional<int> simei{}, reziRitu{};
};
void addSaleLine(const SaleLineRow& row);

// An allocation of a discount line's share (TblNebikiWariate, or the work table).
struct AllocationRow {
    int shop = 1;
    int sale = 1;
    int moto = 0;  // the discount line's slot
    int saki = 0;  // the receiving line's slot; moto on the remainder row
    int dai = 1;
    qint64 kingaku = 0;
    qint64 tax = 0;
    bool work = false;  // WrkNebikiWariate
};
void addAllocation(const AllocationRow& row);

// A staff member (TblTantou); sort 0 takes the ID.
struct StaffRow {
    int shop = 1;
    int id = 1;
    QString sei = QStringLiteral("佐藤");
    QString mei{};
    QString kana{};
    int sort = 0;
};
void addStaff(const StaffRow& row);

// A customer (TblUser).
struct CustomerRow {
    int shop = 1;
    int id = 1;
    QString name = QStringLiteral("山田 花子");
    QString kana = QStringLiteral("ﾔﾏﾀﾞ ﾊﾅｺ");
    int area = 0;
    int job = 0;
    int kikkake = 0;
    int tantou = 0;
};
void addCustomer(const CustomerRow& row);
