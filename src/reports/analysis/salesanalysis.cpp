#include "reports/analysis/salesanalysis.h"

#include "common/era.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

#include <QHash>
#include <QMap>

#include <cmath>
#include <optional>

namespace {

// Sale dates are ISO text, with or without a time: the range is every text from the
// first day on and before the day after the last, which the date index serves.
Params rangeParams(const SalesPeriod& p) {
    return {p.from.toString(Qt::ISODate), p.to.addDays(1).toString(Qt::ISODate)};
}
const char* const kSettledInRange =
    "u.Uriage_Date >= ? AND u.Uriage_Date < ? AND u.Uriage_TenpoCD = ? AND "
    "u.Uriage_Rezi IS NOT NULL";

qint64 yen(const QVariant& v) { return v.isNull() ? 0 : v.toLongLong(); }
double share(qint64 part, double base) { return base == 0 ? 0.0 : double(part) / base; }

// ---- by item of a class -------------------------------------------------------------

struct ClassRow {
    int did = 0, tid = 0;
    QString dai{}, syou{};
    qint64 suu = 0, kingaku = 0, nebiki = 0;
};

void insertClassRow(Connection& db, const ClassRow& r, int kei, qint64 grand) {
    db.exec(QStringLiteral("INSERT INTO WrkResult1 (Result1_Sort, Result1_Kei, Result1_Dai, "
                           "Result1_Syou, Result1_Suu, Result1_Kingaku, Result1_Nebiki, "
                           "Result1_Hiritu) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {r.did * 100 + r.tid, kei, r.dai, kei == 2 ? kSubtotalHeading : r.syou, r.suu,
             double(r.kingaku), double(r.nebiki), share(r.kingaku + r.nebiki, double(grand))});
}

// The detail rows in class, middle class, item order, each middle class closed by its
// subtotal row.
void writeClassRows(Connection& db, const QVector<ClassRow>& rows, qint64 grand) {
    std::optional<ClassRow> sub;
    for (const ClassRow& r : rows) {
        if (sub && (sub->did != r.did || sub->tid != r.tid)) {
            insertClassRow(db, *sub, 2, grand);
            sub.reset();
        }
        if (!sub) sub = ClassRow{.did = r.did, .tid = r.tid};
        sub->dai = r.dai;
        sub->suu += r.suu;
        sub->kingaku += r.kingaku;
        sub->nebiki += r.nebiki;
        insertClassRow(db, r, 1, grand);
    }
    if (sub) insertClassRow(db, *sub, 2, grand);
}

// ---- by period and by staff ---------------------------------------------------------

// The figures of one row of WrkResult2.
struct Figures {
    qint64 gKin = 0, gNKin = 0, gTax = 0, sKin = 0, sNKin = 0, sTax = 0, kin = 0, tax = 0;
    qint64 visits = 0, shinki = 0;
    Figures& operator+=(const Figures& o) {
        gKin += o.gKin, gNKin += o.gNKin, gTax += o.gTax, sKin += o.sKin, sNKin += o.sNKin;
        sTax += o.sTax, kin += o.kin, tax += o.tax, visits += o.visits, shinki += o.shinki;
        return *this;
    }
    qint64 goukei() const { return kin + tax; }
};

struct Result2Row {
    int kei = 1;
    qint64 sort = 0;
    QString hed;
    std::optional<Figures> f{};  // none: a heading-only row
    double hiritu = 0;
};

void insertResult2(Connection& db, const Result2Row& r) {
    Params p{r.kei, r.sort, r.hed};
    if (r.f) {
        const Figures& f = *r.f;
        p << f.gKin << f.gNKin << f.gTax << f.gKin + f.gNKin + f.gTax << f.sKin << f.sNKin << f.sTax
          << f.sKin + f.sNKin + f.sTax << f.kin << f.tax << f.goukei() << r.hiritu << f.visits
          << f.shinki;
    } else {
        for (int i = 0; i < 14; ++i) p << QVariant();
    }
    db.exec(QStringLiteral("INSERT INTO WrkResult2 (Result2_Kei, Result2_Sort, Result2_Hed, "
                           "Result2_GKin, Result2_GNKin, Result2_GTax, Result2_GKei, "
                           "Result2_SKin, Result2_SNKin, Result2_STax, Result2_SKei, Result2_Kin, "
                           "Result2_Tax, Result2_Goukei, Result2_Hiritu, Result2_Kyakusuu, "
                           "Result2_Shinkisuu) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?)"),
            p);
}

// The figures of the settled sales of the range grouped by a key over the sale, in key
// order: the sales' own amounts by one query, their lines' allocated discounts by
// another, each grouped in the database.
struct Group {
    QVariant key;
    Figures f;
};
QVector<Group> groupedSales(Connection& db, int shop, const SalesPeriod& period, const QString& key,
                            const QString& filter, const Params& filterParams) {
    Params p = rangeParams(period);
    p << shop << filterParams;
    const QString where =
        QLatin1String(kSettledInRange) + filter + QStringLiteral(" GROUP BY 1 ORDER BY 1");
    const Recordset sales = db.query(
        QStringLiteral("SELECT %1, SUM(u.Uriage_Goukei1), SUM(u.Uriage_Goukei2), "
                       "SUM(u.Uriage_Goukei3), SUM(u.Uriage_Tax1), SUM(u.Uriage_Tax2), "
                       "SUM(u.Uriage_Tax3), COUNT(*), SUM(u.Uriage_Shinki) FROM TblUriage u "
                       "INDEXED BY TblUriage_Date WHERE ")
                .arg(key) +
            where,
        p);
    const Recordset lines = db.query(
        QStringLiteral("SELECT %1, SUM(m.UMeisai_GNebiki), SUM(m.UMeisai_GNebikiTax), "
                       "SUM(m.UMeisai_SNebiki), SUM(m.UMeisai_SNebikiTax) FROM TblUriage u "
                       "INDEXED BY TblUriage_Date CROSS JOIN TblUriageMeisai m ON "
                       "m.UMeisai_TenpoCD = u.Uriage_TenpoCD AND m.UMeisai_ID = u.Uriage_ID "
                       "WHERE ")
                .arg(key) +
            where,
        p);
    QVector<Group> out;
    int l = 0;
    for (int i = 0; i < sales.recordCount(); ++i) {
        const QVariant k = sales.value(i, 0);
        Figures f{.gKin = yen(sales.value(i, 2)),
                  .gTax = yen(sales.value(i, 5)),
                  .sKin = yen(sales.value(i, 3)),
                  .sTax = yen(sales.value(i, 6)),
                  .kin = yen(sales.value(i, 1)),
                  .tax = yen(sales.value(i, 4)),
                  .visits = yen(sales.value(i, 7)),
                  .shinki = yen(sales.value(i, 8))};
        // Both come in key order; a group whose sales have no lines has no line row.
        while (l < lines.recordCount() && compareValues(lines.value(l, 0), k) < 0) ++l;
        if (l < lines.recordCount() && compareValues(lines.value(l, 0), k) == 0) {
            f.gNKin = yen(lines.value(l, 1));
            f.gTax += yen(lines.value(l, 2));
            f.sNKin = yen(lines.value(l, 3));
            f.sTax += yen(lines.value(l, 4));
        }
        out.append({k, f});
    }
    return out;
}

const QString kWeekdays[] = {QStringLiteral("月曜日"), QStringLiteral("火曜日"),
                             QStringLiteral("水曜日"), QStringLiteral("木曜日"),
                             QStringLiteral("金曜日"), QStringLiteral("土曜日"),
                             QStringLiteral("日曜日")};

// Σ amount and tax of every settled sale of the range, whatever its designation.
qint64 wholeWithTax(Connection& db, int shop, const SalesPeriod& period) {
    Params p = rangeParams(period);
    p << shop;
    return yen(db.scalar(
        QStringLiteral("SELECT SUM(COALESCE(u.Uriage_Goukei1, 0) + COALESCE(u.Uriage_Tax1, 0)) "
                       "FROM TblUriage u INDEXED BY TblUriage_Date WHERE ") +
            QLatin1String(kSettledInRange),
        p));
}

constexpr int kNoStaffSort = 1000000000;

// The total row first, then the staff rows by ID, each with its share.
void writeStaffRows(Connection& db, const Figures& total, const QMap<int, Figures>& staff,
                    const QMap<int, QString>& names, double allBase, bool shareOfAll) {
    const double base = shareOfAll ? allBase : double(total.goukei());
    insertResult2(db, {.kei = 2,
                       .sort = 0,
                       .hed = kTotalHeading,
                       .f = total,
                       .hiritu = shareOfAll ? share(total.goukei(), base) : 1.0});
    for (auto it = staff.cbegin(); it != staff.cend(); ++it) {
        const bool none = it.key() == 0;
        insertResult2(db, {.kei = 1,
                           .sort = none ? kNoStaffSort : it.key(),
                           .hed = none ? QStringLiteral("＊未設定＊") : names.value(it.key()),
                           .f = it.value(),
                           .hiritu = share(it.value().goukei(), base)});
    }
}

}  // namespace

