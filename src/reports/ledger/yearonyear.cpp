#include "reports/ledger/yearonyear.h"

#include "common/money.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/readinparts.h"
#include "data/recordset.h"
#include "reports/analysis/salesanalysis.h"

#include <QMap>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

int monthsBetween(const QDate& a, const QDate& b) {
    return (b.year() - a.year()) * 12 + b.month() - a.month();
}

QString monthText(const QDate& d) { return QStringLiteral("%1/%2").arg(d.year()).arg(d.month()); }

// One column of the statement: its expression, its name, the key it serves and
// whether it is that key's own value (a class column a finer key brought with it is not).
struct KeyColumn {
    QString expr;
    QString name;
    GroupKey key;
    bool own;
};

struct KeyColumns {
    QVector<KeyColumn> columns;
    int innerColumns = 0;
    GroupKey inner = GroupKey::Dai;
};

KeyColumn ownColumn(GroupKey key) {
    switch (key) {
    case GroupKey::Dai: return {QStringLiteral("m.UMeisai_DID"), "UMeisai_DID", key, true};
    case GroupKey::Tyu: return {QStringLiteral("m.UMeisai_TID"), "UMeisai_TID", key, true};
    case GroupKey::Menu: return {QStringLiteral("m.UMeisai_SID"), "UMeisai_SID", key, true};
    case GroupKey::Old:
        // The whole age by tens; no age at all is a band of its own.
        return {QStringLiteral("CASE WHEN trim(ifnull(u.User_Old, '')) = '' THEN 1000 "
                               "ELSE CAST(trim(u.User_Old) AS INTEGER) / 10 * 10 END"),
                "U_Old", key, true};
    case GroupKey::Area:
        return {QStringLiteral("ifnull(u.User_Area, 1000)"), "User_Area", key, true};
    case GroupKey::Job: return {QStringLiteral("ifnull(u.User_Job, 1000)"), "User_Job", key, true};
    case GroupKey::Sex:
        return {QStringLiteral("CASE WHEN u.User_Sex = 0 THEN 1000 ELSE u.User_Sex END"),
                "User_Sex", key, true};
    case GroupKey::Tantou:
        return {QStringLiteral("ifnull(u.User_Tantou, 1000)"), "User_Tantou", key, true};
    }
    return {};
}

KeyColumns keyColumns(const QVector<GroupKey>& chain) {
    KeyColumns k;
    bool did = false, tid = false;
    for (const GroupKey key : chain) {
        k.innerColumns = 1;
        // A middle class or an item is known only within its classes.
        if ((key == GroupKey::Tyu || key == GroupKey::Menu) && !did) {
            k.columns << KeyColumn{QStringLiteral("m.UMeisai_DID"), "UMeisai_DID", key, false};
            ++k.innerColumns;
            did = true;
        }
        if (key == GroupKey::Menu && !tid) {
            k.columns << KeyColumn{QStringLiteral("m.UMeisai_TID"), "UMeisai_TID", key, false};
            ++k.innerColumns;
            tid = true;
        }
        k.columns << ownColumn(key);
        if (key == GroupKey::Dai) did = true;
        if (key == GroupKey::Tyu) tid = true;
        k.inner = key;
    }
    return k;
}

using Ids = std::tuple<int, int, int>;

// The masters the rows and the group captions are named from, read once.
struct Masters {
    QMap<int, QString> dai;
    QMap<std::pair<int, int>, QString> tyu;
    QMap<Ids, QString> syo;
    QMap<int, QString> area, job, tantou;
    int ageRows = 0;

    explicit Masters(Connection& db, bool ages) {
        const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
        Recordset rs = db.query(QStringLiteral(
            "SELECT DBunrui_DID, DBunrui_Name FROM TblDaiBunrui ORDER BY DBunrui_DID"));
        for (int i = 0; i < rs.recordCount(); ++i)
            dai.insert(rs.value(i, 0).toInt(), text(rs.value(i, 1)));
        rs = db.query(QStringLiteral("SELECT TBunrui_DID, TBunrui_TID, TBunrui_Name FROM "
                                     "TblTyuBunrui ORDER BY TBunrui_DID, TBunrui_TID"));
        for (int i = 0; i < rs.recordCount(); ++i)
            tyu.insert({rs.value(i, 0).toInt(), rs.value(i, 1).toInt()}, text(rs.value(i, 2)));
        rs = db.query(QStringLiteral(
            "SELECT SBunrui_DID, SBunrui_TID, SBunrui_SID, SBunrui_Name FROM TblSyoBunrui "
            "WHERE SBunrui_SID > 0 ORDER BY SBunrui_DID, SBunrui_TID, SBunrui_SID"));
        for (int i = 0; i < rs.recordCount(); ++i)
            syo.insert({rs.value(i, 0).toInt(), rs.value(i, 1).toInt(), rs.value(i, 2).toInt()},
                       text(rs.value(i, 3)));
        rs = db.query(QStringLiteral("SELECT Area_ID, Area_Name FROM TblArea ORDER BY Area_ID"));
        for (int i = 0; i < rs.recordCount(); ++i)
            area.insert(rs.value(i, 0).toInt(), text(rs.value(i, 1)));
        rs = db.query(QStringLiteral("SELECT Job_ID, Job_Name FROM TblJob ORDER BY Job_ID"));
        for (int i = 0; i < rs.recordCount(); ++i)
            job.insert(rs.value(i, 0).toInt(), text(rs.value(i, 1)));
        // Every shop's staff, the first of a number naming it.
        rs = db.query(QStringLiteral("SELECT Tantou_ID, ifnull(Tantou_Sei, '') || ' ' || "
                                     "ifnull(Tantou_Mei, '') FROM TblTantou WHERE Tantou_ID > 0 "
                                     "ORDER BY Tantou_ID"));
        for (int i = 0; i < rs.recordCount(); ++i)
            if (!tantou.contains(rs.value(i, 0).toInt()))
                tantou.insert(rs.value(i, 0).toInt(), rs.value(i, 1).toString());
        if (ages) {
            // The greatest age of a customer with a sale, as a number: a stored "9" is
            // not older than "85".
            ageRows = ageRowCount(db.scalar(QStringLiteral(
                "SELECT MAX(CAST(trim(u.User_Old) AS INTEGER)) FROM TblUser u "
                "WHERE trim(ifnull(u.User_Old, '')) <> '' AND EXISTS (SELECT 1 FROM TblUriage h "
                "WHERE h.Uriage_TenpoCD = u.User_TenpoCD AND h.Uriage_User = u.User_ID)")));
        }
    }
};

