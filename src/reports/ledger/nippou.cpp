#include "reports/ledger/nippou.h"

#include "common/decimalround.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/readinparts.h"
#include "data/recordset.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <optional>
#include <span>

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

// The first row of the class and middle class, 0 none.
int rowOf(const QVector<typNippouBunrui>& rows, int did, int tid) {
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (rows[i].DID == did && rows[i].TID == tid) return int(i);
    return 0;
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

// The member of a settled sale of the range as read, before its customer is looked up.
struct SaleMember {
    qint64 number = 0;  // Uriage_User when stored as a whole number (`whole`)
    QVariant other;     // Uriage_User when stored otherwise; Null for a Null member
    bool whole = false;
    bool hasDay = false;
    int customer = -1;  // its place among the customers looked up; -1 none (a Null member)
};

// A member number of the range's sales as looked up: whether the customer's row names a
// main staff member, and for those whose does, the settled visits before the range.
struct NippouCustomer {
    QVariant user;      // Uriage_User as stored
    int fromStart = 0;  // settled sales read from the range's start on, or without a day
    bool free = true;   // no customer row, or no main staff member in it
    int before = 0;
};

// A piece of the range, read by whichever worker takes it next: the sales of its dates
// with their lines.
struct NippouPart {
    QString start, end;  // its bounds: from the date `start` up to `end`
    std::vector<Sale> sales;
    std::vector<SaleMember> members;  // the sales' members, sale by sale
    std::vector<Line> lines;          // the sales' lines, each sale's a run of them
    qsizetype expected = 0;           // its share of the range's sales, settled or not
};

// A run of the customers in the order of the member numbers, looked up by whichever
// worker takes it next: the index pages of one run lie near one another.
struct NippouShare {
    qsizetype firstCustomer = 0, endCustomer = 0;
};

// The day of a date as SQLite's date() reads it, for the form the program writes ("YYYY-MM-DD",
// with " HH:MM:SS" or without) in its years; 0 for any other text, which SQLite then reads.
qint64 plainDay(QByteArrayView t) {
    if (t.size() != 10 && t.size() != 19) return 0;
    const auto number = [&](qsizetype at, qsizetype n, int& v) {
        v = 0;
        for (qsizetype i = at; i < at + n; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            v = v * 10 + (t[i] - '0');
        }
        return true;
    };
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    if (!number(0, 4, y) || t[4] != '-' || !number(5, 2, m) || t[7] != '-' || !number(8, 2, d))
        return 0;
    if (t.size() == 19 &&
        (t[10] != ' ' || !number(11, 2, hh) || t[13] != ':' || !number(14, 2, mm) || t[16] != ':' ||
         !number(17, 2, ss) || hh > 23 || mm > 59 || ss > 59))
        return 0;
    const QDate day(y, m, d);
    return y >= 1900 && y < 2200 && day.isValid() ? day.toJulianDay() : 0;
}

// The settled sales of the shop in the part's days. Lineless sales are read too: they
// count as earlier visits. The customer rows are looked up afterwards, once per customer.
void readSales(Connection& db, int shop, const QVector<typNippouBunrui>& skeleton,
               NippouPart& part) {
    const QString sales = QStringLiteral(
        "SELECT Uriage_ID, Uriage_Date, "
        " COALESCE(Uriage_Goukei1, 0) + COALESCE(Uriage_Tax1, 0), COALESCE(Uriage_Card, 0), "
        " COALESCE(Uriage_Simei, 0), Uriage_User "
        "FROM TblUriage INDEXED BY TblUriage_Date "
        "WHERE Uriage_TenpoCD = ?1 AND Uriage_Date >= ?2 AND Uriage_Date < ?3 "
        " AND Uriage_Rezi IS NOT NULL");
    const Params range{shop, part.start, part.end};
    part.sales.clear();
    part.sales.reserve(size_t(part.expected));
    part.members.clear();
    part.members.reserve(size_t(part.expected));
    part.lines.clear();
    part.lines.reserve(size_t(part.expected) * 4);
    Statement s(db.handle(), sales);
    s.bind(range);
    // A date of another form read by SQLite itself: date() costs more than the rest of the row.
    std::optional<Statement> dayOf;
    const auto dayOfDate = [&](QByteArrayView text) -> qint64 {
        if (const qint64 day = plainDay(text)) return day;
        if (!dayOf)
            dayOf.emplace(db.handle(),
                          QStringLiteral("SELECT CAST(julianday(date(?)) + 0.5 AS INTEGER)"));
        dayOf->bind({QString::fromUtf8(text.data(), text.size())});
        return dayOf->step() && !dayOf->isNull(0) ? dayOf->integer(0) : 0;
    };
    while (s.step()) {
        Sale sale;
        SaleMember r;
        sale.id = s.integer(0);
        const qint64 day = s.isNull(1) ? 0 : dayOfDate(s.bytes(1));
        r.hasDay = day != 0;
        if (r.hasDay) sale.day = QDate::fromJulianDay(day);
        sale.total = s.real(2);
        sale.card = s.real(3);
        sale.designated = s.real(4) == 1;
        if (!s.isNull(5)) {
            QVariant user = s.value(5);
            r.whole = user.typeId() == QMetaType::LongLong;
            if (r.whole)
                r.number = user.toLongLong();
            else
                r.other = std::move(user);
        }
        part.sales.push_back(sale);
        part.members.push_back(std::move(r));
    }
    // The lines come sale by sale, in the order the sales came (the same walk of the same
    // index); each sale's are summed here by class and middle class, in the order a GROUP
    // BY of the two would give (a missing class before any other).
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
    qsizetype next = 0;             // where the next sale's lines are looked for
    QHash<qint64, qsizetype> byId;  // only should the lines ever come in another order
    // The row of the by-item analysis of each class and middle class, found once each.
    QHash<std::pair<int, int>, int> rowAt;
    const auto rowIndex = [&](int did, int tid) {
        const auto found = rowAt.constFind({did, tid});
        if (found != rowAt.cend()) return *found;
        const int at = rowOf(skeleton, did, tid);
        rowAt.insert({did, tid}, at);
        return at;
    };
    const qsizetype count = qsizetype(part.sales.size());
    const auto saleOf = [&](qint64 id) -> Sale* {
        for (qsizetype i = next; i < count; ++i)
            if (part.sales[size_t(i)].id == id) {
                next = i + 1;
                return &part.sales[size_t(i)];
            }
        if (byId.isEmpty())
            for (qsizetype i = 0; i < count; ++i) byId.insert(part.sales[size_t(i)].id, i);
        const auto found = byId.constFind(id);
        return found == byId.cend() ? nullptr : &part.sales[size_t(*found)];
    };
    const auto flush = [&] {
        std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
            if (a.didNull != b.didNull) return a.didNull;
            if (a.did != b.did) return a.did < b.did;
            if (a.tidNull != b.tidNull) return a.tidNull;
            return a.tid < b.tid;
        });
        if (Sale* sale = saleOf(current)) {
            // A sale met again keeps its earlier lines first, now at the end with the new.
            const qsizetype at = qsizetype(part.lines.size());
            for (qsizetype i = 0; i < sale->lineCount; ++i) {
                const Line earlier = part.lines[size_t(sale->firstLine + i)];
                part.lines.push_back(earlier);
            }
            for (const Group& g : groups) {
                part.lines.push_back(g.line);
                part.lines.back().row = rowIndex(g.line.did, g.line.tid);
            }
            sale->firstLine = at;
            sale->lineCount = int(qsizetype(part.lines.size()) - at);
        }
        groups.clear();
    };
    Statement l(db.handle(), lines);
    l.bind(range);
    while (l.step()) {
        const qint64 id = l.integer(0);
        if (first || id != current) {
            if (!groups.isEmpty()) flush();
            current = id;
            first = false;
        }
        const bool didNull = l.isNull(1), tidNull = l.isNull(2);
        const double did = l.real(1), tid = l.real(2);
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
        line.kin += l.real(3);
        line.tax += l.real(4);
        line.gNebiki += l.real(5);
        line.gTax += l.real(6);
        line.sNebiki += l.real(7);
        line.sTax += l.real(8);
        line.lines += 1;
        line.gLines += int(l.integer(9));  // a comparison: 0 or 1
        line.sLines += int(l.integer(10));
    }
    if (!groups.isEmpty()) flush();
}

