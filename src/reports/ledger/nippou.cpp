#include "reports/ledger/nippou.h"

#include "common/decimalround.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/recordset.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

namespace {

double number(const QVariant& v) { return v.isNull() ? 0 : v.toDouble(); }

// The ISO bounds of whole days: from's midnight up to the midnight after to.
QString startOf(const QDate& d) { return d.toString(Qt::ISODate); }
QString endOf(const QDate& d) { return d.addDays(1).toString(Qt::ISODate); }

// An average a ÷ b as the report rounds it: the plain quotient, then half to even to
// whole yen (decimals 0) or to one decimal for heads per person.
double average(double a, double b, int decimals) {
    const double q = mfunRituStr(0, a, b).toDouble();
    return roundHalfEvenDecimals(q, decimals);
}

void append(QVector<typNippouBunrui>& rows, int did, const QString& name, int kind, int tid = 0) {
    rows.push_back({did, tid, name, 0, 0, kind});
}

// The rows of the by-item analysis with their amounts at 0: the middle classes of the
// services and the products, each block closed by its 値引 row, a rule and 小計; the
// total of both; then the discount and visit-motive classes, a rule and their 合計.
QVector<typNippouBunrui> skeletonOf(Connection& db) {
    const QString discount = QStringLiteral("値引");
    const QString subtotal = QStringLiteral("小計");
    const QString total = QStringLiteral("合計");
    QVector<typNippouBunrui> rows{typNippouBunrui{}};
    const auto closeServices = [&] {
        append(rows, 4, discount, 0);
        append(rows, 0, {}, 2);
        append(rows, 1, subtotal, 1);
    };
    const auto closeProducts = [&] {
        append(rows, 5, discount, 0);
        append(rows, 0, {}, 3);
        append(rows, 2, subtotal, 1);
    };
    int previous = 0;
    const QString sql = QStringLiteral(
        "SELECT TBunrui_DID, TBunrui_TID, TBunrui_Name FROM TblTyuBunrui WHERE TBunrui_DID %1 "
        "ORDER BY TBunrui_DID, TBunrui_TID");
    Cursor c(db, sql.arg(QStringLiteral("<= 2")));
    while (c.next()) {
        const int did = c.value(0).toInt();
        if (did != previous && previous != 0) {
            closeServices();
            append(rows, 0, {}, 5);
        }
        append(rows, did, c.value(2).toString(), 0, c.value(1).toInt());
        previous = did;
    }
    if (previous == 1)
        closeServices();
    else
        closeProducts();
    append(rows, 0, {}, 5);
    append(rows, 9, total, 1);
    append(rows, 0, {}, 5);
    append(rows, 0, {}, 5);
    Cursor d(db, sql.arg(QStringLiteral(">= 3")));
    while (d.next()) append(rows, d.value(0).toInt(), d.value(2).toString(), 0, d.value(1).toInt());
    append(rows, 0, {}, 4);
    append(rows, 0, total, 1);
    return rows;
}

typNippouBunrui* rowOf(QVector<typNippouBunrui>& rows, int did, int tid) {
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (rows[i].DID == did && rows[i].TID == tid) return &rows[i];
    return nullptr;
}

}  // namespace

NippouSettings readNippouSettings(Connection& db, const NippouSettings& before) {
    const Recordset rs = db.query(
        "SELECT System_Staff, System_Gizyutusya, System_Simebi, System_Sairai FROM TblSystem "
        "ORDER BY System_ID LIMIT 1");
    if (rs.recordCount() == 0) return before;
    return {int(number(rs.value(0, 0))), int(number(rs.value(0, 1))), int(number(rs.value(0, 2))),
            int(number(rs.value(0, 3)))};
}

QString mfunRituStr(int mode, double value, double base) {
    double r = 0;
    if (value != 0 && base != 0) r = mode == 0 ? value / base : value / base * 100;
    if (mode == 0) return cstrDouble(r);
    QString text = QString::number(roundHalfEvenDecimals(r, 1), 'f', 1);
    if (text == QLatin1String("-0.0")) text = QStringLiteral("0.0");
    text += QLatin1Char('%');
    switch (mode) {
    case 5:
    case 13:
    case 15:
    case 17:
    case 20: return QLatin1Char('(') + text + QLatin1Char(')');
    default: return text;
    }
}