const QString kNotSet = QStringLiteral("指定なし");

// The rows of the inner key, limited to the group's classes where the group has them.
QVector<YoyRow> keyRows(GroupKey key, const Masters& ms, std::optional<int> did,
                        std::optional<int> tid) {
    QVector<YoyRow> rows;
    const auto add = [&rows](int a, int b, int c, const QString& name) {
        rows.append(YoyRow{.id1 = a, .id2 = b, .id3 = c, .name = name});
    };
    const auto withNotSet = [&](const QMap<int, QString>& m) {
        for (auto it = m.begin(); it != m.end(); ++it) add(it.key(), 0, 0, it.value());
        add(1000, 0, 0, kNotSet);
    };
    switch (key) {
    case GroupKey::Dai:
        for (auto it = ms.dai.begin(); it != ms.dai.end(); ++it) add(it.key(), 0, 0, it.value());
        break;
    case GroupKey::Tyu:
        for (auto it = ms.tyu.begin(); it != ms.tyu.end(); ++it)
            if (!did || it.key().first == *did) add(it.key().first, it.key().second, 0, it.value());
        break;
    case GroupKey::Menu:
        for (auto it = ms.syo.begin(); it != ms.syo.end(); ++it) {
            const auto& [d, t, s] = it.key();
            if ((!did || d == *did) && (!tid || t == *tid)) add(d, t, s, it.value());
        }
        break;
    case GroupKey::Old:
        for (int i = 1; i < ms.ageRows; ++i)
            add((i - 1) * 10, 0, 0, QString::number((i - 1) * 10) + QStringLiteral("代"));
        add(1000, 0, 0, kNotSet);
        break;
    case GroupKey::Area: withNotSet(ms.area); break;
    case GroupKey::Job: withNotSet(ms.job); break;
    case GroupKey::Sex:
        add(1, 0, 0, QStringLiteral("男性"));
        add(2, 0, 0, QStringLiteral("女性"));
        add(1000, 0, 0, kNotSet);
        break;
    case GroupKey::Tantou: withNotSet(ms.tantou); break;
    }
    return rows;
}

// The caption text of an outer value; empty for a class the chain does not name.
QString groupText(const KeyColumn& col, qint64 v, int did, int tid, const Masters& ms) {
    if (!col.own) return {};
    const bool notSet = v == 0 || v == 1000;
    const auto orNotSet = [&](const QMap<int, QString>& m, const char* what) {
        return notSet ? QString::fromUtf8(what) + kNotSet : m.value(int(v));
    };
    switch (col.key) {
    case GroupKey::Dai: return ms.dai.value(int(v));
    case GroupKey::Tyu: return ms.tyu.value({did, int(v)});
    case GroupKey::Menu: return ms.syo.value({did, tid, int(v)});
    case GroupKey::Old:
        // Band 0 holds the ages under ten: only 1000 is "no age".
        return v == 1000 ? QStringLiteral("年代") + kNotSet
                         : QString::number(v) + QStringLiteral("代");
    case GroupKey::Area: return orNotSet(ms.area, "地域");
    case GroupKey::Job: return orNotSet(ms.job, "職業");
    case GroupKey::Sex:
        if (v == 1) return QStringLiteral("男性");
        if (v == 2) return QStringLiteral("女性");
        return notSet ? QStringLiteral("性別") + kNotSet : QString();
    case GroupKey::Tantou: return orNotSet(ms.tantou, "主担当");
    }
    return {};
}

// The months read one by one: each month of the year earlier, then each of the period.
struct MonthPart {
    QDate from;
    int column;
    bool now;
};