// The members of the shop's settled sales after `to` and of those without a day, no more
// than `limit` of them: false when there are more.
bool readLater(Connection& db, int shop, const QDate& to, qint64 limit, QVector<QVariant>& users) {
    Statement s(db.handle(),
                QStringLiteral("SELECT Uriage_User FROM TblUriage INDEXED BY TblUriage_Date "
                               "WHERE Uriage_Date >= ?2 AND Uriage_TenpoCD = ?1 AND "
                               "Uriage_Rezi IS NOT NULL UNION ALL SELECT Uriage_User FROM "
                               "TblUriage INDEXED BY TblUriage_Date WHERE Uriage_Date IS NULL "
                               "AND Uriage_TenpoCD = ?1 AND Uriage_Rezi IS NOT NULL"));
    s.bind({shop, endOf(to)});
    users.clear();
    while (s.step()) {
        if (users.size() >= limit) return false;
        users.push_back(s.value(0));
    }
    return true;
}

// Looks up the part's share of the customers: whether each has a main staff member (the
// customer's row, from the index that holds it), and for each who has, the settled visits
// before the range. With `fromTotals` these are the customer's settled visits as
// TblUserRaiten keeps them less those from the range's start on (or without a day), all of
// them read by now; else, or for a customer without figures there, they are counted over
// the customer's sales, no more than `cap` of them (-1 all): a short cap stops the walk
// early, a long one costs more per visit than it saves, and all are counted.
void lookUp(Connection& db, int shop, const QDate& from, bool fromTotals, int cap,
            std::vector<NippouCustomer>& customers, NippouShare& part) {
    if (part.firstCustomer == part.endCustomer) return;
    Statement staff(db.handle(), QStringLiteral("SELECT User_Tantou FROM TblUser INDEXED BY "
                                                "TblUser_Tantou WHERE User_TenpoCD = ? AND "
                                                "User_ID = ?"));
    std::optional<Statement> totals, count;
    const bool capped = cap >= 0 && cap <= 16;
    const QVariant start = startOf(from);
    // A whole member number is bound again alone; the shop stays bound.
    const auto bindUser = [&](Statement& s, const NippouCustomer& c, bool& bound) {
        if (bound && c.user.typeId() == QMetaType::LongLong) {
            s.bindAt(2, c.user.toLongLong());
        } else {
            s.bind({shop, c.user});
            bound = true;
        }
    };
    bool staffBound = false, totalsBound = false;
    for (qsizetype i = part.firstCustomer; i < part.endCustomer; ++i) {
        NippouCustomer& c = customers[size_t(i)];
        bindUser(staff, c, staffBound);
        c.free = !staff.step() || staff.real(0) == 0;
        if (c.free) continue;
        qint64 before = -1;
        if (fromTotals) {
            if (!totals)
                totals.emplace(db.handle(),
                               QStringLiteral("SELECT URaiten_Suu FROM TblUserRaiten INDEXED BY "
                                              "TblUserRaiten_Suu WHERE URaiten_TenpoCD = ? AND "
                                              "URaiten_User = ?"));
            bindUser(*totals, c, totalsBound);
            if (totals->step() && !totals->isNull(0)) before = totals->integer(0) - c.fromStart;
        }
        if (before < 0) {
            if (!count)
                count.emplace(
                    db.handle(),
                    capped ? QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM TblUriage "
                                            "WHERE Uriage_TenpoCD = ? AND Uriage_User = ? AND "
                                            "Uriage_Rezi IS NOT NULL AND Uriage_Date < ? LIMIT ?)")
                           : QStringLiteral("SELECT COUNT(*) FROM TblUriage WHERE "
                                            "Uriage_TenpoCD = ? AND Uriage_User = ? AND "
                                            "Uriage_Rezi IS NOT NULL AND Uriage_Date < ?"));
            count->bind(capped ? Params{shop, c.user, start, cap} : Params{shop, c.user, start});
            before = count->step() ? count->integer(0) : 0;
        }
        c.before = int(before);
    }
}