NippouPeriod nippouPeriod(int simebi, const QDate& from, const QDate& to) {
    if (simebi == 0) return {QStringLiteral("締日を設定してください"), {}, {}};
    // A closing day the month lacks falls on the month's last day.
    const auto dayOf = [](const QDate& month, int day) {
        return QDate(month.year(), month.month(), std::min(day, month.daysInMonth()));
    };
    const QDate first(from.year(), from.month(), 1);
    const int d = from.day();
    QDate closing, start;
    if (simebi >= d && simebi == 99) {
        closing = dayOf(first, 31);
        start = first;
    } else if (simebi >= d) {
        closing = dayOf(first, simebi);
        start = dayOf(first.addMonths(-1), simebi).addDays(1);
    } else {
        closing = dayOf(first.addMonths(1), simebi);
        start = dayOf(first, simebi).addDays(1);
    }
    if (to < from) return {QStringLiteral("対象日付順が正しくありません。"), {}, {}};
    if (closing >= from && closing < to)
        return {QStringLiteral("締日をまたいで選択できません"), {}, {}};
    return {{}, start, closing};
}

QString nippouDateText(const QDate& day) {
    return QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
}

namespace {

using Sale = NippouSales::Sale;
using Line = NippouSales::Line;

// A settled sale of the range as read, before its earlier visits are known.
struct SaleRead {
    NippouSales::Sale sale;
    QVariant user;  // Uriage_User as stored, for the lookup of the earlier visits
    bool hasDay = false;
};

// What one worker reads: the sales of its days with their lines; then the settled
// visits before the range of its share of the customers.
struct NippouPart {
    QDate from, to;  // its days
    QVector<SaleRead> sales;
    QVector<std::pair<qint64, NippouSales::Line>> lines;  // by sale, class, middle class
    QVector<QVariant> users;                              // its customers to look up
    QVector<int> before;                                  // their visits before the range
    bool read = false, counted = false;
};

// The settled sales of the shop from `from` to `to` with their customer's main staff
// member. A sale whose customer row is missing (a walk-in left at member 0, a customer
// deleted since) is a free visitor and counts in the takings like any other. Lineless
// sales are read too: they count as earlier visits.
void readSales(Connection& db, int shop, NippouPart& part) {
    const QString sales = QStringLiteral(
        "SELECT u.Uriage_ID, CAST(julianday(date(u.Uriage_Date)) + 0.5 AS INTEGER), "
        " COALESCE(u.Uriage_Goukei1, 0) + COALESCE(u.Uriage_Tax1, 0), "
        " COALESCE(u.Uriage_Card, 0), COALESCE(u.Uriage_Simei, 0), COALESCE(c.User_Tantou, 0), "
        " u.Uriage_User "
        "FROM TblUriage u INDEXED BY TblUriage_Date LEFT JOIN TblUser c "
        " ON c.User_TenpoCD = u.Uriage_TenpoCD AND c.User_ID = u.Uriage_User "
        "WHERE u.Uriage_TenpoCD = ?1 AND u.Uriage_Date >= ?2 AND u.Uriage_Date < ?3 "
        " AND u.Uriage_Rezi IS NOT NULL");
    const Params range{shop, startOf(part.from), endOf(part.to)};
    part.sales.clear();
    part.lines.clear();
    Statement s(db.handle(), sales);
    s.bind(range);
    while (s.step()) {
        SaleRead r;
        Sale& sale = r.sale;
        sale.id = s.value(0).toLongLong();
        r.hasDay = !s.value(1).isNull();
        if (r.hasDay) sale.day = QDate::fromJulianDay(qint64(number(s.value(1))));
        sale.total = number(s.value(2));
        sale.card = number(s.value(3));
        sale.designated = number(s.value(4)) == 1;
        sale.free = number(s.value(5)) == 0;
        if (!sale.free) r.user = s.value(6);
        part.sales.push_back(std::move(r));
    }
    // The lines come sale by sale; each sale's are summed here by class and middle class,
    // in the order a GROUP BY of the two would give (a missing class before any other).
    const QString lines =
        QStringLiteral("SELECT m.UMeisai_ID, m.UMeisai_DID, m.UMeisai_TID, "
                       "COALESCE(m.UMeisai_Kosuu, 0) * COALESCE(m.UMeisai_Kingaku, 0), "
                       "COALESCE(m.UMeisai_Kosuu, 0) * COALESCE(m.UMeisai_Tax, 0), "
                       "COALESCE(m.UMeisai_GNebiki, 0), COALESCE(m.UMeisai_GNebikiTax, 0), "
                       "COALESCE(m.UMeisai_SNebiki, 0), COALESCE(m.UMeisai_SNebikiTax, 0), "
                       "COALESCE(m.UMeisai_GNebiki, 0) <> 0, COALESCE(m.UMeisai_SNebiki, 0) <> 0 "
                       "FROM TblUriage u INDEXED BY TblUriage_Date CROSS JOIN TblUriageMeisai m "
                       " ON m.UMeisai_TenpoCD = u.Uriage_TenpoCD AND m.UMeisai_ID = u.Uriage_ID "
                       "WHERE u.Uriage_TenpoCD = ? AND u.Uriage_Date >= ? AND u.Uriage_Date < ? "
                       " AND u.Uriage_Rezi IS NOT NULL");
    struct Group {
        bool didNull, tidNull;
        double did, tid;
        Line line;
    };
    QVector<Group> groups;
    qint64 current = 0;
    bool first = true;
    const auto flush = [&] {
        std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
            if (a.didNull != b.didNull) return a.didNull;
            if (a.did != b.did) return a.did < b.did;
            if (a.tidNull != b.tidNull) return a.tidNull;
            return a.tid < b.tid;
        });
        for (const Group& g : groups) part.lines.push_back({current, g.line});
        groups.clear();
    };
    Statement l(db.handle(), lines);
    l.bind(range);
    while (l.step()) {
        const qint64 id = l.value(0).toLongLong();
        if (first || id != current) {
            if (!groups.isEmpty()) flush();
            current = id;
            first = false;
        }
        const QVariant didValue = l.value(1), tidValue = l.value(2);
        const bool didNull = didValue.isNull(), tidNull = tidValue.isNull();
        const double did = number(didValue), tid = number(tidValue);
        Group* g = nullptr;
        for (Group& each : groups)
            if (each.didNull == didNull && each.did == did && each.tidNull == tidNull &&
                each.tid == tid)
                g = &each;
        if (!g) {
            groups.push_back({didNull, tidNull, did, tid, {}});
            g = &groups.back();
            g->line.did = int(did);
            g->line.tid = int(tid);
        }
        Line& line = g->line;
        line.kin += number(l.value(3));
        line.tax += number(l.value(4));
        line.gNebiki += number(l.value(5));
        line.gTax += number(l.value(6));
        line.sNebiki += number(l.value(7));
        line.sTax += number(l.value(8));
        line.lines += 1;
        line.gLines += int(number(l.value(9)));
        line.sLines += int(number(l.value(10)));
    }
    if (!groups.isEmpty()) flush();
    part.read = true;
}