QVector<MonthPart> monthParts(const QDate& firstMonth, const QDate& lastMonth) {
    QVector<MonthPart> parts;
    const int months = monthsBetween(firstMonth, lastMonth) + 1;
    for (const bool now : {false, true})
        for (int m = 0; m < months; ++m)
            parts << MonthPart{firstMonth.addYears(now ? 0 : -1).addMonths(m), m, now};
    return parts;
}

// The customer's columns the keys read, each from the narrowest index that holds them all
// (the customer's row is wide and the sales reach it in no order); the age is in no index.
QString customerSource(const KeyColumns& kc) {
    bool tantou = false, kinds = false, row = false;
    for (const KeyColumn& c : kc.columns) {
        if (c.key == GroupKey::Tantou) tantou = true;
        if (c.key == GroupKey::Sex || c.key == GroupKey::Area || c.key == GroupKey::Job)
            kinds = true;
        if (c.key == GroupKey::Old) row = true;
    }
    if (row || (tantou && kinds)) return QStringLiteral("TblUser u");
    if (kinds) return QStringLiteral("TblUser u INDEXED BY TblUser_Kinds");
    return QStringLiteral("TblUser u INDEXED BY TblUser_Tantou");
}

// One month's sums by the key columns: a sale of the month with its customer, its lines.
QString partStatement(const KeyColumns& kc) {
    QStringList select, group;
    for (int i = 0; i < kc.columns.size(); ++i) {
        select << kc.columns[i].expr + QStringLiteral(" AS ") + kc.columns[i].name;
        group << QString::number(i + 1);
    }
    return QStringLiteral("SELECT %1, SUM(m.UMeisai_Kosuu * m.UMeisai_Kingaku) AS U_Kin FROM "
                          "TblUriage h INDEXED BY TblUriage_Date CROSS JOIN %2 ON u.User_TenpoCD "
                          "= h.Uriage_TenpoCD AND u.User_ID = h.Uriage_User CROSS JOIN "
                          "TblUriageMeisai m ON m.UMeisai_TenpoCD = h.Uriage_TenpoCD AND "
                          "m.UMeisai_ID = h.Uriage_ID WHERE h.Uriage_Date >= ? AND h.Uriage_Date "
                          "< ? AND h.Uriage_User <> 0 GROUP BY %3")
        .arg(select.join(QStringLiteral(", ")), customerSource(kc),
             group.join(QStringLiteral(", ")));
}

// A sum of one month by the key columns, as read.
struct YoyRecord {
    QVector<QVariant> keys;
    QVariant kin;
    int column = 0;
    bool now = false;
};

std::vector<YoyRecord> readMonth(Connection& c, const QString& sql, const MonthPart& part,
                                 int keyCount) {
    std::vector<YoyRecord> out;
    Cursor cur(c, sql, {part.from, part.from.addMonths(1)});
    while (cur.next()) {
        YoyRecord rec;
        rec.column = part.column;
        rec.now = part.now;
        rec.keys.reserve(keyCount);
        for (int k = 0; k < keyCount; ++k) rec.keys << cur.value(k);
        rec.kin = cur.value(keyCount);
        out.push_back(std::move(rec));
    }
    return out;
}

// ---- The months read without the customers' rows ----
// The grouped statement looks each sale's customer up in TblUser and sorts every line into
// its groups. Here each customer's key values are read once, in one walk of the customers,
// and the months' lines are summed by them in memory: the same records. Values that are
// not whole numbers or Null (a text, a fraction, a sum past 64 bits) are grouped and
// ordered by SQLite's own rules, which the grouped statement keeps: met anywhere, the
// report is read by it instead.

bool lineColumn(const KeyColumn& c) {
    return c.key == GroupKey::Dai || c.key == GroupKey::Tyu || c.key == GroupKey::Menu;
}

// A key value as read: a whole number or Null.
struct Whole {
    qint64 v = 0;
    bool null = true;
    bool operator==(const Whole&) const = default;
};

// A statement whose values are read with the types SQLite keeps them in: a value is taken
// only when it is stored as a whole number or is Null.
class WholeRows {
public:
    WholeRows(Connection& c, const QString& sql, const Params& params = {})
        : m_st(c.handle(), sql) {
        m_st.bind(params);
    }
    bool step() { return m_st.step(); }
    // The value of column i; false when it is neither a whole number nor Null.
    bool read(int i, Whole& w) const {
        if (m_st.isInteger(i)) {
            w = {m_st.integer(i), false};
            return true;
        }
        if (!m_st.isNull(i)) return false;
        w = {};
        return true;
    }

private:
    Statement m_st;
};

constexpr int kMostLineColumns = 3;  // the class, the middle class and the item
using LineKey = std::array<Whole, kMostLineColumns>;

struct LineKeyHash {
    size_t operator()(const LineKey& k) const {
        size_t h = 0;
        for (const Whole& w : k) h = h * 1000003u ^ (w.null ? 0x5bd1e995u : size_t(w.v));
        return h;
    }
};

struct WholesHash {
    size_t operator()(const std::vector<Whole>& k) const {
        size_t h = 0;
        for (const Whole& w : k) h = h * 1000003u ^ (w.null ? 0x5bd1e995u : size_t(w.v));
        return h;
    }
};