// ---- by item of a class -------------------------------------------------------------

CategoryTotals fillCategorySummary(Connection& db, int shop, int mode, const SalesPeriod& period,
                                   bool taxIncluded) {
    const QString n =
        mode == 1 ? QStringLiteral("m.UMeisai_GNebiki") : QStringLiteral("m.UMeisai_SNebiki");
    const QString nt = n + QStringLiteral("Tax");
    const QString discounted =
        QStringLiteral("(COALESCE(%1, 0) <> 0 OR COALESCE(%2, 0) <> 0)").arg(n, nt);
    Params p = rangeParams(period);
    p << shop << mode << mode + 3;
    // Items of the class and discounts of class 3 need their catalogue rows; the
    // register's whole-bill discount of the class has none and counts all the same,
    // so the class total agrees with what was taken at the register.
    const Recordset rs = db.query(
        QStringLiteral(
            "SELECT m.UMeisai_DID, m.UMeisai_TID, m.UMeisai_SID, MAX(t.TBunrui_Name), "
            "MAX(s.SBunrui_Name), SUM(m.UMeisai_Kingaku * m.UMeisai_Kosuu), "
            "SUM(m.UMeisai_Tax * m.UMeisai_Kosuu), SUM(m.UMeisai_Kosuu), SUM(%1), SUM(%2) "
            "FROM TblUriage u INDEXED BY TblUriage_Date "
            "CROSS JOIN TblUriageMeisai m ON m.UMeisai_TenpoCD = u.Uriage_TenpoCD AND "
            "m.UMeisai_ID = u.Uriage_ID "
            "LEFT JOIN TblTyuBunrui t ON t.TBunrui_DID = m.UMeisai_DID AND "
            "t.TBunrui_TID = m.UMeisai_TID "
            "LEFT JOIN TblSyoBunrui s ON s.SBunrui_DID = m.UMeisai_DID AND "
            "s.SBunrui_TID = m.UMeisai_TID AND s.SBunrui_SID = m.UMeisai_SID WHERE ")
                .arg(n, nt) +
            QLatin1String(kSettledInRange) +
            QStringLiteral(" AND ((m.UMeisai_DID IN (?, 3) AND t.TBunrui_DID IS NOT NULL AND "
                           "s.SBunrui_DID IS NOT NULL) OR m.UMeisai_DID = ?) AND "
                           "(m.UMeisai_DID < 3 OR %1) "
                           "GROUP BY m.UMeisai_DID, m.UMeisai_TID, m.UMeisai_SID ORDER BY 1, 2, 3")
                .arg(discounted),
        p);
    CategoryTotals out;
    QVector<ClassRow> rows;
    for (int i = 0; i < rs.recordCount(); ++i) {
        const int did = rs.value(i, 0).toInt();
        const bool wholeBill = did > 3;
        const qint64 kin = yen(rs.value(i, 5)) + (taxIncluded ? yen(rs.value(i, 6)) : 0);
        const qint64 neb = yen(rs.value(i, 8)) + (taxIncluded ? yen(rs.value(i, 9)) : 0);
        const auto name = [&](int col) {
            const QVariant v = rs.value(i, col);
            return v.isNull() && wholeBill ? QStringLiteral("値引") : v.toString();
        };
        rows.append({.did = did,
                     .tid = rs.value(i, 1).toInt(),
                     .dai = name(3),
                     .syou = name(4),
                     .suu = yen(rs.value(i, 7)),
                     .kingaku = did < 3 ? kin : 0,
                     .nebiki = neb});
        out.grand += rows.last().kingaku + rows.last().nebiki;
        out.count += rows.last().suu;
    }
    Params w = rangeParams(period);
    w << shop;
    const Recordset whole =
        db.query(QStringLiteral("SELECT SUM(u.Uriage_Goukei1), SUM(u.Uriage_Tax1) FROM TblUriage u "
                                "INDEXED BY TblUriage_Date WHERE ") +
                     QLatin1String(kSettledInRange),
                 w);
    out.whole = yen(whole.value(0, 0)) + (taxIncluded ? yen(whole.value(0, 1)) : 0);
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM WrkResult1"));
    writeClassRows(db, rows, out.grand);
    t.commit();
    out.found = !rows.isEmpty();
    return out;
}

