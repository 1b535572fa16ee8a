#include "reports/analysis/salesanalysis.h"

#include "common/era.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/transaction.h"
#include "reports/analysis/result1rows.h"
#include "reports/analysis/spanreads.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace {

// Sale dates are ISO text, with or without a time: the range is every text from the
// first day on and before the day after the last, which the date index serves.
Params rangeParams(const SalesPeriod& p) {
    return {p.from.toString(Qt::ISODate), p.to.addDays(1).toString(Qt::ISODate)};
}

double share(qint64 part, double base) { return base == 0 ? 0.0 : double(part) / base; }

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

// Writes rows into WrkResult2 through one prepared statement.
class Result2Writer {
public:
    explicit Result2Writer(Connection& db)
        : m_st(db.handle(),
               QStringLiteral("INSERT INTO WrkResult2 (Result2_Kei, Result2_Sort, Result2_Hed, "
                              "Result2_GKin, Result2_GNKin, Result2_GTax, Result2_GKei, "
                              "Result2_SKin, Result2_SNKin, Result2_STax, Result2_SKei, "
                              "Result2_Kin, Result2_Tax, Result2_Goukei, Result2_Hiritu, "
                              "Result2_Kyakusuu, Result2_Shinkisuu) VALUES (?, ?, ?, ?, ?, ?, ?, "
                              "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")) {}
    void insert(const Result2Row& r) {
        Params p{r.kei, r.sort, r.hed};
        if (r.f) {
            const Figures& f = *r.f;
            p << f.gKin << f.gNKin << f.gTax << f.gKin + f.gNKin + f.gTax << f.sKin << f.sNKin
              << f.sTax << f.sKin + f.sNKin + f.sTax << f.kin << f.tax << f.goukei() << r.hiritu
              << f.visits << f.shinki;
        } else {
            for (int i = 0; i < 14; ++i) p << QVariant();
        }
        m_st.bind(p);
        while (m_st.step()) {
        }
    }

private:
    Statement m_st;
};

// Each settled sale of the range once, with its own amounts and the discounts allocated
// to its lines, in one read: the sale's row joined to those of its lines that carry a
// discount (the partial index holds only these, and only they add to the figures), and
// with withOwner to the main staff of its customer (Null when the shop has no such
// customer; 0 for a customer without one). The sale's rows come together; slotOf names,
// from the sale's first row, the figures the sale adds to (a pointer that stays valid
// while the pass runs).
template <class SlotOf>
void eachSettledSale(Connection& db, int shop, const SalesPeriod& period, bool withOwner,
                     const QString& filter, const Params& filterParams, SlotOf slotOf) {
    Params p = rangeParams(period);
    p << shop << filterParams;
    Cursor c(
        db,
        QStringLiteral("SELECT u.rowid, u.Uriage_Goukei1, u.Uriage_Goukei2, u.Uriage_Goukei3, "
                       "u.Uriage_Tax1, u.Uriage_Tax2, u.Uriage_Tax3, u.Uriage_Shinki, "
                       "m.UMeisai_GNebiki, m.UMeisai_GNebikiTax, m.UMeisai_SNebiki, "
                       "m.UMeisai_SNebikiTax, u.Uriage_Date, %1 "
                       "FROM TblUriage u INDEXED BY TblUriage_Date %2"
                       "LEFT JOIN TblUriageMeisai m INDEXED BY TblUriageMeisai_Nebiki ON "
                       "m.UMeisai_TenpoCD = u.Uriage_TenpoCD AND m.UMeisai_ID = u.Uriage_ID AND "
                       "(m.UMeisai_GNebiki <> 0 OR m.UMeisai_GNebikiTax <> 0 OR "
                       "m.UMeisai_SNebiki <> 0 OR m.UMeisai_SNebikiTax <> 0) WHERE ")
                .arg(withOwner ? QStringLiteral("CASE WHEN c.User_ID IS NOT NULL THEN "
                                                "COALESCE(c.User_Tantou, 0) END")
                               : QStringLiteral("NULL"),
                     withOwner ? QStringLiteral("LEFT JOIN TblUser c INDEXED BY "
                                                "TblUser_Tantou ON c.User_TenpoCD = "
                                                "u.Uriage_TenpoCD AND c.User_ID = "
                                                "u.Uriage_User ")
                               : QString()) +
            QLatin1String(kSettledInRange) + filter,
        p);
    Figures* slot = nullptr;
    qint64 sale = 0;
    Figures f;
    while (c.next()) {
        if (!slot || c.integer(0) != sale) {
            if (slot) *slot += f;
            sale = c.integer(0);
            slot = slotOf(c);
            f = Figures{.gKin = c.integer(2),
                        .gTax = c.integer(5),
                        .sKin = c.integer(3),
                        .sTax = c.integer(6),
                        .kin = c.integer(1),
                        .tax = c.integer(4),
                        .visits = 1,
                        .shinki = c.integer(7)};
        }
        f.gNKin += c.integer(8);
        f.gTax += c.integer(9);
        f.sNKin += c.integer(10);
        f.sTax += c.integer(11);
    }
    if (slot) *slot += f;
}
constexpr int kDateColumn = 12;
constexpr int kOwnerColumn = 13;