// Every customer's values of the customer columns, as distinct sets of values numbered
// from 0, and each customer's set by shop and member number.
struct CustomerValues {
    // (shop, member number, its set), in the order of the first two: the walk's order.
    struct Member {
        qint64 shop, member;
        int set;
    };
    std::vector<Member> members;
    std::vector<std::vector<Whole>> sets;
    bool odd = false;
    // A shop whose member numbers lie close together: its members' sets by number from the
    // first, -1 for none; every sale's look-up then is one step.
    struct Dense {
        qint64 shop = 0, first = 0;
        std::vector<int> sets;
    };
    std::vector<Dense> dense;

    // The set of a customer, -1 for none.
    int setOf(qint64 shop, qint64 member) const {
        for (const Dense& d : dense)
            if (d.shop == shop) {
                const quint64 at = quint64(member) - quint64(d.first);
                return at < d.sets.size() ? d.sets[size_t(at)] : -1;
            }
        const auto at = std::lower_bound(members.begin(), members.end(), std::pair{shop, member},
                                         [](const Member& m, const std::pair<qint64, qint64>& k) {
                                             return std::pair{m.shop, m.member} < k;
                                         });
        return at != members.end() && at->shop == shop && at->member == member ? at->set : -1;
    }

    // The direct tables of the shops whose numbers span at most twice their members (and a
    // few thousand more).
    void makeDense() {
        for (size_t a = 0; a < members.size();) {
            size_t b = a;
            while (b < members.size() && members[b].shop == members[a].shop) ++b;
            const qint64 first = members[a].member, last = members[b - 1].member;
            qint64 span = 0;
            if (!__builtin_sub_overflow(last, first, &span) && span < qint64(2 * (b - a)) + 4096) {
                Dense d{members[a].shop, first, std::vector<int>(size_t(span) + 1, -1)};
                for (size_t k = a; k < b; ++k)
                    d.sets[size_t(members[k].member - first)] = members[k].set;
                dense.push_back(std::move(d));
            }
            a = b;
        }
    }
};

CustomerValues readCustomers(Connection& db, const KeyColumns& kc) {
    CustomerValues out;
    QStringList exprs{QStringLiteral("u.User_TenpoCD"), QStringLiteral("u.User_ID")};
    for (const KeyColumn& c : kc.columns)
        if (!lineColumn(c)) exprs << c.expr;
    WholeRows s(db, QStringLiteral("SELECT %1 FROM %2")
                        .arg(exprs.join(QStringLiteral(", ")), customerSource(kc)));
    const size_t n = size_t(exprs.size()) - 2;
    // The sets are few (the staff, the bands, the areas): each customer's is found among them.
    std::unordered_map<std::vector<Whole>, int, WholesHash> numbered;
    std::vector<Whole> values(n);
    std::vector<Whole> last;
    int lastSet = -1;
    while (s.step()) {
        Whole shop, member;
        // A shop or member number that is no whole number matches no sale's: with every
        // sale's a whole number (or the report read otherwise) it is never met.
        if (!s.read(0, shop) || !s.read(1, member) || shop.null || member.null) continue;
        for (size_t i = 0; i < n; ++i)
            if (!s.read(2 + int(i), values[i])) {
                out.odd = true;
                return out;
            }
        if (lastSet < 0 || values != last) {
            auto found = numbered.find(values);
            if (found == numbered.end()) {
                found = numbered.emplace(values, int(out.sets.size())).first;
                out.sets.push_back(values);
            }
            last = values;
            lastSet = found->second;
        }
        out.members.push_back({shop.v, member.v, lastSet});
    }
    const auto byKey = [](const CustomerValues::Member& a, const CustomerValues::Member& b) {
        return std::pair{a.shop, a.member} < std::pair{b.shop, b.member};
    };
    if (!std::is_sorted(out.members.begin(), out.members.end(), byKey))
        std::sort(out.members.begin(), out.members.end(), byKey);
    out.makeDense();
    return out;
}

// The customers' values as the months' readers wait for them: read once by the calling
// thread while the helpers read their first lines.
struct SharedCustomers {
    std::mutex lock;
    std::condition_variable ready;
    std::atomic<bool> done{false};  // set under the lock; `values` is read only after it is
    bool failed = false;            // under the lock
    CustomerValues values;

    // The values, once read; nullptr when their read failed.
    const CustomerValues* wait() {
        std::unique_lock hold(lock);
        ready.wait(hold, [this] { return done.load(); });
        return failed ? nullptr : &values;
    }
    // Asked for every line read before the values came: no lock shared by the readers.
    bool isReady() const { return done.load(std::memory_order_acquire); }
    void finish(bool ok) {
        {
            const std::lock_guard hold(lock);
            failed = !ok;
            done.store(true, std::memory_order_release);
        }
        ready.notify_all();
    }
};