// ---- by period ----------------------------------------------------------------------

QString periodTitle(int mode) {
    switch (mode) {
    case 1: return QStringLiteral("日別売上集計表");
    case 2: return QStringLiteral("月別売上集計表");
    case 3: return QStringLiteral("来店時間別売上集計表");
    case 4: return QStringLiteral("曜日別売上集計表");
    default: return QStringLiteral("担当者別売上明細表");
    }
}

QString hourHeading(int hour, bool twelveHour) {
    const int h = twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    return QString::number(h) + QStringLiteral("時台");
}

QString monthHeading(const QDate& day) {
    return formatWarekiYear(day) + QString::number(day.month()) + QStringLiteral("月");
}

bool fillPeriodSummary(Connection& db, int shop, PeriodMode mode, const SalesPeriod& period,
                       bool twelveHour) {
    // Keys in chronological order: the day, the month, the hour, the weekday (0 Sunday).
    QString key;
    switch (mode) {
    case PeriodMode::Day: key = QStringLiteral("substr(u.Uriage_Date, 1, 10)"); break;
    case PeriodMode::Month: key = QStringLiteral("substr(u.Uriage_Date, 1, 7)"); break;
    case PeriodMode::Hour:
        key = QStringLiteral("CAST(substr(u.Uriage_Date, 12, 2) AS INTEGER)");
        break;
    case PeriodMode::Weekday:
        key = QStringLiteral("CAST(strftime('%w', substr(u.Uriage_Date, 1, 10)) AS INTEGER)");
        break;
    }
    Figures total;
    // Groups by a number in chronological order (weekdays: Monday 1 .. Sunday 7).
    QMap<qint64, Figures> groups;
    QMap<qint64, QDate> months;
    for (const Group& g : groupedSales(db, shop, period, key, {}, {})) {
        total += g.f;
        qint64 k = 0;
        if (mode == PeriodMode::Day || mode == PeriodMode::Month) {
            const QString t = g.key.toString();
            const QDate d(t.left(4).toInt(), t.mid(5, 2).toInt(),
                          mode == PeriodMode::Day ? t.mid(8, 2).toInt() : 1);
            k = mode == PeriodMode::Day ? d.year() * 10000 + d.month() * 100 + d.day()
                                        : d.year() * 100 + d.month();
            months.insert(k, d);
        } else {
            k = g.key.toInt();
            if (mode == PeriodMode::Weekday && k == 0) k = 7;
        }
        groups[k] += g.f;
    }
    if (total.visits == 0) return false;
    const double base = double(total.goukei());
    QVector<Result2Row> rows;
    auto figures = [&](qint64 key) -> std::optional<Figures> {
        const auto it = groups.constFind(key);
        return it == groups.cend() ? std::nullopt : std::optional<Figures>(*it);
    };
    switch (mode) {
    case PeriodMode::Day:
        for (QDate d = period.from; d <= period.to; d = d.addDays(1)) {
            const qint64 key = d.year() * 10000 + d.month() * 100 + d.day();
            rows.append({.sort = key, .hed = formatWareki(d), .f = figures(key)});
        }
        break;
    case PeriodMode::Month: {
        qint64 n = 0;
        for (auto it = groups.cbegin(); it != groups.cend(); ++it)
            rows.append({.sort = ++n, .hed = monthHeading(months.value(it.key())), .f = *it});
        break;
    }
    case PeriodMode::Hour:
        // Every hour from the first to the last with sales; the hours between without
        // sales are heading-only rows, found by their hour (in the twelve-hour form two
        // hours share a heading).
        for (qint64 h = groups.firstKey(); h <= groups.lastKey(); ++h)
            rows.append({.sort = h, .hed = hourHeading(int(h), twelveHour), .f = figures(h)});
        break;
    case PeriodMode::Weekday:
        for (int w = 1; w <= 7; ++w)
            rows.append({.sort = w + 1, .hed = kWeekdays[w - 1], .f = figures(w)});
        break;
    }
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM WrkResult2"));
    insertResult2(db, {.kei = 2, .sort = 0, .hed = kTotalHeading, .f = total, .hiritu = 1.0});
    for (Result2Row& r : rows) {
        if (r.f) r.hiritu = share(r.f->goukei(), base);
        insertResult2(db, r);
    }
    t.commit();
    return true;
}