const QString kWeekdays[] = {QStringLiteral("月曜日"), QStringLiteral("火曜日"),
                             QStringLiteral("水曜日"), QStringLiteral("木曜日"),
                             QStringLiteral("金曜日"), QStringLiteral("土曜日"),
                             QStringLiteral("日曜日")};

// Σ amount and tax of every settled sale of the range, whatever its designation.
qint64 wholeWithTax(Connection& db, int shop, const SalesPeriod& period) {
    const SpanPlan spans = summarySpans(db, shop, period);
    std::vector<qint64> parts(spans.readers, 0);
    readSpans(db, spans, [&](Connection& reader, const SalesPeriod& span, size_t i) {
        Params p = rangeParams(span);
        p << shop;
        Cursor c(reader,
                 QStringLiteral("SELECT u.Uriage_Goukei1, u.Uriage_Tax1 FROM TblUriage u INDEXED "
                                "BY TblUriage_Date WHERE ") +
                     QLatin1String(kSettledInRange),
                 p);
        while (c.next()) parts[i] += c.integer(0) + c.integer(1);
    });
    qint64 sum = 0;
    for (const qint64 part : parts) sum += part;
    return sum;
}

// The shop's staff rows: their names as the summaries head them, by ID.
QHash<qint64, QString> staffNames(Connection& db, int shop) {
    QHash<qint64, QString> out;
    Cursor c(db,
             QStringLiteral("SELECT Tantou_ID, COALESCE(Tantou_Sei, '') || ' ' || "
                            "COALESCE(Tantou_Mei, '') FROM TblTantou WHERE Tantou_TenpoCD = ? "
                            "AND Tantou_ID IS NOT NULL"),
             {shop});
    while (c.next()) out.insert(c.integer(0), c.value(1).toString());
    return out;
}

constexpr int kNoStaffSort = 1000000000;

// The total row first, then the staff rows by ID, each with its share.
void writeStaffRows(Connection& db, const Figures& total, const QMap<qint64, Figures>& staff,
                    const QHash<qint64, QString>& names, double allBase, bool shareOfAll) {
    const double base = shareOfAll ? allBase : double(total.goukei());
    Result2Writer out(db);
    out.insert({.kei = 2,
                .sort = 0,
                .hed = kTotalHeading,
                .f = total,
                .hiritu = shareOfAll ? share(total.goukei(), base) : 1.0});
    for (auto it = staff.cbegin(); it != staff.cend(); ++it) {
        const bool none = it.key() == 0;
        out.insert({.kei = 1,
                    .sort = none ? kNoStaffSort : it.key(),
                    .hed = none ? QStringLiteral("＊未設定＊") : names.value(it.key()),
                    .f = it.value(),
                    .hiritu = share(it.value().goukei(), base)});
    }
}