// The settled visits before the range of each customer of the part, one seek each into
// the customer's sales; no more than `cap` of them (-1 all). A short cap stops the walk
// early; a long one costs more per visit than it saves, and all are counted.
void countBefore(Connection& db, int shop, const QDate& from, int cap, NippouPart& part) {
    const bool capped = cap >= 0 && cap <= 16;
    Statement c(db.handle(),
                capped ? QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM TblUriage "
                                        "WHERE Uriage_TenpoCD = ? AND Uriage_User = ? AND "
                                        "Uriage_Rezi IS NOT NULL AND Uriage_Date < ? LIMIT ?)")
                       : QStringLiteral("SELECT COUNT(*) FROM TblUriage WHERE Uriage_TenpoCD = ? "
                                        "AND Uriage_User = ? AND Uriage_Rezi IS NOT NULL AND "
                                        "Uriage_Date < ?"));
    const QVariant start = startOf(from);
    part.before.clear();
    part.before.reserve(part.users.size());
    for (const QVariant& user : part.users) {
        c.bind(capped ? Params{shop, user, start, cap} : Params{shop, user, start});
        part.before.push_back(c.step() ? int(number(c.value(0))) : 0);
    }
    part.counted = true;
}

// How many helpers a read of `days` days gets: one per core beside this one, none
// inside a write (a helper sees only what is committed) or for a single day.
std::atomic<int> g_salesPerHelper{4000};