// A month's lines of the sales with a customer, with the sale's shop and member number.
QString linesStatement(const KeyColumns& kc) {
    QStringList select{QStringLiteral("h.Uriage_TenpoCD"), QStringLiteral("h.Uriage_User")};
    for (const KeyColumn& c : kc.columns)
        if (lineColumn(c)) select << c.expr;
    select << QStringLiteral("m.UMeisai_Kosuu * m.UMeisai_Kingaku");
    return QStringLiteral("SELECT %1 FROM TblUriage h INDEXED BY TblUriage_Date CROSS JOIN "
                          "TblUriageMeisai m ON m.UMeisai_TenpoCD = h.Uriage_TenpoCD AND "
                          "m.UMeisai_ID = h.Uriage_ID WHERE h.Uriage_Date >= ? AND "
                          "h.Uriage_Date < ? AND h.Uriage_User <> 0")
        .arg(select.join(QStringLiteral(", ")));
}

// A month's sales with a customer in one shop: each one's member by its sale number from the
// shop's first, 0 for a number of no such sale.
struct MonthSales {
    qint64 shop, first;
    std::vector<qint64> members;
};

// The month's sales by shop; nullopt (the month is read by the join) when a value is no whole
// number or a shop's sale numbers lie too far apart for a table.
std::optional<std::vector<MonthSales>> monthSales(Connection& c, const QString& from,
                                                  const QString& to) {
    struct Sale {
        qint64 shop, id, member;
    };
    std::vector<Sale> sales;
    WholeRows s(
        c,
        QStringLiteral("SELECT h.Uriage_TenpoCD, h.Uriage_ID, h.Uriage_User FROM TblUriage h "
                       "INDEXED BY TblUriage_Date WHERE h.Uriage_Date >= ? AND "
                       "h.Uriage_Date < ? AND h.Uriage_User <> 0"),
        {from, to});
    while (s.step()) {
        Whole shop, id, member;
        if (!s.read(0, shop) || !s.read(1, id) || !s.read(2, member) || shop.null || id.null ||
            member.null || member.v == 0)
            return std::nullopt;
        sales.push_back({shop.v, id.v, member.v});
    }
    std::sort(sales.begin(), sales.end(), [](const Sale& a, const Sale& b) {
        return std::pair{a.shop, a.id} < std::pair{b.shop, b.id};
    });
    std::vector<MonthSales> out;
    for (size_t a = 0; a < sales.size();) {
        size_t b = a;
        while (b < sales.size() && sales[b].shop == sales[a].shop) ++b;
        qint64 span = 0;
        if (__builtin_sub_overflow(sales[b - 1].id, sales[a].id, &span) ||
            span >= qint64(2 * (b - a)) + 1024)
            return std::nullopt;
        MonthSales shop{sales[a].shop, sales[a].id, std::vector<qint64>(size_t(span) + 1, 0)};
        for (size_t k = a; k < b; ++k)
            shop.members[size_t(sales[k].id - shop.first)] = sales[k].member;
        out.push_back(std::move(shop));
        a = b;
    }
    return out;
}