std::atomic<int> g_salesPerHelper{4000};
std::atomic<bool> g_fromTotals{true};

// The sales of the shop from..to, settled or not, in the order of the date index (a walk
// of the index alone): how many, and some of their dates spread evenly over them, where
// the range may be cut into pieces of about as many sales each.
struct RangeDates {
    qint64 count = 0;
    std::vector<std::pair<qint64, QByteArray>> marks;  // (place among the sales, its date)
};
RangeDates salesIn(Connection& db, int shop, const QDate& from, const QDate& to) {
    constexpr size_t kMarks = 64;
    RangeDates dates;
    Statement s(db.handle(),
                QStringLiteral("SELECT Uriage_Date FROM TblUriage INDEXED BY TblUriage_Date "
                               "WHERE Uriage_Date >= ? AND Uriage_Date < ? AND "
                               "Uriage_TenpoCD = ?"));
    s.bind({startOf(from), endOf(to), shop});
    qint64 stride = 1;
    while (s.step()) {
        if (dates.count % stride == 0) {
            if (dates.marks.size() == 2 * kMarks) {  // every other kept, twice as far apart
                for (size_t i = 1; i < kMarks; ++i) dates.marks[i] = std::move(dates.marks[2 * i]);
                dates.marks.resize(kMarks);
                stride *= 2;
            }
            if (dates.count % stride == 0)
                dates.marks.emplace_back(dates.count, s.bytes(0).toByteArray());
        }
        ++dates.count;
    }
    return dates;
}