// A helper costs its connection and a wait at each meeting, which only a read of some
// thousands of sales repays: one helper per 4000 sales of the range.
int helpersFor(Connection& db, int shop, const QDate& from, const QDate& to, qint64 days) {
    if (db.inTransaction() || days < 2) return 0;
    const qint64 sales = db.scalar("SELECT COUNT(*) FROM TblUriage INDEXED BY TblUriage_Date WHERE "
                                   "Uriage_Date >= ? AND Uriage_Date < ? AND Uriage_TenpoCD = ?",
                                   {startOf(from), endOf(to), shop})
                             .toLongLong();
    const int cores = int(std::thread::hardware_concurrency());
    return int(std::clamp<qint64>(
        std::min({qint64(cores - 1), days - 1, sales / std::max(1, g_salesPerHelper.load())}), 0,
        7));
}

// One read transaction over a worker's statements: one lock of the file for all of them
// instead of one per statement (a customer's count is a statement of its own), which the
// workers' connections would otherwise queue for; and one snapshot. Not inside a write.
class ReadTogether {
public:
    explicit ReadTogether(Connection& db) : m_db(db) {
        if (db.inTransaction()) return;
        db.execScript(QStringLiteral("BEGIN"));
        m_open = true;
    }
    ~ReadTogether() {
        if (!m_open) return;
        try {
            m_db.execScript(QStringLiteral("COMMIT"));
        } catch (...) {  // a read leaves nothing to keep; SQLite ends it with the connection
        }
    }
    ReadTogether(const ReadTogether&) = delete;
    ReadTogether& operator=(const ReadTogether&) = delete;

private:
    Connection& m_db;
    bool m_open = false;
};

// A customer as the earlier visits group them: Uriage_User as stored.
QString userKey(const QVariant& user) {
    return QString::number(user.typeId()) + QLatin1Char(':') + user.toString();
}

}  // namespace

int setNippouSalesPerHelper(int sales) { return g_salesPerHelper.exchange(sales); }

NippouSales::NippouSales(Connection& db, int shop, const QDate& from, const QDate& to) {
    read(db, shop, from, to, -1);
}

NippouSales::NippouSales(Connection& db, int shop, const QDate& from, const QDate& to, int sairai) {
    // 0 earlier visits is 新規, 1..sairai 新規再来, more 再来: sairai + 1 tells them apart.
    read(db, shop, from, to, std::max(0, sairai) + 1);
}