// A month's sums by the key columns, as the grouped statement gives them (in no order);
// nullopt when a value is met that only the grouped statement groups as SQLite does, or
// when the customers' values could not be read.
std::optional<std::vector<YoyRecord>> sumMonth(Connection& c, const QString& sql,
                                               const KeyColumns& kc, const MonthPart& part,
                                               SharedCustomers& shared) {
    int lineColumns = 0;
    for (const KeyColumn& col : kc.columns) lineColumns += lineColumn(col) ? 1 : 0;
    struct Sum {
        qint64 kin = 0;
        bool any = false;  // a line's amount not Null: else the sum is Null
    };
    // By the customer's set of values and the line's values, each numbered as met.
    std::unordered_map<LineKey, int, LineKeyHash> lineNumbers;
    std::vector<LineKey> lineKeys;
    std::unordered_map<quint64, Sum> sums;
    // The lines read before the customers' values came, summed once they have.
    struct Early {
        qint64 shop, member, kin;
        int line;
        bool kinNull;
    };
    std::vector<Early> early;
    const CustomerValues* customers = nullptr;
    std::pair<qint64, qint64> lastMember{0, 0};
    int lastSet = -1;
    bool odd = false;
    const auto add = [&](qint64 shop, qint64 member, int line, qint64 kin, bool kinNull) {
        if (std::pair{shop, member} != lastMember || lastSet == -1) {
            lastMember = {shop, member};
            lastSet = customers->setOf(shop, member);
            if (lastSet < 0) lastSet = -2;
        }
        if (lastSet < 0) return;  // no such customer: the sale counts nowhere
        Sum& sum = sums[quint64(lastSet) << 32 | quint64(line)];
        if (kinNull) return;
        if (__builtin_add_overflow(sum.kin, kin, &sum.kin)) odd = true;
        sum.any = true;
    };
    LineKey lastKey{};
    int lastLine = -1;
    // One line of a sale of the month: false when the sums can no longer be told.
    const auto take = [&](qint64 shop, qint64 member, const LineKey& key, const Whole& kin) {
        if (lastLine < 0 || key != lastKey) {
            auto number = lineNumbers.find(key);
            if (number == lineNumbers.end()) {
                number = lineNumbers.emplace(key, int(lineKeys.size())).first;
                lineKeys.push_back(key);
            }
            lastKey = key;
            lastLine = number->second;
        }
        if (!customers) {
            if (!shared.isReady()) {
                if (early.empty()) early.reserve(size_t(1) << 16);
                early.push_back({shop, member, kin.v, lastLine, kin.null});
                return true;
            }
            customers = shared.wait();
            if (!customers || customers->odd) return false;
            for (const Early& e : early) add(e.shop, e.member, e.line, e.kin, e.kinNull);
            early = {};
        }
        add(shop, member, lastLine, kin.v, kin.null);
        return !odd;
    };
    const QString from = part.from.toString(Qt::ISODate),
                  to = part.from.addMonths(1).toString(Qt::ISODate);
    if (const auto sales = monthSales(c, from, to)) {
        // The lines by their sale numbers, each shop's range read in the order of its key:
        // no look-up of a sale's lines.
        QStringList select{QStringLiteral("m.UMeisai_ID")};
        for (const KeyColumn& col : kc.columns)
            if (lineColumn(col)) select << col.expr;
        select << QStringLiteral("m.UMeisai_Kosuu * m.UMeisai_Kingaku");
        const QString lines = QStringLiteral("SELECT %1 FROM TblUriageMeisai m WHERE "
                                             "m.UMeisai_TenpoCD = ? AND m.UMeisai_ID >= ? AND "
                                             "m.UMeisai_ID <= ?")
                                  .arg(select.join(QStringLiteral(", ")));
        for (const MonthSales& shop : *sales) {
            const auto last = qint64(shop.members.size()) - 1 + shop.first;
            WholeRows s(c, lines, {shop.shop, shop.first, last});
            while (s.step()) {
                // A line whose sale number is no whole number is no sale's.
                Whole id, kin;
                if (!s.read(0, id) || id.null || id.v < shop.first || id.v > last) continue;
                const qint64 member = shop.members[size_t(id.v - shop.first)];
                if (member == 0) continue;
                LineKey key{};
                bool whole = s.read(1 + lineColumns, kin);
                for (int i = 0; i < lineColumns && whole; ++i) whole = s.read(1 + i, key[i]);
                if (!whole || !take(shop.shop, member, key, kin)) return std::nullopt;
            }
        }
    } else {
        WholeRows s(c, sql, {from, to});
        while (s.step()) {
            Whole shop, member, kin;
            LineKey key{};
            bool whole = s.read(0, shop) && s.read(1, member) && s.read(2 + lineColumns, kin);
            for (int i = 0; i < lineColumns && whole; ++i) whole = s.read(2 + i, key[i]);
            if (!whole || shop.null || member.null || !take(shop.v, member.v, key, kin))
                return std::nullopt;
        }
    }
    if (!customers) {
        customers = shared.wait();
        if (!customers || customers->odd) return std::nullopt;
        for (const Early& e : early) add(e.shop, e.member, e.line, e.kin, e.kinNull);
        if (odd) return std::nullopt;
    }
    std::vector<YoyRecord> out;
    out.reserve(sums.size());
    for (const auto& [at, sum] : sums) {
        const std::vector<Whole>& set = customers->sets[size_t(at >> 32)];
        const LineKey& line = lineKeys[size_t(at & 0xFFFFFFFFu)];
        YoyRecord rec;
        rec.column = part.column;
        rec.now = part.now;
        rec.keys.reserve(kc.columns.size());
        size_t fromSet = 0, fromLine = 0;
        for (const KeyColumn& col : kc.columns) {
            const Whole& w = lineColumn(col) ? line[fromLine++] : set[fromSet++];
            rec.keys << (w.null ? QVariant() : QVariant(w.v));
        }
        if (sum.any) rec.kin = sum.kin;
        out.push_back(std::move(rec));
    }
    return out;
}

// SQLite's order of values without a collation: Null, numbers, texts (by their bytes), blobs.
int sqlKind(const QVariant& v) {
    if (v.isNull()) return 0;
    switch (v.typeId()) {
    case QMetaType::QString: return 2;
    case QMetaType::QByteArray: return 3;
    default: return 1;
    }
}

int sqlCompare(const QVariant& a, const QVariant& b) {
    const int ka = sqlKind(a), kb = sqlKind(b);
    if (ka != kb) return ka < kb ? -1 : 1;
    if (ka == 0) return 0;
    if (ka == 1) {
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
            return a.toLongLong() < b.toLongLong() ? -1 : a.toLongLong() > b.toLongLong();
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y;
    }
    const QByteArray x = ka == 2 ? a.toString().toUtf8() : a.toByteArray();
    const QByteArray y = kb == 2 ? b.toString().toUtf8() : b.toByteArray();
    return x < y ? -1 : x > y;
}

// A helper repays its connection over a few months; more than four add little.
constexpr qint64 kPartsPerHelper = 4;
constexpr size_t kMostHelpers = 4;

std::function<void(int)> g_partSeam;
std::atomic<bool> g_groupedReading{false};

}  // namespace