// ---- by staff -----------------------------------------------------------------------

bool fillStaffSummary(Connection& db, int shop, const SalesPeriod& period,
                      const StaffOptions& options) {
    Figures total;
    QMap<int, Figures> staff;
    QMap<int, QString> names;
    if (!options.byMenuStaff) {
        QString filter;
        Params fp;
        if (options.designation != Designation::All) {
            filter = QStringLiteral(" AND COALESCE(u.Uriage_Simei, 0) = ?");
            fp << (options.designation == Designation::Designated ? 1 : 0);
        }
        // By customer, then each customer to the main staff as it stands now; a sale
        // without a customer or whose main staff has no staff row counts in the total only.
        QHash<qint64, int> staffOf;
        Params sp{shop};
        sp << rangeParams(period) << shop;
        const Recordset owners = db.query(
            QStringLiteral("SELECT c.User_ID, t.Tantou_ID, COALESCE(t.Tantou_Sei, '') || ' ' || "
                           "COALESCE(t.Tantou_Mei, '') FROM TblUser c JOIN TblTantou t ON "
                           "t.Tantou_TenpoCD = c.User_TenpoCD AND t.Tantou_ID = "
                           "COALESCE(c.User_Tantou, 0) WHERE c.User_TenpoCD = ? AND c.User_ID IN "
                           "(SELECT u.Uriage_User FROM TblUriage u INDEXED BY TblUriage_Date "
                           "WHERE ") +
                QLatin1String(kSettledInRange) + QStringLiteral(")"),
            sp);
        for (int i = 0; i < owners.recordCount(); ++i) {
            const int id = owners.value(i, 1).toInt();
            staffOf.insert(owners.value(i, 0).toLongLong(), id);
            names.insert(id, owners.value(i, 2).toString());
        }
        for (const Group& g :
             groupedSales(db, shop, period, QStringLiteral("u.Uriage_User"), filter, fp)) {
            total += g.f;
            const auto it = g.key.isNull() ? staffOf.cend() : staffOf.constFind(g.key.toLongLong());
            if (it != staffOf.cend()) staff[*it] += g.f;
        }
    } else {
        // Each line counts for the staff member who served it; a sale's whole-sale
        // figures do not enter, only the lines' own amounts and allocated discounts.
        Params p = rangeParams(period);
        p << shop;
        QString filter;
        if (options.designation != Designation::All) {
            filter = QStringLiteral(" AND m.UMeisai_Simei = ?");
            p << (options.designation == Designation::Designated ? 1 : 0);
        }
        const Recordset rs = db.query(
            QStringLiteral(
                "SELECT COALESCE(m.UMeisai_Tantou, 0), "
                "SUM(CASE WHEN m.UMeisai_DID = 1 THEN m.UMeisai_Kingaku * m.UMeisai_Kosuu END), "
                "SUM(CASE WHEN m.UMeisai_DID = 1 THEN m.UMeisai_Tax * m.UMeisai_Kosuu END), "
                "SUM(CASE WHEN m.UMeisai_DID = 2 THEN m.UMeisai_Kingaku * m.UMeisai_Kosuu END), "
                "SUM(CASE WHEN m.UMeisai_DID = 2 THEN m.UMeisai_Tax * m.UMeisai_Kosuu END), "
                "SUM(m.UMeisai_GNebiki), SUM(m.UMeisai_GNebikiTax), SUM(m.UMeisai_SNebiki), "
                "SUM(m.UMeisai_SNebikiTax), COUNT(m.UMeisai_Tantou), "
                "SUM(COALESCE(u.Uriage_Shinki, 0)), MAX(t.Tantou_ID), MAX(t.Tantou_Sei), "
                "MAX(t.Tantou_Mei) "
                "FROM TblUriage u INDEXED BY TblUriage_Date "
                "CROSS JOIN TblUriageMeisai m ON m.UMeisai_TenpoCD = u.Uriage_TenpoCD AND "
                "m.UMeisai_ID = u.Uriage_ID "
                "LEFT JOIN TblTantou t ON t.Tantou_TenpoCD = u.Uriage_TenpoCD AND "
                "t.Tantou_ID = COALESCE(m.UMeisai_Tantou, 0) WHERE ") +
                QLatin1String(kSettledInRange) + filter + QStringLiteral(" GROUP BY 1 ORDER BY 1"),
            p);
        for (int i = 0; i < rs.recordCount(); ++i) {
            Figures f{.gKin = yen(rs.value(i, 1)),
                      .gNKin = yen(rs.value(i, 5)),
                      .gTax = yen(rs.value(i, 2)) + yen(rs.value(i, 6)),
                      .sKin = yen(rs.value(i, 3)),
                      .sNKin = yen(rs.value(i, 7)),
                      .sTax = yen(rs.value(i, 4)) + yen(rs.value(i, 8)),
                      .visits = yen(rs.value(i, 9)),
                      .shinki = yen(rs.value(i, 10))};
            f.kin = f.gKin + f.sKin + f.gNKin + f.sNKin;
            f.tax = f.gTax + f.sTax;
            total += f;
            if (rs.value(i, 11).isNull()) continue;
            const int id = rs.value(i, 0).toInt();
            staff.insert(id, f);
            names.insert(id, rs.value(i, 12).toString() + QLatin1Char(' ') +
                                 rs.value(i, 13).toString());
        }
        if (rs.recordCount() == 0) return false;
    }
    if (!options.byMenuStaff && total.visits == 0) return false;
    const double allBase = options.shareOfAll ? double(wholeWithTax(db, shop, period)) : 0.0;
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM WrkResult2"));
    writeStaffRows(db, total, staff, names, allBase, options.shareOfAll);
    t.commit();
    return true;
}

// ---- texts --------------------------------------------------------------------------

QString shareText(double fraction) {
    // The percentage's decimal text to 15 significant digits, then half away from zero
    // at one decimal on those digits, so 1.15 % reads 1.2 % whatever its binary form.
    const double pct = QString::number(fraction * 100.0, 'g', 15).toDouble();
    const QString digits = QString::number(std::fabs(pct), 'f', 10);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    qint64 tenths = digits.left(point).toLongLong() * 10 + digits.at(point + 1).digitValue();
    if (digits.at(point + 2).digitValue() >= 5) ++tenths;
    const QString text = QString::number(tenths / 10) + QLatin1Char('.') +
                         QString::number(tenths % 10) + QLatin1Char('%');
    return pct < 0 && tenths != 0 ? QLatin1Char('-') + text : text;
}

QString amountText(double yen) { return formatYen(qint64(std::llround(yen))); }