void NippouSales::read(Connection& db, int shop, const QDate& from, const QDate& to, int cap) {
    // Before the read's own transaction, which is no write.
    const qint64 days = std::max<qint64>(1, from.daysTo(to) + 1);
    const int helpers = helpersFor(db, shop, from, to, days);
    const ReadTogether together(db);
    m_skeleton = skeletonOf(db);
    // The range is read in pieces of days, each by a worker of its own on its own
    // connection (this thread's on `db`); then the customers with a main staff member
    // are shared out and each worker counts its customers' settled visits before the
    // range. The earlier visits inside the range are counted here from what was read.
    const int workers = helpers + 1;
    // Plain vectors: the workers reach their own elements at once, which a QVector's
    // detach check on every access would race on.
    std::vector<NippouPart> parts(static_cast<size_t>(workers));
    for (int w = 0; w < workers; ++w) {
        parts[w].from = from.addDays(days * w / workers);
        parts[w].to = from.addDays(days * (w + 1) / workers - 1);
    }
    if (workers == 1) parts[0].to = to;

    // Customers with a main staff member, each once, in the order first read.
    QVector<QVariant> users;
    QHash<qint64, qsizetype> userAt;
    QHash<QString, qsizetype> otherUserAt;  // a member number stored as other than a whole number
    const auto indexOf = [&](const QVariant& user) -> qsizetype {
        const auto add = [&](auto& map, const auto& key) {
            const auto found = map.constFind(key);
            if (found != map.cend()) return *found;
            map.insert(key, users.size());
            users.push_back(user);
            return users.size() - 1;
        };
        if (user.typeId() == QMetaType::LongLong) return add(userAt, user.toLongLong());
        return add(otherUserAt, userKey(user));
    };
    const auto shareOut = [&] {
        // A piece no helper could read is read here.
        for (NippouPart& part : parts)
            if (!part.read) readSales(db, shop, part);
        for (NippouPart& part : parts)
            for (SaleRead& r : part.sales)
                if (!r.sale.free) indexOf(r.user);
        for (NippouPart& part : parts) part.users.clear();
        for (qsizetype i = 0; i < users.size(); ++i)
            parts[i * workers / std::max<qsizetype>(1, users.size())].users.push_back(users[i]);
    };

    if (helpers == 0) {
        readSales(db, shop, parts[0]);
        shareOut();
        countBefore(db, shop, from, cap, parts[0]);
    } else {
        // Every worker waits at both meetings, whatever happened to it, so that none waits
        // for ever; a failure is thrown on here once all have ended.
        std::barrier meeting(workers);
        std::vector<std::exception_ptr> failures(static_cast<size_t>(workers));
        std::vector<std::thread> threads;
        threads.reserve(size_t(helpers));
        for (int w = 1; w < workers; ++w) {
            try {
                threads.emplace_back([&, w] {
                    std::unique_ptr<Connection> reader;
                    std::optional<ReadTogether> together;
                    try {
                        reader =
                            std::make_unique<Connection>(db.path(), Connection::Mode::ReadOnly);
                        together.emplace(*reader);
                        readSales(*reader, shop, parts[w]);
                    } catch (...) {
                        failures[w] = std::current_exception();
                    }
                    meeting.arrive_and_wait();  // the customers are shared out
                    meeting.arrive_and_wait();
                    try {
                        if (reader && !parts[w].users.isEmpty())
                            countBefore(*reader, shop, from, cap, parts[w]);
                    } catch (...) {
                        failures[w] = std::current_exception();
                    }
                    together.reset();
                    reader.reset();
                });
            } catch (const std::system_error&) {
                // A helper the system will not start: its places at the meetings are given up,
                // and its share is read and counted here, as a helper's that failed.
                for (int missing = w; missing < workers; ++missing) meeting.arrive_and_drop();
                break;
            }
        }
        try {
            readSales(db, shop, parts[0]);
        } catch (...) {
            failures[0] = std::current_exception();
        }
        meeting.arrive_and_wait();
        try {
            if (!failures[0]) shareOut();
        } catch (...) {
            failures[0] = std::current_exception();
        }
        meeting.arrive_and_wait();
        try {
            if (!failures[0]) countBefore(db, shop, from, cap, parts[0]);
        } catch (...) {
            failures[0] = std::current_exception();
        }
        for (std::thread& t : threads) t.join();
        if (failures[0]) std::rethrow_exception(failures[0]);
        // A helper that could not open or read leaves its count to this thread.
        for (NippouPart& part : parts)
            if (!part.counted && !part.users.isEmpty()) countBefore(db, shop, from, cap, part);
    }

    // Each customer's settled visits: before the range, then on the days of the range.
    QVector<int> before(users.size(), 0);
    {
        qsizetype i = 0;
        for (const NippouPart& part : parts)
            for (int n : part.before) before[i++] = n;
    }
    QVector<QVector<QDate>> visitDays(users.size());
    for (const NippouPart& part : parts)
        for (const SaleRead& r : part.sales)
            if (!r.sale.free && r.hasDay) visitDays[indexOf(r.user)].push_back(r.sale.day);
    for (QVector<QDate>& d : visitDays) std::sort(d.begin(), d.end());

    QHash<qint64, qsizetype> at;
    for (NippouPart& part : parts)
        for (SaleRead& r : part.sales) {
            Sale& sale = r.sale;
            if (!sale.free && r.hasDay) {
                const qsizetype u = indexOf(r.user);
                const QVector<QDate>& d = visitDays[u];
                sale.earlier =
                    before[u] + int(std::lower_bound(d.begin(), d.end(), sale.day) - d.begin());
            }
            m_sales.push_back(std::move(sale));
        }
    std::sort(m_sales.begin(), m_sales.end(),
              [](const Sale& a, const Sale& b) { return a.id < b.id; });
    at.reserve(m_sales.size());
    for (qsizetype i = 0; i < m_sales.size(); ++i) at.insert(m_sales[i].id, i);
    for (const NippouPart& part : parts)
        for (const auto& [id, line] : part.lines) {
            const auto found = at.constFind(id);
            if (found != at.cend()) m_sales[*found].lines.push_back(line);
        }
    // Sales without lines served as earlier visits only.
    m_sales.erase(std::remove_if(m_sales.begin(), m_sales.end(),
                                 [](const Sale& s) { return s.lines.isEmpty(); }),
                  m_sales.end());
}