std::function<void(int)> setYoyPartSeam(std::function<void(int part)> seam) {
    return std::exchange(g_partSeam, std::move(seam));
}

bool setYoyGroupedReading(bool on) { return g_groupedReading.exchange(on); }

QString checkMonthPeriod(const QDate& firstMonth, const QDate& lastMonth) {
    if (lastMonth < firstMonth) return QStringLiteral("対象日付順が正しくありません。");
    if (monthsBetween(firstMonth, lastMonth) >= kMonthColumns)
        return QStringLiteral("対象日付がオーバーしています。");
    return {};
}

std::pair<QDate, QDate> yoyDefaultPeriod(const QDate& today) {
    const QDate month(today.year(), today.month(), 1);
    const QDate last = today.addDays(1).day() == 1 ? month : month.addMonths(-1);
    return {last.addMonths(-11), last};
}

QStringList monthColumns(const QDate& firstMonth, const QDate& lastMonth) {
    QStringList out;
    const int count = monthsBetween(firstMonth, lastMonth);
    for (int i = 0; i < kMonthColumns; ++i)
        out << (i <= count ? monthText(firstMonth.addMonths(i)) : QString());
    return out;
}

int ageRowCount(const QVariant& greatestAge) {
    const double max = greatestAge.isNull() ? 0 : greatestAge.toDouble();
    if (max == 0) return 8;
    return int(roundHalfEven(max / 10 + 2));
}

qint64 manTenths(qint64 yen) {
    // Whole yen are ten-thousandths of 万円, rounded to tenths (code -2, half up).
    return mfunHasuuSyori(Fixed4(yen), -2, 1) / 1000;
}

QString manText(qint64 tenths) {
    const qint64 a = tenths < 0 ? -tenths : tenths;
    QString t = formatYen(a / 10);
    if (a % 10) t += QLatin1Char('.') + QString::number(a % 10);
    return tenths < 0 ? QLatin1Char('-') + t : t;
}

QString yoyRatioText(qint64 now, qint64 mae) {
    if (mae == 0) return QStringLiteral("0.0%");
    return shareText(double(now) / double(mae));
}

QVector<int> yoyPrintPages(int rowCount) {
    QVector<int> out;
    for (int bottom = 8;; bottom += 8) {
        out << bottom;
        if (bottom >= rowCount) break;
    }
    return out;
}

int yoyScrollMaximum(int rowCount) { return rowCount > 8 ? (rowCount + 7) / 8 * 8 : 8; }