// An item's key in a summary: class, middle class and item, Null before every number as
// the database orders them.
struct ItemKey {
    qint64 did = 0;
    std::optional<qint64> tid, sid;
    auto operator<=>(const ItemKey&) const = default;
};
std::optional<qint64> nullable(const Cursor& c, int column) {
    return c.isNull(column) ? std::nullopt : std::optional<qint64>(c.integer(column));
}

}  // namespace

// ---- by item of a class -------------------------------------------------------------

CategoryTotals fillCategorySummary(Connection& db, int shop, int mode, const SalesPeriod& period,
                                   bool taxIncluded) {
    // The catalogue's middle classes and items by key, their names as stored (Null kept).
    QHash<QPair<qint64, qint64>, QVariant> middle;
    for (Cursor c(db, QStringLiteral("SELECT TBunrui_DID, TBunrui_TID, TBunrui_Name FROM "
                                     "TblTyuBunrui WHERE TBunrui_DID IS NOT NULL AND "
                                     "TBunrui_TID IS NOT NULL"));
         c.next();)
        middle.insert({c.integer(0), c.integer(1)}, c.value(2));
    std::map<std::tuple<qint64, qint64, qint64>, QVariant> items;
    for (Cursor c(db, QStringLiteral("SELECT SBunrui_DID, SBunrui_TID, SBunrui_SID, SBunrui_Name "
                                     "FROM TblSyoBunrui WHERE SBunrui_DID IS NOT NULL AND "
                                     "SBunrui_TID IS NOT NULL AND SBunrui_SID IS NOT NULL"));
         c.next();)
        items.insert({{c.integer(0), c.integer(1), c.integer(2)}, c.value(3)});

    // Each settled sale once, for the whole sales, with its lines of the class, of the
    // discounts and of the register's whole-bill discount of the class.
    const QString n =
        mode == 1 ? QStringLiteral("m.UMeisai_GNebiki") : QStringLiteral("m.UMeisai_SNebiki");
    struct Sums {
        qint64 kin = 0, tax = 0, suu = 0, neb = 0, nebTax = 0;
        Sums& operator+=(const Sums& o) {
            kin += o.kin, tax += o.tax, suu += o.suu, neb += o.neb, nebTax += o.nebTax;
            return *this;
        }
    };
    struct Part {
        std::map<ItemKey, Sums> sums;
        qint64 wholeKin = 0, wholeTax = 0;
    };
    const SpanPlan spans = summarySpans(db, shop, period);
    std::vector<Part> parts(spans.readers);
    readSpans(db, spans, [&](Connection& reader, const SalesPeriod& span, size_t i) {
        Params p{mode, mode + 3};
        p << rangeParams(span) << shop;
        Cursor c(
            reader,
            QStringLiteral("SELECT u.rowid, u.Uriage_Goukei1, u.Uriage_Tax1, m.UMeisai_DID, "
                           "m.UMeisai_TID, m.UMeisai_SID, m.UMeisai_Kingaku * m.UMeisai_Kosuu, "
                           "m.UMeisai_Tax * m.UMeisai_Kosuu, m.UMeisai_Kosuu, %1, %1Tax FROM "
                           "TblUriage u INDEXED BY "
                           "TblUriage_Date LEFT JOIN TblUriageMeisai m ON m.UMeisai_TenpoCD = "
                           "u.Uriage_TenpoCD AND m.UMeisai_ID = u.Uriage_ID AND m.UMeisai_DID "
                           "IN (?, 3, ?) WHERE ")
                    .arg(n) +
                QLatin1String(kSettledInRange),
            p);
        std::map<ItemKey, Sums>& sums = parts[i].sums;
        qint64& wholeKin = parts[i].wholeKin;
        qint64& wholeTax = parts[i].wholeTax;
        bool open = false;
        qint64 sale = 0;
        while (c.next()) {
            if (!open || c.integer(0) != sale) {
                open = true;
                sale = c.integer(0);
                wholeKin += c.integer(1);
                wholeTax += c.integer(2);
            }
            if (c.isNull(3)) continue;  // a sale without such lines
            const qint64 did = c.integer(3);
            // A discount line counts only where a discount of the class fell on it.
            if (did >= 3 && c.integer(9) == 0 && c.integer(10) == 0) continue;
            Sums& s = sums[ItemKey{did, nullable(c, 4), nullable(c, 5)}];
            s.kin += c.integer(6);  // Null with a Null quantity: nothing
            s.tax += c.integer(7);
            s.suu += c.integer(8);
            s.neb += c.integer(9);
            s.nebTax += c.integer(10);
        }
    });
    std::map<ItemKey, Sums> sums = std::move(parts[0].sums);
    qint64 wholeKin = 0, wholeTax = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        wholeKin += parts[i].wholeKin;
        wholeTax += parts[i].wholeTax;
        if (i > 0)
            for (const auto& [k, s] : parts[i].sums) sums[k] += s;
    }

    CategoryTotals out;
    QVector<Result1Row> rows;
    for (const auto& [k, s] : sums) {
        const bool wholeBill = k.did > 3;
        const auto name = [&](const QVariant* v) {
            return (!v || v->isNull()) && wholeBill ? QStringLiteral("値引")
                                                    : (v ? v->toString() : QString());
        };
        const QVariant* dai = nullptr;
        const QVariant* syou = nullptr;
        if (k.tid) {
            const auto t = middle.constFind({k.did, *k.tid});
            if (t != middle.cend()) dai = &*t;
            if (k.sid) {
                const auto it = items.find({k.did, *k.tid, *k.sid});
                if (it != items.end()) syou = &it->second;
            }
        }
        // Items of the class and discounts of class 3 need their catalogue rows; the
        // register's whole-bill discount of the class has none and counts all the same,
        // so the class total agrees with what was taken at the register.
        if (k.did != mode + 3 && (!dai || !syou)) continue;
        const qint64 kin = s.kin + (taxIncluded ? s.tax : 0);
        const qint64 neb = s.neb + (taxIncluded ? s.nebTax : 0);
        rows.append({.did = int(k.did),
                     .tid = int(k.tid.value_or(0)),
                     .dai = name(dai),
                     .syou = name(syou),
                     .suu = s.suu,
                     .kingaku = k.did < 3 ? kin : 0,
                     .nebiki = neb});
        out.grand += rows.last().kingaku + rows.last().nebiki;
        out.count += rows.last().suu;
    }
    out.whole = wholeKin + (taxIncluded ? wholeTax : 0);
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM WrkResult1"));
    writeResult1Rows(db, rows, double(out.grand));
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
    // The sales by the part of their date text that names the day, the month or the
    // hour, in the order of those texts; the sales come in date order, so most share
    // the text of the one before.
    const qsizetype from = mode == PeriodMode::Hour ? 11 : 0;
    const qsizetype length = mode == PeriodMode::Month ? 7 : (mode == PeriodMode::Hour ? 2 : 10);
    const SpanPlan spans = summarySpans(db, shop, period);
    std::vector<std::map<QByteArray, Figures>> parts(spans.readers);
    readSpans(db, spans, [&](Connection& reader, const SalesPeriod& span, size_t i) {
        Figures* last = nullptr;
        QByteArray lastText;
        eachSettledSale(reader, shop, span, false, {}, {}, [&](const Cursor& c) {
            const QByteArrayView date = c.bytes(kDateColumn);
            const QByteArrayView text =
                date.size() > from ? date.sliced(from, std::min(length, date.size() - from))
                                   : QByteArrayView();
            if (!last || text != lastText) {
                lastText = text.toByteArray();
                last = &parts[i][lastText];
            }
            return last;
        });
    });
    std::map<QByteArray, Figures> byText = std::move(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i)
        for (const auto& [text, f] : parts[i]) byText[text] += f;

    // Each text to its key, in chronological order: the day, the month, the hour, the
    // weekday (Monday 1 .. Sunday 7). The hour and the weekday of a text of another form
    // than the program writes are asked of the database, which read them so before.
    std::optional<Statement> keyOfText;
    const auto askedKey = [&](const QByteArray& text) -> qint64 {
        if (!keyOfText)
            keyOfText.emplace(db.handle(),
                              mode == PeriodMode::Hour
                                  ? QStringLiteral("SELECT CAST(? AS INTEGER)")
                                  : QStringLiteral("SELECT CAST(strftime('%w', ?) AS INTEGER)"));
        keyOfText->bind({QString::fromUtf8(text)});
        return keyOfText->step() ? keyOfText->value(0).toInt() : 0;
    };
    const auto digits = [](const QByteArray& t, qsizetype at, qsizetype n) {
        int v = 0;
        for (qsizetype i = at; i < at + n; ++i) {
            if (t[i] < '0' || t[i] > '9') return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    Figures total;
    QMap<qint64, Figures> groups;
    QMap<qint64, QDate> months;
    for (const auto& [bytes, f] : byText) {
        total += f;
        qint64 k = 0;
        if (mode == PeriodMode::Day || mode == PeriodMode::Month) {
            const QString t = QString::fromUtf8(bytes);
            const QDate d(t.left(4).toInt(), t.mid(5, 2).toInt(),
                          mode == PeriodMode::Day ? t.mid(8, 2).toInt() : 1);
            k = mode == PeriodMode::Day ? d.year() * 10000 + d.month() * 100 + d.day()
                                        : d.year() * 100 + d.month();
            months.insert(k, d);
        } else if (mode == PeriodMode::Hour) {
            k = bytes.size() == 2 && digits(bytes, 0, 2) >= 0 ? digits(bytes, 0, 2)
                                                              : askedKey(bytes);
        } else {
            const QDate d =
                bytes.size() == 10 && bytes[4] == '-' && bytes[7] == '-' &&
                        digits(bytes, 0, 4) > 0 && digits(bytes, 5, 2) >= 0 &&
                        digits(bytes, 8, 2) >= 0
                    ? QDate(digits(bytes, 0, 4), digits(bytes, 5, 2), digits(bytes, 8, 2))
                    : QDate();
            k = d.isValid() ? d.dayOfWeek() : askedKey(bytes);
            if (k == 0) k = 7;
        }
        groups[k] += f;
    }
    keyOfText.reset();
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
    Result2Writer out(db);
    out.insert({.kei = 2, .sort = 0, .hed = kTotalHeading, .f = total, .hiritu = 1.0});
    for (Result2Row& r : rows) {
        if (r.f) r.hiritu = share(r.f->goukei(), base);
        out.insert(r);
    }
    t.commit();
    return true;
}

// ---- by staff -----------------------------------------------------------------------

bool fillStaffSummary(Connection& db, int shop, const SalesPeriod& period,
                      const StaffOptions& options) {
    Figures total;
    QMap<qint64, Figures> staff;
    const QHash<qint64, QString> names = staffNames(db, shop);
    if (!options.byMenuStaff) {
        QString filter;
        Params fp;
        if (options.designation != Designation::All) {
            filter = QStringLiteral(" AND COALESCE(u.Uriage_Simei, 0) = ?");
            fp << (options.designation == Designation::Designated ? 1 : 0);
        }
        // Each sale to its customer's main staff as it stands now; a sale without a
        // customer or whose main staff has no staff row counts in the total only.
        struct Owners {
            std::map<qint64, Figures> byOwner;
            Figures none;
        };
        const SpanPlan spans = summarySpans(db, shop, period);
        std::vector<Owners> parts(spans.readers);
        readSpans(db, spans, [&](Connection& reader, const SalesPeriod& span, size_t i) {
            Owners& o = parts[i];
            eachSettledSale(reader, shop, span, true, filter, fp, [&](const Cursor& c) {
                return c.isNull(kOwnerColumn) ? &o.none : &o.byOwner[c.integer(kOwnerColumn)];
            });
        });
        std::map<qint64, Figures> byOwner = std::move(parts[0].byOwner);
        for (const Owners& o : parts) total += o.none;
        for (size_t i = 1; i < parts.size(); ++i)
            for (const auto& [owner, f] : parts[i].byOwner) byOwner[owner] += f;
        for (const auto& [owner, f] : byOwner) {
            total += f;
            if (names.contains(owner)) staff[owner] += f;
        }
        if (total.visits == 0) return false;
    } else {
        // Each line counts for the staff member who served it; a sale's whole-sale
        // figures do not enter, only the lines' own amounts and allocated discounts.
        QString filter;
        Params fp;
        if (options.designation != Designation::All) {
            filter = QStringLiteral(" AND m.UMeisai_Simei = ?");
            fp << (options.designation == Designation::Designated ? 1 : 0);
        }
        // A line without its staff counts under 0 but is no visit. An amount or tax
        // times a Null quantity is Null and adds nothing.
        const SpanPlan spans = summarySpans(db, shop, period);
        std::vector<std::map<qint64, Figures>> parts(spans.readers);
        readSpans(db, spans, [&](Connection& reader, const SalesPeriod& span, size_t i) {
            Params p = rangeParams(span);
            p << shop << fp;
            Cursor c(
                reader,
                QStringLiteral("SELECT m.UMeisai_Tantou, m.UMeisai_DID, "
                               "m.UMeisai_Kingaku * m.UMeisai_Kosuu, "
                               "m.UMeisai_Tax * m.UMeisai_Kosuu, m.UMeisai_GNebiki, "
                               "m.UMeisai_GNebikiTax, m.UMeisai_SNebiki, m.UMeisai_SNebikiTax, "
                               "u.Uriage_Shinki FROM TblUriage u INDEXED BY TblUriage_Date "
                               "CROSS JOIN TblUriageMeisai m ON m.UMeisai_TenpoCD = "
                               "u.Uriage_TenpoCD AND m.UMeisai_ID = u.Uriage_ID WHERE ") +
                    QLatin1String(kSettledInRange) + filter,
                p);
            Figures* last = nullptr;
            qint64 lastStaff = 0;
            while (c.next()) {
                const bool hasStaff = !c.isNull(0);
                const qint64 id = c.integer(0);
                if (!last || id != lastStaff) {
                    lastStaff = id;
                    last = &parts[i][id];
                }
                Figures& f = *last;
                switch (c.integer(1)) {
                case 1:
                    f.gKin += c.integer(2);
                    f.gTax += c.integer(3);
                    break;
                case 2:
                    f.sKin += c.integer(2);
                    f.sTax += c.integer(3);
                    break;
                }
                f.gNKin += c.integer(4);
                f.gTax += c.integer(5);
                f.sNKin += c.integer(6);
                f.sTax += c.integer(7);
                f.visits += hasStaff;
                f.shinki += c.integer(8);
            }
        });
        QMap<qint64, Figures> byStaff;
        for (const auto& part : parts)
            for (const auto& [id, f] : part) byStaff[id] += f;
        if (byStaff.isEmpty()) return false;
        for (auto it = byStaff.begin(); it != byStaff.end(); ++it) {
            Figures& f = *it;
            f.kin = f.gKin + f.sKin + f.gNKin + f.sNKin;
            f.tax = f.gTax + f.sTax;
            total += f;
            if (names.contains(it.key())) staff.insert(it.key(), f);
        }
    }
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