typNippou NippouSales::figures(const QDate& from, const QDate& to, const NippouOptions& options,
                               const NippouSettings& settings) const {
    typNippou r;
    r.Hiduke = from;
    r.Bunrui = m_skeleton;
    auto& K = r.Kingaku;
    auto& N = r.Ninzuu;
    QVector<typNippouBunrui>& rows = r.Bunrui;
    int salesSeen = 0, salesWithServices = 0, salesWithProducts = 0, salesWithDiscount = 0;

    for (const Sale& sale : m_sales) {
        if (sale.day < from || sale.day > to) continue;

        // ---- the money and the visitor ----
        // The lines of one class summed, as one row per sale and class.
        struct ClassSum {
            int did;
            double kin = 0, tax = 0, g = 0, gt = 0, s = 0, st = 0;
        };
        QVector<ClassSum> classes;
        for (const Line& line : sale.lines) {
            if (classes.isEmpty() || classes.back().did != line.did) classes.push_back({line.did});
            ClassSum& c = classes.back();
            c.kin += line.kin;
            c.tax += line.tax;
            c.g += line.gNebiki;
            c.gt += line.gTax;
            c.s += line.sNebiki;
            c.st += line.sTax;
        }
        if (classes.isEmpty()) continue;
        if (classes.front().did == 2) {  // a sale of products only
            K[5] += classes.front().kin;
            N[5] += 1;
        }
        if (sale.card != 0) {
            K[10] += sale.card;
            N[10] += 1;
        }
        K[9] += sale.total - sale.card;
        N[8] += 1;
        int slot = 18;
        if (!sale.free) {
            if (sale.earlier == 0)
                slot = 12;
            else if (settings.sairai != 0 && sale.earlier <= settings.sairai)
                slot = 14;
            else
                slot = 16;
        }
        K[slot] += sale.total;
        N[slot] += 1;
        if (slot != 18 && sale.designated) {
            K[slot + 1] += sale.total;
            N[slot + 1] += 1;
        }
        bool countedG = false, countedS = false;
        for (const ClassSum& c : classes) {
            if (c.kin != 0) {
                if (c.did == 1) {
                    K[1] += c.kin;
                    N[1] += 1;
                    if (c.tax != 0 || c.gt != 0) {
                        K[3] += c.tax + c.gt;
                        N[3] += 1;
                    }
                } else if (c.did == 2) {
                    K[4] += c.kin;
                    N[4] += 1;
                    if (c.tax != 0 || c.st != 0) {
                        K[7] += c.tax + c.st;
                        N[7] += 1;
                    }
                } else {
                    K[3] += c.gt;
                    K[7] += c.st;
                }
            }
            if (c.g != 0) {
                K[2] += c.g;
                if (!countedG) N[2] += 1;
                countedG = true;
            }
            if (c.s != 0) {
                K[6] += c.s;
                if (!countedS) N[6] += 1;
                countedS = true;
            }
        }

        // ---- the by-item analysis ----
        ++salesSeen;
        bool flagG = false, flagS = false, flagDiscount = false;
        int previousDid = -1;
        for (const Line& line : sale.lines) {
            if (!options.byLines) {
                if (line.did != previousDid) {
                    if (line.did == 1) ++salesWithServices;
                    if (line.did == 2) ++salesWithProducts;
                }
                if (!flagDiscount && (line.gNebiki != 0 || line.sNebiki != 0)) {
                    flagDiscount = true;
                    ++salesWithDiscount;
                }
            }
            previousDid = line.did;
            if (line.did >= 3) {
                if (line.gNebiki != 0)
                    if (typNippouBunrui* row = rowOf(rows, 4, 0)) {
                        row->Kingaku += line.gNebiki + (options.withTax ? line.gTax : 0);
                        if (options.byLines)
                            row->Ninzuu += line.gLines;
                        else if (!flagG) {
                            flagG = true;
                            row->Ninzuu += 1;
                        }
                    }
                if (line.sNebiki != 0)
                    if (typNippouBunrui* row = rowOf(rows, 5, 0)) {
                        row->Kingaku += line.sNebiki + (options.withTax ? line.sTax : 0);
                        if (options.byLines)
                            row->Ninzuu += line.sLines;
                        else if (!flagS) {
                            flagS = true;
                            row->Ninzuu += 1;
                        }
                    }
            }
            typNippouBunrui* row = rowOf(rows, line.did, line.tid);
            if (!row) continue;
            const double tax = options.withTax ? line.tax : 0;
            if (line.did == 1)
                row->Kingaku += line.kin + tax + line.gNebiki + (options.withTax ? line.gTax : 0);
            else if (line.did == 2)
                row->Kingaku += line.kin + tax + line.sNebiki + (options.withTax ? line.sTax : 0);
            else if (line.did >= 3 && line.did <= 5)
                row->Kingaku += -(line.kin + tax);
            row->Ninzuu += options.byLines ? line.lines : 1;
        }
    }

    // ---- totals ----
    K[8] = K[1] + K[2] + K[3] + K[4] + K[6] + K[7];
    K[11] = K[10] + K[9];
    N[11] = N[8];
    for (int s : {12, 14, 16, 18}) {
        K[19] += K[s];
        N[19] += N[s];
    }
    for (int s : {13, 15, 17}) {
        K[20] += K[s];
        N[20] += N[s];
    }

    // ---- averages: per visitor, per staff member, per technician ----
    const double visitors = N[8];
    const auto perHead = [&](int at, double divisor) {
        const double a[3][3] = {{K[1] + K[2], K[3], K[1] + K[2] + K[3]},
                                {K[4] + K[6], K[7], K[4] + K[6] + K[7]},
                                {K[1] + K[2] + K[4] + K[6], K[3] + K[7], K[8]}};
        for (int i = 0; i < 3; ++i) {
            r.Nuki[at + i] = average(a[i][0], divisor, 0);
            r.Tax[at + i] = average(a[i][1], divisor, 0);
            r.Komi[at + i] = average(a[i][2], divisor, 0);
        }
    };
    r.Nuki[1] = visitors;
    perHead(2, visitors);
    r.Nuki[5] = settings.staff;
    perHead(6, settings.staff);
    r.Nuki[9] = r.Tax[9] = r.Komi[9] = average(visitors, settings.staff, 1);
    r.Nuki[10] = settings.gizyutusya;
    perHead(11, settings.gizyutusya);
    r.Nuki[14] = r.Tax[14] = r.Komi[14] = average(visitors, settings.gizyutusya, 1);

    // ---- subtotals of the by-item analysis ----
    double block = 0, grand = 0, blockCount = 0, grandCount = 0;
    for (qsizetype i = 1; i + 1 < rows.size(); ++i) {
        typNippouBunrui& row = rows[i];
        if (row.Syubetu != 1) {
            block += row.Kingaku;
            grand += row.Kingaku;
            blockCount += row.Ninzuu;
            grandCount += row.Ninzuu;
            continue;
        }
        if (row.DID == 9) {
            row.Kingaku = grand;
            row.Ninzuu = options.byLines ? grandCount : salesSeen;
        } else {
            row.Kingaku = block;
            if (options.byLines)
                row.Ninzuu = blockCount;
            else if (row.DID == 1)
                row.Ninzuu = salesWithServices;
            else if (row.DID == 2)
                row.Ninzuu = salesWithProducts;
        }
        block = 0;
        blockCount = 0;
    }
    typNippouBunrui& last = rows.back();
    last.Kingaku = block;
    last.Ninzuu = options.byLines ? blockCount : salesWithDiscount;
    return r;
}

NippouRun runNippou(Connection& db, int shop, const QDate& from, const QDate& to,
                    const QDate& periodStart, const NippouOptions& options,
                    const NippouSettings& settings) {
    const NippouSales sales(db, shop, std::min(from, periodStart), to, settings.sairai);
    NippouRun run;
    if (options.perDay) {
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            run.days.push_back(sales.figures(d, d, options, settings));
            run.months.push_back(sales.figures(periodStart, d, options, settings));
        }
    } else {
        run.days.push_back(sales.figures(from, to, options, settings));
        run.months.push_back(sales.figures(periodStart, to, options, settings));
    }
    return run;
}