YoyResult yearOnYear(Connection& db, const QString& chain, const QDate& firstMonth,
                     const QDate& lastMonth, const YoyProgress& progress,
                     const YoyReading& reading) {
    YoyResult r;
    r.months = monthColumns(firstMonth, lastMonth);
    QVector<GroupKey> keys;
    for (const QString& n : chainNames(chain))
        if (const auto k = groupKeyNamed(n)) keys << *k;
    if (keys.isEmpty()) return r;
    r.innerKey = groupKeyName(keys.last());
    const KeyColumns kc = keyColumns(keys);
    const QVector<MonthPart> parts = monthParts(firstMonth, lastMonth);
    const int keyCount = int(kc.columns.size());

    // The months are read by helpers on connections of their own while this thread
    // reads the customers' values and the masters and then only tells how far they are,
    // so that the screen's window keeps moving and its cancel acts at once. Within a
    // write the months are read here, telling between them.
    std::vector<std::vector<YoyRecord>> read(size_t(parts.size()));
    std::atomic<bool> stop{false};
    std::atomic<bool> odd{false};  // a value only the grouped statement groups rightly
    std::mutex lock;
    std::condition_variable partDone;
    int partsRead = 0, failures = 0;  // under the lock
    const auto tell = [&] {
        if (!reading) return true;
        int n = 0;
        {
            const std::lock_guard hold(lock);
            n = partsRead;
        }
        return reading(n, int(parts.size()));
    };
    const auto seam = g_partSeam;
    const size_t helpers =
        db.inTransaction() ? 0 : readersFor(parts.size(), kPartsPerHelper, kMostHelpers);
    std::optional<Masters> ms;
    for (const bool grouped : {g_groupedReading.load(), true}) {
        const QString sql = grouped ? partStatement(kc) : linesStatement(kc);
        SharedCustomers customers;
        partsRead = failures = 0;
        odd = false;
        try {
            PartReaders team(db, helpers + 1,
                             {.opened = [&stop](Connection& c) { stopWhenAsked(c, &stop); },
                              .oneTransaction = true});
            team.run(
                size_t(parts.size()),
                [&](Connection& c, size_t part, size_t reader) {
                    if (stop || odd) return;
                    if (seam) seam(int(part));
                    {
                        bool done = false;
                        const auto count = qScopeGuard([&] {
                            {
                                const std::lock_guard hold(lock);
                                (done ? partsRead : failures) += 1;
                            }
                            partDone.notify_all();
                        });
                        if (grouped) {
                            read[part] = readMonth(c, sql, parts[int(part)], keyCount);
                        } else if (auto sums = sumMonth(c, sql, kc, parts[int(part)], customers)) {
                            read[part] = std::move(*sums);
                        } else {
                            odd = true;
                        }
                        done = true;
                    }
                    if (reader == 0 && !tell()) stop = true;
                },
                [&] {
                    // Before anything that may end here: the helpers wait for them.
                    {
                        auto failed = qScopeGuard([&] { customers.finish(false); });
                        if (!grouped) customers.values = readCustomers(db, kc);
                        failed.dismiss();
                        customers.finish(true);
                    }
                    if (!tell()) {
                        stop = true;
                        return;
                    }
                    if (!ms) ms.emplace(db, kc.inner == GroupKey::Old);
                    for (;;) {
                        if (!tell()) {
                            stop = true;
                            return;
                        }
                        std::unique_lock hold(lock);
                        // A failed read ends the round; with no helper left this thread
                        // reads what is left.
                        if (partsRead >= parts.size() || failures > 0 || odd || team.helpers() == 0)
                            return;
                        partDone.wait_for(hold, std::chrono::milliseconds(20));
                    }
                });
        } catch (const DbError&) {
            if (!stop) throw;  // else the cancel interrupted a helper's statement
        }
        if (stop) {
            r.cancelled = true;
            return r;
        }
        if (!odd) break;
    }

    // In the order of one statement over both years: by the key columns as SQLite orders
    // them, then by month.
    std::vector<YoyRecord> records;
    for (std::vector<YoyRecord>& part : read)
        records.insert(records.end(), std::make_move_iterator(part.begin()),
                       std::make_move_iterator(part.end()));
    std::stable_sort(records.begin(), records.end(), [](const YoyRecord& a, const YoyRecord& b) {
        for (int c = 0; c < a.keys.size(); ++c)
            if (const int o = sqlCompare(a.keys[c], b.keys[c]); o != 0) return o < 0;
        return false;
    });

    const int total = int(records.size());
    if (total == 0) return r;
    if (progress && !progress(0, total)) {
        r.cancelled = true;
        return r;
    }
    const int outer = keyCount - kc.innerColumns;
    int cDid = -1, cTid = -1;
    for (int c = 0; c < keyCount; ++c) {
        if (cDid < 0 && kc.columns[c].name == QLatin1String("UMeisai_DID")) cDid = c;
        if (cTid < 0 && kc.columns[c].name == QLatin1String("UMeisai_TID")) cTid = c;
    }
    const int cLast = keyCount - 1;
    std::map<Ids, int> rowAt;  // of the last group
    const auto openGroup = [&](const QVector<qint64>& values, const QString& name) {
        std::optional<int> did, tid;
        for (int c = 0; c < outer; ++c) {
            if (kc.columns[c].name == QLatin1String("UMeisai_DID") && !did) did = int(values[c]);
            if (kc.inner == GroupKey::Menu && kc.columns[c].name == QLatin1String("UMeisai_TID"))
                tid = int(values[c]);
        }
        YoyGroup g{.name = name, .keys = values, .rows = keyRows(kc.inner, *ms, did, tid)};
        rowAt.clear();
        for (int i = int(g.rows.size()) - 1; i >= 0; --i)
            rowAt[{g.rows[i].id1, g.rows[i].id2, g.rows[i].id3}] = i;
        r.groups.append(g);
    };
    if (outer == 0) openGroup({}, QString());

    for (int i = 0; i < total; ++i) {
        const YoyRecord& rec = records[size_t(i)];
        const auto num = [&](int c) { return rec.keys[c].toLongLong(); };
        if (outer > 0) {
            QVector<qint64> values;
            for (int c = 0; c < outer; ++c) values << num(c);
            if (r.groups.isEmpty() || r.groups.last().keys != values) {
                QStringList texts;
                for (int c = 0; c < outer; ++c) {
                    const QString t = groupText(kc.columns[c], values[c], cDid < 0 ? 0 : num(cDid),
                                                cTid < 0 ? 0 : num(cTid), *ms);
                    if (!t.isEmpty()) texts << t;
                }
                openGroup(values, texts.join(QStringLiteral(" > ")));
            }
        }
        Ids ids{int(num(cLast)), 0, 0};
        if (kc.inner == GroupKey::Tyu) ids = {int(num(cDid)), int(num(cLast)), 0};
        if (kc.inner == GroupKey::Menu) ids = {int(num(cDid)), int(num(cTid)), int(num(cLast))};
        const auto row = rec.keys[cLast].isNull() ? rowAt.end() : rowAt.find(ids);
        if (row != rowAt.end()) {
            YoyRow& target = r.groups.last().rows[row->second];
            (rec.now ? target.now : target.mae)[rec.column] = manTenths(rec.kin.toLongLong());
        }
        if (progress && !progress(i + 1, total)) {
            r.cancelled = true;
            return r;
        }
    }
    for (YoyGroup& g : r.groups) {
        YoyRow sum{.name = kYoyTotal};
        for (const YoyRow& row : g.rows)
            for (int m = 0; m < kMonthColumns; ++m) {
                sum.mae[m] += row.mae[m];
                sum.now[m] += row.now[m];
            }
        g.rows.append(sum);
    }
    return r;
}