// The bounds of `pieces` pieces of the range with about as many sales each: the range's
// own bounds at both ends, and between them dates of its sales. Any bounds in order
// share the range out exactly, each sale to the piece its date falls in; a date that
// could read as other than a date text is passed over (the pieces are then fewer).
QStringList piecesOf(const RangeDates& dates, const QDate& from, const QDate& to, qint64 pieces) {
    const QByteArray start = startOf(from).toLatin1(), end = endOf(to).toLatin1();
    const auto dateText = [](const QByteArray& t) {
        if (t.size() < 5 || t[4] != '-') return false;
        for (int i = 0; i < 4; ++i)
            if (t[i] < '0' || t[i] > '9') return false;
        return true;
    };
    QStringList bounds{QString::fromLatin1(start)};
    QByteArray last = start;
    size_t m = 0;
    for (qint64 p = 1; p < pieces; ++p) {
        const qint64 place = dates.count * p / pieces;
        while (m < dates.marks.size() && dates.marks[m].first < place) ++m;
        if (m == dates.marks.size()) break;
        const QByteArray& cut = dates.marks[m].second;
        if (!dateText(cut) || cut <= last || cut >= end) continue;
        bounds << QString::fromUtf8(cut);
        last = cut;
    }
    bounds << QString::fromLatin1(end);
    return bounds;
}

// How many workers a read of `days` days gets, this thread's and the helpers': one helper
// per 4000 sales of the range (a helper costs its connection and a wait between the
// read's rounds, which only a read of some thousands of sales repays), one worker per core
// and per day at most, eight at most; no helper inside a write (a helper sees only what is
// committed) or for a single day.
size_t workersFor(Connection& db, qint64 days, qint64 sales) {
    if (db.inTransaction() || days < 2) return 1;
    return std::min(size_t(days), readersFor(sales, g_salesPerHelper.load(), 8));
}

// One read transaction over this thread's statements (the helpers' are each one too): one
// lock of the file for all of them instead of one per statement (a customer's count is a
// statement of its own), which the workers' connections would otherwise queue for; and one
// snapshot. Not inside a write.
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

// A member number stored as other than a whole number, as the customers group them.
QString userKey(const QVariant& user) {
    return QString::number(user.typeId()) + QLatin1Char(':') + user.toString();
}

}  // namespace

int setNippouSalesPerHelper(int sales) { return g_salesPerHelper.exchange(sales); }

bool setNippouCountsFromTotals(bool on) { return g_fromTotals.exchange(on); }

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
    const RangeDates dates = salesIn(db, shop, from, to);
    const qint64 salesOfRange = dates.count;
    const size_t workers = workersFor(db, days, salesOfRange);
    const ReadTogether together(db);
    m_skeleton = skeletonOf(db);
    // The range is read in pieces of about as many sales by the workers, each on its own
    // connection
    // (this thread's on `db`), each taking the next piece not yet taken, so that a worker
    // the machine runs slower reads fewer; then the customers are shared out and each
    // worker looks up its own. The earlier visits inside the range are counted here from
    // what was read.
    const QStringList bounds = piecesOf(dates, from, to, workers == 1 ? 1 : 3 * qint64(workers));
    // Plain vectors: the workers reach their own elements at once, which a QVector's
    // detach check on every access would race on.
    std::vector<NippouPart> parts(static_cast<size_t>(bounds.size() - 1));
    for (size_t p = 0; p < parts.size(); ++p) {
        NippouPart& part = parts[p];
        part.start = bounds[qsizetype(p)];
        part.end = bounds[qsizetype(p) + 1];
        part.expected = qsizetype(salesOfRange / qint64(parts.size()));
    }
    // The customers are looked up in runs taken the same way, by whichever worker is free.
    std::vector<NippouShare> shares(workers == 1 ? 1 : 4 * workers);

    // The settled sales after the range and those without a day, whose members are
    // counted from the customers' figures: read when they are few beside the range (a
    // customer's own count costs a seek and a walk of the customer's sales).
    QVector<QVariant> later;
    bool fromTotals = false;
    const auto readLaterSales = [&] {
        fromTotals = g_fromTotals.load() &&
                     readLater(db, shop, to, 8 * std::max<qint64>(salesOfRange, 250), later);
    };

    // The customers, each once: whole member numbers in their order (the order of the
    // indexes looked up), then any other.
    std::vector<NippouCustomer> customers;
    std::vector<qint64> numbers;
    QHash<QString, int> otherAt;
    const auto customerOfNumber = [&](qint64 n) -> int {
        const auto found = std::lower_bound(numbers.begin(), numbers.end(), n);
        return found != numbers.end() && *found == n ? int(found - numbers.begin()) : -1;
    };
    const auto customerOf = [&](const QVariant& user) -> int {
        if (user.isNull()) return -1;
        if (user.typeId() == QMetaType::LongLong) return customerOfNumber(user.toLongLong());
        return otherAt.value(userKey(user), -1);
    };
    const auto shareOut = [&] {
        QVector<QVariant> others;
        size_t read = 0;
        for (const NippouPart& part : parts) read += part.sales.size();
        numbers.reserve(read);
        for (const NippouPart& part : parts)
            for (const SaleMember& r : part.members) {
                if (r.whole)
                    numbers.push_back(r.number);
                else if (!r.other.isNull())
                    others.push_back(r.other);
            }
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        customers.resize(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i) customers[i].user = QVariant(numbers[i]);
        for (const QVariant& user : others) {
            const QString key = userKey(user);
            if (otherAt.contains(key)) continue;
            otherAt.insert(key, int(customers.size()));
            customers.push_back({user});
        }
        for (NippouPart& part : parts)
            for (SaleMember& r : part.members) {
                r.customer = r.whole ? customerOfNumber(r.number) : customerOf(r.other);
                if (r.customer >= 0) ++customers[size_t(r.customer)].fromStart;
            }
        for (const QVariant& user : later)
            if (const int c = customerOf(user); c >= 0) ++customers[size_t(c)].fromStart;
        const qsizetype n = qsizetype(customers.size()), runs = qsizetype(shares.size());
        for (qsizetype k = 0; k < runs; ++k) {
            shares[size_t(k)].firstCustomer = n * k / runs;
            shares[size_t(k)].endCustomer = n * (k + 1) / runs;
        }
    };
    // The sales of each customer by day, for the earlier visits inside the range, and the
    // sales with lines by number: sorted while the customers are looked up, for neither
    // order depends on what the look-ups find (a customer is free or not as a whole).
    struct Visit {
        int customer;
        qint64 day;
        Sale* sale;
    };
    std::vector<Visit> visits;
    struct Place {
        qint64 id;
        const Sale* sale;
    };
    std::vector<Place> places;
    const auto sortSales = [&] {
        size_t read = 0;
        for (const NippouPart& part : parts) read += part.sales.size();
        visits.reserve(read);
        places.reserve(read);
        for (size_t p = 0; p < parts.size(); ++p)
            for (size_t i = 0; i < parts[p].sales.size(); ++i) {
                Sale& sale = parts[p].sales[i];
                const SaleMember& r = parts[p].members[i];
                sale.piece = int(p);
                if (r.customer >= 0 && r.hasDay)
                    visits.push_back({r.customer, sale.day.toJulianDay(), &sale});
                if (sale.lineCount > 0) places.push_back({sale.id, &sale});
            }
        std::sort(visits.begin(), visits.end(), [](const Visit& a, const Visit& b) {
            return a.customer != b.customer ? a.customer < b.customer : a.day < b.day;
        });
        std::sort(places.begin(), places.end(),
                  [](const Place& a, const Place& b) { return a.id < b.id; });
    };

    {
        // A part of the range or a run whose read failed in a helper is read again here;
        // the helper takes no more. A helper walks its parts' pages once each: a small page
        // cache serves it as well, and spares it fresh memory page by page.
        PartReaders team(
            db, workers,
            {.onHelperFailure = PartReaders::OnHelperFailure::ReadHere,
             .opened =
                 [](Connection& c) { c.execScript(QStringLiteral("PRAGMA cache_size = 64")); },
             .oneTransaction = true});
        team.run(
            parts.size(),
            [&](Connection& c, size_t p, size_t) { readSales(c, shop, m_skeleton, parts[p]); },
            readLaterSales);
        shareOut();  // while the helpers wait
        team.run(
            shares.size(),
            [&](Connection& c, size_t k, size_t) {
                lookUp(c, shop, from, fromTotals, cap, customers, shares[k]);
            },
            sortSales);  // while the helpers look the first runs up
    }

    // The earlier visits inside the range: a customer's settled sales of earlier days, by
    // the customer's sales sorted by day.
    for (NippouPart& part : parts)
        for (size_t i = 0; i < part.sales.size(); ++i) {
            const int c = part.members[i].customer;
            part.sales[i].free = c < 0 || customers[size_t(c)].free;
        }
    for (size_t i = 0, first = 0, firstOfDay = 0; i < visits.size(); ++i) {
        if (visits[i].customer != visits[first].customer) first = firstOfDay = i;
        if (visits[i].day != visits[firstOfDay].day) firstOfDay = i;
        if (!visits[i].sale->free)
            visits[i].sale->earlier =
                customers[size_t(visits[i].customer)].before + int(firstOfDay - first);
    }

    // Sales without lines served as earlier visits only. The others are taken in the order
    // of their numbers; they and their lines stay where they were read.
    m_sales.reserve(places.size());
    for (const Place& p : places) m_sales.push_back(p.sale);
    m_pieces.resize(parts.size());
    m_lines.resize(parts.size());
    for (size_t p = 0; p < parts.size(); ++p) {
        m_pieces[p] = std::move(parts[p].sales);
        m_lines[p] = std::move(parts[p].lines);
    }
    for (int k = 0; k < 2; ++k) m_discountRow[k] = rowOf(m_skeleton, 4 + k, 0);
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

    // The lines of one class summed, as one row per sale and class.
    struct ClassSum {
        int did;
        double kin = 0, tax = 0, g = 0, gt = 0, s = 0, st = 0;
    };
    std::vector<ClassSum> classes;
    for (const Sale* each : m_sales) {
        const Sale& sale = *each;
        if (sale.day < from || sale.day > to) continue;
        const auto saleLines = std::span(m_lines[size_t(sale.piece)])
                                   .subspan(size_t(sale.firstLine), size_t(sale.lineCount));

        // ---- the money and the visitor ----
        classes.clear();
        for (const Line& line : saleLines) {
            if (classes.empty() || classes.back().did != line.did) classes.push_back({line.did});
            ClassSum& c = classes.back();
            c.kin += line.kin;
            c.tax += line.tax;
            c.g += line.gNebiki;
            c.gt += line.gTax;
            c.s += line.sNebiki;
            c.st += line.sTax;
        }
        if (classes.empty()) continue;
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
        for (const Line& line : saleLines) {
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
                    if (typNippouBunrui* row =
                            m_discountRow[0] ? &rows[m_discountRow[0]] : nullptr) {
                        row->Kingaku += line.gNebiki + (options.withTax ? line.gTax : 0);
                        if (options.byLines)
                            row->Ninzuu += line.gLines;
                        else if (!flagG) {
                            flagG = true;
                            row->Ninzuu += 1;
                        }
                    }
                if (line.sNebiki != 0)
                    if (typNippouBunrui* row =
                            m_discountRow[1] ? &rows[m_discountRow[1]] : nullptr) {
                        row->Kingaku += line.sNebiki + (options.withTax ? line.sTax : 0);
                        if (options.byLines)
                            row->Ninzuu += line.sLines;
                        else if (!flagS) {
                            flagS = true;
                            row->Ninzuu += 1;
                        }
                    }
            }
            if (line.row == 0) continue;
            typNippouBunrui* row = &rows[line.row];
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
    NippouRun run;
    run.sales = std::make_shared<const NippouSales>(db, shop, std::min(from, periodStart), to,
                                                    settings.sairai);
    const NippouSales& sales = *run.sales;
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
