#include "search/searchrun.h"

#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "search/conditionparse.h"
#include "search/passreads.h"
#include "search/resultbuild.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kEarliest = QStringLiteral("1910-12-31 00:00:00");
const QString kLatest = QStringLiteral("2099-12-31 23:59:59");

QString dayStart(const QDate& d) { return d.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"); }
QString dayEnd(const QDate& d) { return d.toString(Qt::ISODate) + QStringLiteral(" 23:59:59"); }

// A settled sale: its register staff is set.
const QString kSettled = QStringLiteral("Uriage_Rezi IS NOT NULL");

QString op(Compare c, bool inclusive = false) {
    switch (c) {
    case Compare::AtLeast: return QStringLiteral(">=");
    case Compare::AtMost: return QStringLiteral("<=");
    case Compare::After: return inclusive ? QStringLiteral(">=") : QStringLiteral(">");
    case Compare::Before: return inclusive ? QStringLiteral("<=") : QStringLiteral("<");
    case Compare::Equal: break;
    }
    return QStringLiteral("=");
}

bool zeroSatisfies(Compare c, double n) {
    switch (c) {
    case Compare::AtLeast: return 0 >= n;
    case Compare::AtMost: return 0 <= n;
    default: return n == 0;
    }
}

QVariant whole(double v) { return QVariant::fromValue(qint64(std::floor(v))); }

// A text every character of which is beyond ASCII: compared with any text, NOCASE (which
// folds ASCII letters only) and the stored order agree at the first byte that differs.
bool beyondAscii(const QString& t) {
    return !t.isEmpty() &&
           std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() >= 0x80; });
}

// The text just past every text that begins with t (its last character one higher, which
// UTF-8 keeps in order); null where that character would not be one.
QString pastBeginning(const QString& t) {
    if (t.isEmpty()) return {};
    const char16_t last = t.back().unicode();
    if (QChar::isSurrogate(last) || last == 0xD7FF || last == 0xFFFF) return {};
    return t.chopped(1) + QChar(char16_t(last + 1));
}

// A reading's upper bound padded with "ﾝ" to twenty characters.
QString paddedUpper(const QString& hi) {
    return hi.size() >= 20 ? hi : hi + QString(20 - hi.size(), QChar(0xFF9D));
}

ItemWay g_itemWay = ItemWay::Measured;

// Whether the columns a customer kind reads are held by an index of (User_TenpoCD, User_ID,
// ...): TblUser_Kinds (sex, birthday, area, occupation, how found) or TblUser_Tantou.
constexpr bool kIndexed = true;

// Where a pass's base set comes from: its member column and "FROM ..." with its parameters,
// and a statement that counts it.
struct BaseSet {
    QString member, from;
    Params params;
    QString count;
    QString insert() const {
        return QStringLiteral("INSERT INTO WrkUserSurch SELECT %1, 10000 ").arg(member) + from;
    }
};

class PassRunner {
public:
    PassRunner(Connection& db, const PassInput& in, int shop, int cycle, qint64 baseCount,
               bool callerHadTransaction, const BaseSet& base, bool baseWritten)
        : m_db(db), m_in(in), m_shop(shop), m_cycle(cycle), m_baseCount(baseCount),
          m_callerHadTransaction(callerHadTransaction), m_window(searchWindow(in.panel, in.today)),
          m_base(base), m_baseWritten(baseWritten) {}

    // The base set as statements read it, group 10000 of WrkUserSurch: written when the
    // first one needs it.
    void writeBase() {
        if (m_baseWritten) return;
        m_baseWritten = true;
        m_db.exec(m_base.insert(), m_base.params);
    }

    void line(const ParsedLine& p);
    void panelAlone();
    const QSet<int>& used() const { return m_used; }
    // One group, its rows members of the base set each once: they are the pass's result.
    std::optional<int> soleGroupOfBaseMembers() const {
        if (m_used.size() != 1 || !m_baseOnce.value(*m_used.begin())) return std::nullopt;
        return *m_used.begin();
    }
    // A group's members held in memory (in member order, each once), not in WrkUserSurch:
    // null for a group written there.
    const std::vector<qint64>* held(int group) const {
        const auto it = m_held.find(group);
        return it == m_held.end() ? nullptr : &it->second;
    }
    // The held groups' members into WrkUserSurch, for the count of every group.
    void writeHeld();
    // Whether any group's rows went into WrkUserSurch beside the base set.
    bool wroteRows() const { return m_wroteRows; }

private:
    bool visited() const { return m_in.panel.raiten == 1; }
    bool notVisited() const { return m_in.panel.raiten == 2; }
    // In a narrowing pass only the base set can match, so a kind looks no further than it:
    // " AND <column> IN (the base set)", nothing in a first pass.
    QString inBase(const char* column) {
        if (!m_in.narrowing) return {};
        writeBase();
        return QStringLiteral(" AND %1 IN (SELECT WUserSurch_UserID FROM WrkUserSurch WHERE "
                              "WUserSurch_Group = 10000)")
            .arg(QLatin1String(column));
    }
    // How the rows a statement writes into a group stand to the base set: BaseOnce when
    // each is a member of it, once (a narrowing pass's kinds over one row per member).
    enum class Rows { Any, BaseOnce };
    Rows baseOnceIfNarrowing() const { return m_in.narrowing ? Rows::BaseOnce : Rows::Any; }
    void run(int group, const QString& sql, const Params& params = {}, Rows rows = Rows::Any) {
        m_db.exec(sql, params);
        m_wroteRows = true;
        wrote(group, rows);
    }
    void wrote(int group, Rows rows) {
        // A second statement into a group may repeat members.
        m_baseOnce[group] = !m_used.contains(group) && rows == Rows::BaseOnce;
        m_used.insert(group);
    }
    // The customers of the shop whose record meets `cond`, under the panel: with 有 a
    // settled sale of the shop in the window, with 無 the latest one in it.
    // scansShop: no index narrows `cond` down (it is read for every customer of the shop);
    // indexed: an index of (User_TenpoCD, User_ID, ...) holds every column `cond` reads.
    void standard(int group, const QString& cond, const Params& condParams, bool scansShop = true,
                  bool indexed = false);
    // The panel's term of a customer `u` (" AND ..."), its values put into params.
    QString customerPanel(Params& params) const;
    // A first pass's readings between `from` and `past` (both beyond ASCII) that meet `cond`,
    // read by the kana index in parts of that range shared out between readers and held for the
    // group. False (nothing read) when the range is not worth cutting or a member number is
    // not a whole number.
    bool readingsInParts(int group, const QString& from, const QString& past, const QString& cond,
                         const Params& condParams);
    // Lines of sales: the items bought, the staff who served.
    void items(const ParsedLine& p, int did);
    // Many lines: the sales that can count read once, each one's key looked up among the
    // lines' in memory, instead of a look-up in the sales for every line.
    void itemsThroughSales(int group, const SaleSet& lines);
    // The rest of an item's lines from (shop, sale) on, by the item index, in parts of their
    // sale numbers shared out between readers, when the first `count` lines, from
    // (firstShop, firstSale), tell that the rest is long enough. False (nothing read) when it
    // is not, or when the index holds keys that are not whole numbers.
    bool restOfItemShared(const QString& cond, const Params& condParams, qint64 firstShop,
                          qint64 firstSale, qint64 shop, qint64 sale, SaleSet& lines, qint64& count,
                          bool& kept);
    // A narrowing pass's base members that have a sale in `lines` (with 無 their latest such
    // sale in the window), in member order, each member's sales read by its own seeks and
    // the members shared out between readers. False (nothing found) when the base set is
    // too small to share or holds a member number that is not a whole number.
    bool baseSalesShared(const SaleSet& lines, std::vector<qint64>& found);
    // A statement over one row per member, `select` ("SELECT lumisalo_members(?, <member>)
    // FROM ...", as addMembers reads it), read in ranges shared out
    // between readers, " AND <column> >= ? AND <column> < ?" put between `select` and `tail`:
    // ranges of the rowids of the table `rowidsOf` (its rows read in their order), or without it (a
    // narrowing pass only) of the base members' numbers; in a narrowing pass the rows of others are
    // left out. The members are held for the group. False (nothing read) when the read is too short
    // to share, the base set too thin for it, or a member number is not a whole number.
    bool sharedByMember(int group, const QString& column, const char* rowidsOf,
                        const QString& select, const Params& selectParams, const QString& tail,
                        const Params& tailParams, Rows rows);
    // Member numbers beyond this are left to SQL (a range's width must not overflow).
    static constexpr qint64 kWidest = qint64(1) << 40;
    // The base set in member order, each once; null when a member number is not a whole
    // number. Read once a pass.
    const std::vector<qint64>* baseMembers();
    void hold(int group, std::vector<qint64> members, Rows rows) {
        std::vector<qint64>& h = m_held[group];
        h.insert(h.end(), members.begin(), members.end());
        std::sort(h.begin(), h.end());
        h.erase(std::unique(h.begin(), h.end()), h.end());
        wrote(group, rows);
    }
    // "INSERT INTO WrkUserSurch SELECT s.Uriage_User, ? FROM" the base set's sales `s` of
    // every shop and their lines `m`: a narrowing pass's way to the lines of few customers.
    QString baseSalesLines();
    // A query over the lines of sales `s` run under the panel and grouped by `groupBy`: with
    // 有 only the window's sales count, with 無 a member's latest one must lie in it.
    void lineSales(int group, QString sql, Params params, const QString& groupBy);

    Connection& m_db;
    const PassInput& m_in;
    int m_shop, m_cycle;
    qint64 m_baseCount;
    bool m_callerHadTransaction;
    SearchWindow m_window;
    QSet<int> m_used;
    QHash<int, bool> m_baseOnce;
    std::map<int, std::vector<qint64>> m_held;
    std::optional<std::vector<qint64>> m_baseMembers;
    bool m_baseRead = false;
    bool m_wroteRows = false;
    const BaseSet& m_base;
    bool m_baseWritten;
};

// Members into a one-column work table (or, with a group, into WrkUserSurch), some hundreds a
// statement.
void insertMembers(Connection& db, const std::vector<qint64>& members,
                   std::optional<int> group = std::nullopt) {
    constexpr size_t kRows = 256;
    const QString one = group ? QStringLiteral("(?, ?)") : QStringLiteral("(?)");
    const QString head = group ? QStringLiteral("INSERT INTO WrkUserSurch VALUES ")
                               : QStringLiteral("INSERT INTO WrkUserCount VALUES ");
    const size_t perRow = group ? 2 : 1;
    std::optional<Statement> full;
    for (size_t at = 0; at < members.size(); at += kRows) {
        const size_t n = std::min(kRows, members.size() - at);
        if (n == kRows) {
            // Each number bound as it is, without a list of values made for it.
            if (!full) full.emplace(db.handle(), head + QStringList(qsizetype(n), one).join(u','));
            for (size_t i = 0; i < n; ++i) {
                full->bindAt(int(i * perRow + 1), members[at + i]);
                if (group) full->bindAt(int(i * perRow + 2), *group);
            }
            full->step();
            continue;
        }
        Params params;
        params.reserve(qsizetype(n * perRow));
        for (size_t i = at; i < at + n; ++i) {
            params << members[i];
            if (group) params << *group;
        }
        db.exec(head + QStringList(qsizetype(n), one).join(u','), params);
    }
}

void PassRunner::writeHeld() {
    for (const auto& [group, members] : m_held) {
        insertMembers(m_db, members, group);
        m_wroteRows = m_wroteRows || !members.empty();
    }
}

const std::vector<qint64>* PassRunner::baseMembers() {
    if (!m_baseRead) {
        m_baseRead = true;
        std::vector<qint64> base;
        // Where the base set is written from (the work tables' member columns are integer
        // alike, so the values are those written).
        if (addMembers(m_db,
                       QStringLiteral("SELECT lumisalo_members(?, %1) ").arg(m_base.member) +
                           m_base.from,
                       m_base.params, base)) {
            std::sort(base.begin(), base.end());
            base.erase(std::unique(base.begin(), base.end()), base.end());
            m_baseMembers = std::move(base);
        }
    }
    return m_baseMembers ? &*m_baseMembers : nullptr;
}

bool PassRunner::sharedByMember(int group, const QString& column, const char* rowidsOf,
                                const QString& select, const Params& selectParams,
                                const QString& tail, const Params& tailParams, Rows rows) {
    // The ranges, each with the base members (in a narrowing pass) it keeps. Half open: a
    // number between two whole ones is in a range too, and then refused.
    struct Range {
        qint64 from, end;
        size_t a = 0, b = 0;
    };
    std::vector<Range> ranges;
    const std::vector<qint64>* base = nullptr;
    if (m_in.narrowing) {
        base = baseMembers();
        if (!base || base->empty()) return false;
    }
    qint64 first = 0, width = 0;
    if (rowidsOf) {
        const Recordset ends =
            m_db.query(QStringLiteral("SELECT MIN(rowid), MAX(rowid) FROM %1").arg(rowidsOf));
        if (ends.value(0, 0).isNull()) return false;
        first = ends.value(0, 0).toLongLong();
        width = ends.value(0, 1).toLongLong() - first + 1;
    } else {
        if (!base || base->front() < -kWidest || base->back() > kWidest) return false;
        first = base->front();
        width = base->back() - first + 1;
    }
    // The ranges are read whole: in a narrowing pass worth it only where the base set is dense
    // enough (a member's seek costs some sixteen rows read in order).
    if (width < 1 || width > kWidest || (base && width > 16 * qint64(base->size()))) return false;
    const size_t readers = passReaders(width, m_callerHadTransaction);
    if (readers <= 1) return false;
    if (rowidsOf) {
        const qint64 parts = std::min<qint64>(width, qint64(readers) * 4);
        for (qint64 i = 0; i < parts; ++i)
            ranges.push_back({first + width * i / parts, first + width * (i + 1) / parts, 0,
                              base ? base->size() : 0});
    } else {
        // Ranges of the base members, as many in each.
        const size_t parts = std::min(base->size(), readers * 4);
        for (size_t i = 0; i < parts; ++i) {
            const size_t a = base->size() * i / parts, b = base->size() * (i + 1) / parts;
            ranges.push_back({(*base)[a], b < base->size() ? (*base)[b] : base->back() + 1, a, b});
        }
    }
    std::vector<std::vector<qint64>> found(ranges.size());
    std::vector<char> odd(ranges.size(), 0);
    const QString sql = select + QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(column) + tail;
    readPassParts(m_db, ranges.size(), readers, [&](Connection& db, size_t i, size_t) {
        Params params = selectParams;
        params << ranges[i].from << ranges[i].end;
        params += tailParams;
        std::vector<qint64>& part = found[i];
        if (!addMembers(db, sql, params, part)) odd[i] = 1;
        if (!base) return;
        const qint64* keepFrom = base->data() + ranges[i].a;
        const qint64* keepEnd = base->data() + ranges[i].b;
        part.erase(std::remove_if(part.begin(), part.end(),
                                  [&](qint64 member) {
                                      return !std::binary_search(keepFrom, keepEnd, member);
                                  }),
                   part.end());
    });
    if (std::find(odd.begin(), odd.end(), 1) != odd.end()) return false;
    std::vector<qint64> members;
    for (const std::vector<qint64>& f : found) members.insert(members.end(), f.begin(), f.end());
    hold(group, std::move(members), rows);
    return true;
}

QString PassRunner::customerPanel(Params& params) const {
    if (visited()) {
        params << m_window.from << m_window.to;
        return QStringLiteral(
            " AND EXISTS (SELECT 1 FROM TblUriage s WHERE s.Uriage_TenpoCD = u.User_TenpoCD AND "
            "s.Uriage_User = u.User_ID AND s.Uriage_Rezi IS NOT NULL AND s.Uriage_Date BETWEEN ? "
            "AND ?)");
    }
    if (notVisited()) {
        params << m_window.from << m_window.to;
        return QStringLiteral(
            " AND (SELECT f.URaiten_Last FROM TblUserRaiten f WHERE f.URaiten_User = u.User_ID AND "
            "f.URaiten_TenpoCD = u.User_TenpoCD) BETWEEN ? AND ?");
    }
    return {};
}

bool PassRunner::readingsInParts(int group, const QString& from, const QString& past,
                                 const QString& cond, const Params& condParams) {
    // Cut points between the bounds: single characters after the first one's, up to the last
    // bound's first; beyond ASCII and below the surrogates or above them alike, each is above
    // `from` and below `past` in the stored order, which NOCASE keeps for them.
    const char16_t a = from.front().unicode(), b = past.front().unicode();
    const size_t readers = passReaders(m_baseCount, m_callerHadTransaction);
    if (readers <= 1 || b <= a || (a < 0xE000 && b >= 0xD800)) return false;
    const char16_t last = past.size() > 1 ? b : char16_t(b - 1);
    std::vector<QString> points{from};
    const int cuts = std::min<int>(int(readers) * 4 - 1, last - a);
    for (int i = 1; i <= cuts; ++i) {
        const auto c = char16_t(a + (last - a) * i / cuts);
        if (QChar(c) != points.back()) points.push_back(QString(QChar(c)));
    }
    points.push_back(past);
    if (points.size() < 3) return false;
    Params panelParams;
    const QString sql =
        QStringLiteral("SELECT lumisalo_members(?, u.User_ID) FROM TblUser u WHERE u.User_TenpoCD "
                       "= ? AND u.User_ID <> 0 AND (u.User_Kana COLLATE NOCASE >= ? AND "
                       "u.User_Kana COLLATE NOCASE < ? AND (%1))")
            .arg(cond) +
        customerPanel(panelParams);
    std::vector<std::vector<qint64>> found(points.size() - 1);
    std::vector<char> odd(found.size(), 0);
    readPassParts(m_db, found.size(), readers, [&](Connection& db, size_t i, size_t) {
        Params params{m_shop, points[i], points[i + 1]};
        params += condParams;
        params += panelParams;
        if (!addMembers(db, sql, params, found[i])) odd[i] = 1;
    });
    if (std::find(odd.begin(), odd.end(), 1) != odd.end()) return false;
    std::vector<qint64> members;
    for (const std::vector<qint64>& f : found) members.insert(members.end(), f.begin(), f.end());
    hold(group, std::move(members), Rows::BaseOnce);
    return true;
}

void PassRunner::standard(int group, const QString& cond, const Params& condParams, bool scansShop,
                          bool indexed) {
    const QString where =
        QStringLiteral(" WHERE u.User_TenpoCD = ? AND u.User_ID <> 0 AND (%1)").arg(cond);
    Params whereParams{m_shop};
    whereParams += condParams;
    Params panelParams;
    const QString panel = customerPanel(panelParams);
    // A narrowing pass's members in ranges of their numbers, which SQLite reads from the
    // index that holds what the condition reads: a few pages for every customer's many.
    if (scansShop && indexed && m_in.narrowing &&
        sharedByMember(group, QStringLiteral("u.User_ID"), nullptr,
                       QStringLiteral("SELECT lumisalo_members(?, u.User_ID) FROM TblUser u") +
                           where,
                       whereParams, panel, panelParams, Rows::BaseOnce))
        return;
    // The shop's customers by their key: the base set, or in a narrowing pass within it.
    // A selective condition goes by its index instead.
    if (scansShop &&
        sharedByMember(group, QStringLiteral("u.rowid"), "TblUser",
                       QStringLiteral("SELECT lumisalo_members(?, u.User_ID) FROM TblUser u NOT "
                                      "INDEXED") +
                           where,
                       whereParams, panel, panelParams, Rows::BaseOnce))
        return;
    if (!m_in.narrowing) {
        // A first pass's customers held in memory, not written to the work table and ordered
        // again there.
        std::vector<qint64> members;
        Params params = whereParams;
        params += panelParams;
        if (addMembers(m_db,
                       QStringLiteral("SELECT lumisalo_members(?, u.User_ID) FROM TblUser u") +
                           where + panel,
                       params, members)) {
            hold(group, std::move(members), Rows::BaseOnce);
            return;
        }
    }
    Params params{group};
    params += whereParams;
    params += panelParams;
    run(group,
        QStringLiteral("INSERT INTO WrkUserSurch SELECT u.User_ID, ? FROM TblUser u") + where +
            inBase("u.User_ID") + panel,
        params, Rows::BaseOnce);
}

QString PassRunner::baseSalesLines() {
    writeBase();
    return QStringLiteral(
        "INSERT INTO WrkUserSurch SELECT s.Uriage_User, ? FROM (SELECT DISTINCT WUserSurch_UserID "
        "AS id FROM WrkUserSurch WHERE WUserSurch_Group = 10000) b CROSS JOIN TblUserRaiten f ON "
        "f.URaiten_User = b.id CROSS JOIN TblUriage s ON s.Uriage_TenpoCD = f.URaiten_TenpoCD AND "
        "s.Uriage_User = f.URaiten_User CROSS JOIN TblUriageMeisai m ON m.UMeisai_TenpoCD = "
        "s.Uriage_TenpoCD AND m.UMeisai_ID = s.Uriage_ID");
}

void PassRunner::items(const ParsedLine& p, int did) {
    QString cond = QStringLiteral("m.UMeisai_DID = ? AND m.UMeisai_TID = ?");
    Params condParams{did, p.tid};
    if (p.sid != 0) {
        cond += QStringLiteral(" AND m.UMeisai_SID = ?");
        condParams << p.sid;
    }
    Params params{p.group};
    params += condParams;
    const QString groupBy =
        QStringLiteral("s.Uriage_User, m.UMeisai_DID, m.UMeisai_TID, m.UMeisai_SID");
    ItemWay way = g_itemWay;
    // A few customers: their own sales, when they are far fewer than the item's lines (a
    // sale's look-up among the lines costs some sixteen lines read in order).
    qint64 enoughLines = std::numeric_limits<qint64>::max();
    if (way == ItemWay::Measured && m_in.narrowing && m_baseCount <= 4096) {
        writeBase();
        enoughLines =
            16 * m_db.scalar(QStringLiteral("SELECT ifnull(SUM(f.URaiten_Uriage), 0) FROM (SELECT "
                                            "DISTINCT WUserSurch_UserID AS id FROM WrkUserSurch "
                                            "WHERE WUserSurch_Group = 10000) b CROSS JOIN "
                                            "TblUserRaiten f ON f.URaiten_User = b.id"))
                     .toLongLong();
    }
    if (way != ItemWay::ThroughLines && way != ItemWay::EachBaseSale) {
        // The item's lines by their sales' keys, from the item index alone.
        SaleSet lines;
        qint64 count = 0;
        bool kept = true;
        Statement st(m_db.handle(), QStringLiteral("SELECT m.UMeisai_TenpoCD, m.UMeisai_ID FROM "
                                                   "TblUriageMeisai m WHERE ") +
                                        cond);
        st.bind(condParams);
        // A long read of one item goes on in parts shared out between readers, once its
        // first lines tell that it is long (a class's items the index cannot seek by sale).
        const bool mayShare = p.sid != 0 && enoughLines == std::numeric_limits<qint64>::max();
        const qint64 sample = passSampleRows();
        qint64 firstShop = 0, firstSale = 0;
        while (kept && count <= enoughLines && st.step()) {
            kept = lines.add(st.integer(0), st.integer(1));
            ++count;
            if (count == 1) {
                firstShop = st.integer(0);
                firstSale = st.integer(1);
            }
            if (mayShare && kept && count == sample &&
                restOfItemShared(cond, condParams, firstShop, firstSale, st.integer(0),
                                 st.integer(1), lines, count, kept))
                break;
        }
        // A class with 無 counts each of its items on its own (a member's latest sale of
        // each): that grouping stays with SQL.
        if (count > enoughLines)
            way = ItemWay::EachBaseSale;
        else if (kept && !(p.sid == 0 && notVisited()) &&
                 (way == ItemWay::ThroughSales || count >= m_baseCount)) {
            itemsThroughSales(p.group, lines);
            return;
        }
    }
    if (way == ItemWay::EachBaseSale && m_in.narrowing) {
        // Each sale's lines of the item by the item index, or for a whole class (whose items
        // that index cannot seek past) by the sale's own lines.
        QString itemIs = cond;
        if (p.sid == 0) itemIs.replace(QStringLiteral("m."), QStringLiteral("+m."));
        lineSales(p.group,
                  baseSalesLines() + QStringLiteral(" WHERE s.Uriage_User <> 0 AND ") + itemIs,
                  params, groupBy);
        return;
    }
    // Few lines: each one's sale looked up by its key.
    lineSales(p.group,
              QStringLiteral("INSERT INTO WrkUserSurch SELECT s.Uriage_User, ? FROM "
                             "TblUriageMeisai m JOIN TblUriage s ON s.Uriage_ID = m.UMeisai_ID "
                             "AND s.Uriage_TenpoCD = m.UMeisai_TenpoCD WHERE s.Uriage_User <> 0 "
                             "AND ") +
                  cond + inBase("s.Uriage_User"),
              params, groupBy);
}

bool PassRunner::restOfItemShared(const QString& cond, const Params& condParams, qint64 firstShop,
                                  qint64 firstSale, qint64 atShop, qint64 sale, SaleSet& lines,
                                  qint64& count, bool& kept) {
    // The shops of the rest with the first and last sale of each, by seeks of the index; its
    // keys between two whole numbers of a shop are numbers, read by the same bounds.
    struct Span {
        qint64 shop, from, to;
    };
    std::vector<Span> spans;
    const QString item = QStringLiteral("SELECT m.UMeisai_TenpoCD, m.UMeisai_ID, "
                                        "typeof(m.UMeisai_TenpoCD) = 'integer' AND "
                                        "typeof(m.UMeisai_ID) = 'integer' FROM TblUriageMeisai m "
                                        "WHERE ") +
                         cond;
    Statement last(m_db.handle(), item + QStringLiteral(" AND m.UMeisai_TenpoCD = ? ORDER BY "
                                                        "m.UMeisai_ID DESC LIMIT 1"));
    Statement next(m_db.handle(), item + QStringLiteral(" AND m.UMeisai_TenpoCD > ? ORDER BY "
                                                        "m.UMeisai_TenpoCD, m.UMeisai_ID LIMIT 1"));
    constexpr size_t kMostShops = 64;
    qint64 shop = atShop;
    for (qint64 from = sale;;) {
        Params at = condParams;
        at << shop;
        last.reset();
        last.bind(at);
        if (!last.step() || last.integer(2) == 0) return false;
        // Sale numbers a set cannot keep are left to the per-line way, read alone.
        if (from < 1 || last.integer(1) > (qint64(1) << 26)) return false;
        spans.push_back({shop, from, last.integer(1)});
        next.reset();
        next.bind(at);
        if (!next.step()) break;
        if (next.integer(2) == 0 || spans.size() >= kMostShops) return false;
        shop = next.integer(0);
        from = next.integer(1);
    }
    qint64 width = 0;
    for (const Span& sp : spans) width += sp.to - sp.from + 1;
    // As many lines a sale number ahead as the first ones had.
    const double perSale = atShop == firstShop && sale > firstSale
                               ? double(count) / double(sale - firstSale + 1)
                               : 1.0;
    const size_t readers = passReaders(qint64(perSale * double(width)), m_callerHadTransaction);
    if (readers <= 1) return false;
    // Four parts a reader, so that a reader through early takes more; a part's `to` is past
    // its last sale number (half open, so that nothing between two whole numbers is missed).
    const qint64 partWidth = std::max<qint64>(1, width / qint64(readers * 4));
    std::vector<Span> parts;
    for (const Span& sp : spans)
        for (qint64 a = sp.from; a <= sp.to; a += partWidth)
            parts.push_back({sp.shop, a, std::min(sp.to + 1, a + partWidth)});  // to <= 2^26
    std::vector<SaleSet> found(readers);
    std::vector<qint64> counts(readers, 0);
    std::vector<char> keptBy(readers, 1);
    const QString partSql =
        QStringLiteral("SELECT lumisalo_line_sales(?, m.UMeisai_TenpoCD, m.UMeisai_ID) FROM "
                       "TblUriageMeisai m WHERE ") +
        cond +
        QStringLiteral(" AND m.UMeisai_TenpoCD = ? AND m.UMeisai_ID >= ? AND m.UMeisai_ID < ?");
    readPassParts(m_db, parts.size(), readers, [&](Connection& db, size_t i, size_t r) {
        Params params = condParams;
        params << parts[i].shop << parts[i].from << parts[i].to;
        const LineSalesRead read = addLineSales(db, partSql, params, found[r]);
        counts[r] += read.rows;
        keptBy[r] = keptBy[r] && read.kept;
    });
    // The sale the first lines ended in is read again: a set takes it once.
    for (size_t r = 0; r < readers; ++r) {
        lines.merge(found[r]);
        count += counts[r];
        kept = kept && keptBy[r];
    }
    return true;
}

// The members a .. b - 1 as a JSON list.
QString memberList(const std::vector<qint64>& members, size_t a, size_t b) {
    QByteArray list = "[";
    for (size_t k = a; k < b; ++k) {
        if (k > a) list += ',';
        list += QByteArray::number(members[k]);
    }
    list += ']';
    return QString::fromLatin1(list);
}

bool PassRunner::baseSalesShared(const SaleSet& lines, std::vector<qint64>& found) {
    // The members go in as a JSON list.
    if (sqlite3_compileoption_used("OMIT_JSON")) return false;
    const std::vector<qint64>* members = baseMembers();
    if (!members) return false;
    const std::vector<qint64>& base = *members;
    // Some sixteen sales a member, read in SQLite's own loop: a helper repays itself from
    // some ten thousand members.
    const size_t readers = passReaders(4 * qint64(base.size()), m_callerHadTransaction);
    if (readers <= 1) return false;
    const size_t parts = std::min(base.size(), readers * 4);
    std::vector<std::vector<qint64>> partFound(parts);
    if (!notVisited()) {
        // A member's sales up to the first of the item: most members who bought it are found
        // at one of their first sales, and the rest of their years are never read.
        QString sql = QStringLiteral(
            "SELECT lumisalo_members(?, b.value) FROM json_each(?) b WHERE EXISTS (SELECT 1 FROM "
            "TblUserRaiten f CROSS JOIN TblUriage s ON s.Uriage_TenpoCD = f.URaiten_TenpoCD AND "
            "s.Uriage_User = f.URaiten_User WHERE f.URaiten_User = b.value AND s.Uriage_User <> 0");
        if (visited()) sql += QStringLiteral(" AND s.Uriage_Date BETWEEN ? AND ?");
        sql += QStringLiteral(" AND lumisalo_in_sales(?, s.Uriage_TenpoCD, s.Uriage_ID))");
        std::vector<char> odd(parts, 0);
        readPassParts(m_db, parts, readers, [&](Connection& db, size_t i, size_t) {
            Params params{memberList(base, base.size() * i / parts, base.size() * (i + 1) / parts)};
            if (visited()) params << m_window.from << m_window.to;
            if (!addMembersBySales(db, sql, params, lines, partFound[i])) odd[i] = 1;
        });
        if (std::find(odd.begin(), odd.end(), 1) != odd.end()) return false;
        for (const std::vector<qint64>& f : partFound)
            found.insert(found.end(), f.begin(), f.end());
        return true;
    }
    // Each part's members as a list SQLite walks in its order, their sales beside them.
    QString sql = QStringLiteral(
        "SELECT lumisalo_rows(?, b.value, s.Uriage_TenpoCD, s.Uriage_ID, s.Uriage_Date) FROM "
        "json_each(?) b CROSS JOIN TblUserRaiten f ON f.URaiten_User = b.value CROSS JOIN "
        "TblUriage s ON s.Uriage_TenpoCD = f.URaiten_TenpoCD AND s.Uriage_User = "
        "f.URaiten_User WHERE s.Uriage_User <> 0");
    if (visited()) sql += QStringLiteral(" AND s.Uriage_Date BETWEEN ? AND ?");
    const QByteArray from = m_window.from.toUtf8(), to = m_window.to.toUtf8();
    readPassParts(m_db, parts, readers, [&](Connection& db, size_t i, size_t) {
        Params params{memberList(base, base.size() * i / parts, base.size() * (i + 1) / parts)};
        if (visited()) params << m_window.from << m_window.to;
        // As the lines grouped by member: with 無 a member's latest sale of the item must lie
        // in the window (MAX passes over a missing day). A member's sales come together.
        std::vector<qint64>& members = partFound[i];
        std::vector<QByteArray> latest;
        readRows(db, sql, params, [&](const AggregateRow& sale) {
            if (!lines.has(sale.integer(1), sale.integer(2))) return;
            const qint64 member = sale.integer(0);
            if (!notVisited()) {
                if (members.empty() || members.back() != member) members.push_back(member);
                return;
            }
            if (sale.isNull(3)) return;
            const QByteArrayView day = sale.bytes(3);
            if (members.empty() || members.back() != member) {
                members.push_back(member);
                latest.push_back(day.toByteArray());
            } else if (QByteArrayView(latest.back()) < day) {
                latest.back() = day.toByteArray();
            }
        });
        if (notVisited()) {
            size_t kept = 0;
            for (size_t k = 0; k < members.size(); ++k)
                if (latest[k] >= from && latest[k] <= to) members[kept++] = members[k];
            members.resize(kept);
        }
    });
    for (const std::vector<qint64>& f : partFound) found.insert(found.end(), f.begin(), f.end());
    return true;
}

void PassRunner::itemsThroughSales(int group, const SaleSet& lines) {
    // The sales that can count, in one pass over the sale index: a narrowing pass's base
    // set's own (of every shop), or every member's.
    QString sql =
        m_in.narrowing
            ? QStringLiteral(
                  "SELECT s.Uriage_TenpoCD, s.Uriage_ID, s.Uriage_User, s.Uriage_Date FROM "
                  "(SELECT DISTINCT WUserSurch_UserID AS id FROM WrkUserSurch WHERE "
                  "WUserSurch_Group = 10000) b CROSS JOIN TblUserRaiten f ON f.URaiten_User = "
                  "b.id CROSS JOIN TblUriage s ON s.Uriage_TenpoCD = f.URaiten_TenpoCD AND "
                  "s.Uriage_User = f.URaiten_User WHERE s.Uriage_User <> 0")
            : QStringLiteral("SELECT s.Uriage_TenpoCD, s.Uriage_ID, s.Uriage_User, s.Uriage_Date "
                             "FROM TblUriage s WHERE s.Uriage_User <> 0");
    Params params;
    if (visited()) {
        sql += QStringLiteral(" AND s.Uriage_Date BETWEEN ? AND ?");
        params << m_window.from << m_window.to;
    }
    // As the lines grouped by member: with 無 a member's latest sale of the item must lie in
    // the window (MAX passes over a missing day).
    std::vector<qint64> found;
    std::map<qint64, QByteArray> latest;
    if (!m_in.narrowing || !baseSalesShared(lines, found)) {
        if (m_in.narrowing) writeBase();
        Statement st(m_db.handle(), sql);
        st.bind(params);
        while (st.step()) {
            if (!lines.has(st.integer(0), st.integer(1))) continue;
            if (!notVisited()) {
                // A member's sales come together (both reads go by member).
                if (found.empty() || found.back() != st.integer(2)) found.push_back(st.integer(2));
                continue;
            }
            if (st.isNull(3)) continue;
            const QByteArrayView day = st.bytes(3);
            QByteArray& last = latest[st.integer(2)];
            if (last.isNull() || QByteArrayView(last) < day) last = day.toByteArray();
        }
    }
    if (notVisited()) {
        const QByteArray from = m_window.from.toUtf8(), to = m_window.to.toUtf8();
        for (const auto& [user, last] : latest)
            if (last >= from && last <= to) found.push_back(user);
    }
    hold(group, std::move(found), baseOnceIfNarrowing());
}

void PassRunner::lineSales(int group, QString sql, Params params, const QString& groupBy) {
    if (visited()) {
        sql += QStringLiteral(" AND s.Uriage_Date BETWEEN ? AND ?");
        params << m_window.from << m_window.to;
    }
    sql += QStringLiteral(" GROUP BY ") + groupBy;
    if (notVisited()) {
        sql += QStringLiteral(" HAVING MAX(s.Uriage_Date) BETWEEN ? AND ?");
        params << m_window.from << m_window.to;
    }
    run(group, sql, params);
}

void PassRunner::line(const ParsedLine& p) {
    const int g = p.group;
    const QVariant lo = p.low ? whole(*p.low) : QVariant(),
                   hi = p.high ? whole(*p.high) : QVariant();
    switch (p.kind) {
    case 0: {  // 会員: its own panel form
        const bool one = lo == hi;
        const QString cond = one ? QStringLiteral("%1 = ?") : QStringLiteral("%1 BETWEEN ? AND ?");
        Params values = one ? Params{lo} : Params{lo, hi};
        if (!visited() && !notVisited()) {
            standard(g, cond.arg(QStringLiteral("u.User_ID")), values, false);
            return;
        }
        Params params{g, m_shop};
        params += values;
        params << m_window.from << m_window.to;
        if (visited()) {
            run(g,
                QStringLiteral("INSERT INTO WrkUserSurch SELECT Uriage_User, ? FROM TblUriage "
                               "WHERE Uriage_TenpoCD = ? AND %1 AND Uriage_User <> 0 AND ")
                        .arg(kSettled) +
                    cond.arg(QStringLiteral("Uriage_User")) + inBase("Uriage_User") +
                    QStringLiteral(" AND Uriage_Date BETWEEN ? AND ? GROUP BY Uriage_User"),
                params, baseOnceIfNarrowing());
            return;
        }
        // The latest settled sale of the shop in the window.
        run(g,
            QStringLiteral("INSERT INTO WrkUserSurch SELECT URaiten_User, ? FROM TblUserRaiten "
                           "WHERE URaiten_TenpoCD = ? AND URaiten_User <> 0 AND ") +
                cond.arg(QStringLiteral("URaiten_User")) + inBase("URaiten_User") +
                QStringLiteral(" AND URaiten_Last BETWEEN ? AND ?"),
            params, baseOnceIfNarrowing());
        return;
    }
    case 1: {  // ふり
        // The kana index orders readings without regard to ASCII case, which for bounds beyond
        // ASCII is the stored order: a range for it to seek goes beside the conditions that
        // decide, and the first pass reads the index instead of every customer.
        QStringList seek;
        Params seekParams;
        QString seekLow, seekPast;
        const auto seekFrom = [&](const QString& t) {
            if (!beyondAscii(t)) return;
            seek << QStringLiteral("u.User_Kana COLLATE NOCASE >= ?");
            seekParams << t;
            seekLow = t;
        };
        const auto seekBelowBeginning = [&](const QString& t) {
            const QString past = pastBeginning(t);
            if (!beyondAscii(t) || past.isNull()) return;
            seek << QStringLiteral("u.User_Kana COLLATE NOCASE < ?");
            seekParams << past;
            seekPast = past;
        };
        const auto withSeek = [&](const QString& cond, const Params& params) {
            if (seek.isEmpty()) return standard(g, cond, params);
            // A long first pass's range read in parts of it, one after another.
            if (!m_in.narrowing && !seekLow.isEmpty() && !seekPast.isEmpty() &&
                readingsInParts(g, seekLow, seekPast, cond, params))
                return;
            Params all = seekParams;
            all += params;
            standard(g, seek.join(QStringLiteral(" AND ")) + QStringLiteral(" AND (%1)").arg(cond),
                     all, m_in.narrowing);
        };
        if (p.prefix) {
            seekFrom(p.textLow);
            seekBelowBeginning(p.textLow);
            withSeek(QStringLiteral("substr(u.User_Kana, 1, length(?)) = ?"),
                     {p.textLow, p.textLow});
            return;
        }
        QStringList conds;
        Params params;
        if (!p.textLow.isEmpty()) {
            conds << QStringLiteral("u.User_Kana >= ?");
            params << p.textLow;
            seekFrom(p.textLow);
        }
        if (!p.textHigh.isEmpty()) {
            seekBelowBeginning(p.textHigh);
            // Readings with a voiced mark after the bound sort above its "ﾝ" padding:
            // the bound as a beginning takes them in.
            conds << QStringLiteral("(u.User_Kana <= ? OR substr(u.User_Kana, 1, length(?)) = ?)");
            params << paddedUpper(p.textHigh) << p.textHigh << p.textHigh;
        }
        if (conds.isEmpty()) return;
        withSeek(conds.join(QStringLiteral(" AND ")), params);
        return;
    }
    case 2: {  // 電話: the digits anywhere in the chosen columns
        QStringList conds;
        Params params;
        for (const auto& [on, col] :
             {std::pair{p.tel1, "u.User_Tel"}, std::pair{p.tel2, "u.User_Tel2"},
              std::pair{p.keitai, "u.User_Keitai"}})
            if (on) {
                conds << QStringLiteral("instr(ifnull(%1, ''), ?) > 0").arg(QLatin1String(col));
                params << p.text;
            }
        if (conds.isEmpty()) return;
        standard(g, conds.join(QStringLiteral(" OR ")), params);
        return;
    }
    case 3: standard(g, QStringLiteral("u.User_Area = ?"), {lo}, true, kIndexed); return;
    case 4: standard(g, QStringLiteral("u.User_Sex = ?"), {p.sex}, true, kIndexed); return;
    case 5: items(p, 1); return;
    case 6: items(p, 2); return;
    case 7: standard(g, QStringLiteral("u.User_Job = ?"), {lo}, true, kIndexed); return;
    case 8: standard(g, QStringLiteral("u.User_Tantou = ?"), {lo}, true, kIndexed); return;
    case 9: items(p, 3); return;
    case 10: {  // ﾒｰ: the text matches as typed, never as a pattern
        const QString has = QStringLiteral(
            "u.User_SendAddress IS NOT NULL AND instr(u.User_SendAddress, '@') > 0 AND "
            "instr(u.User_SendAddress, '.') > 0");
        if (p.mail == 1 && p.text.isEmpty()) standard(g, has, {});
        if (p.mail == 1 && !p.text.isEmpty())
            standard(g, has + QStringLiteral(" AND instr(lower(u.User_SendAddress), lower(?)) > 0"),
                     {p.text});
        if (p.mail == 2) standard(g, QStringLiteral("u.User_SendAddress IS NULL"), {});
        if (p.mail == 3)
            standard(g,
                     QStringLiteral("u.User_SendAddress IS NOT NULL AND (instr(u.User_SendAddress, "
                                    "'@') = 0 OR instr(u.User_SendAddress, '.') = 0)"),
                     {});
        return;
    }
    case 11: {  // 誕生
        if (p.withYear) {
            standard(g, QStringLiteral("u.User_Birth BETWEEN ? AND ?"), {p.textLow, p.textHigh},
                     true, kIndexed);
        } else if (p.textLow <= p.textHigh) {
            standard(g, QStringLiteral("substr(u.User_Birth, -5) BETWEEN ? AND ?"),
                     {p.textLow, p.textHigh}, true, kIndexed);
        } else {
            // Over the year's end.
            standard(g,
                     QStringLiteral("substr(u.User_Birth, -5) BETWEEN ? AND '12/31' OR "
                                    "substr(u.User_Birth, -5) BETWEEN '01/00' AND ?"),
                     {p.textLow, p.textHigh}, true, kIndexed);
        }
        return;
    }
    case 12: {  // 年代: a customer without a known birth year has no age
        const QString age = QStringLiteral(
            "(? - CAST(substr(u.User_Birth, 1, 4) AS INTEGER) - (CAST(substr(u.User_Birth, 6, 2) "
            "|| substr(u.User_Birth, 9, 2) AS INTEGER) > ?))");
        const QString known = QStringLiteral(
            "length(u.User_Birth) = 10 AND substr(u.User_Birth, 1, 4) GLOB '[0-9][0-9][0-9][0-9]' "
            "AND substr(u.User_Birth, 1, 4) <> '0000' AND ");
        const int mmdd = m_in.today.month() * 100 + m_in.today.day();
        standard(g, known + age + QStringLiteral(" BETWEEN ? AND ?"),
                 {m_in.today.year(), mmdd, lo, hi}, true, kIndexed);
        return;
    }
    case 13: {  // 来店
        if (visited()) {
            run(g,
                QStringLiteral("INSERT INTO WrkUserSurch SELECT Uriage_User, ? FROM TblUriage "
                               "WHERE Uriage_TenpoCD = ? AND %1 AND Uriage_User <> 0%2 AND "
                               "Uriage_Date BETWEEN ? AND ? GROUP BY Uriage_User HAVING COUNT(*) "
                               "%3 ?")
                    .arg(kSettled, inBase("Uriage_User"), op(p.compare)),
                {g, m_shop, m_window.from, m_window.to, lo}, baseOnceIfNarrowing());
        } else if (!m_in.narrowing ||
                   !sharedByMember(
                       g, QStringLiteral("URaiten_User"), nullptr,
                       QStringLiteral("SELECT lumisalo_members(?, URaiten_User) FROM TblUserRaiten "
                                      "WHERE URaiten_TenpoCD = ? "
                                      "AND URaiten_User <> 0 AND URaiten_Suu > 0 AND URaiten_Suu "
                                      "%1 ?")
                           .arg(op(p.compare)),
                       {m_shop, lo}, {}, {}, Rows::BaseOnce)) {
            // Customers with settled sales of the shop, by their count.
            run(g,
                QStringLiteral("INSERT INTO WrkUserSurch SELECT URaiten_User, ? FROM TblUserRaiten "
                               "WHERE URaiten_TenpoCD = ? AND URaiten_User <> 0%1 AND "
                               "URaiten_Suu > 0 AND URaiten_Suu %2 ?")
                    .arg(inBase("URaiten_User"), op(p.compare)),
                {g, m_shop, lo}, baseOnceIfNarrowing());
        }
        // Customers who never came have 0 visits, wherever 0 meets the line.
        if (!visited() && zeroSatisfies(p.compare, *p.low))
            run(g,
                QStringLiteral(
                    "INSERT INTO WrkUserSurch SELECT u.User_ID, ? FROM TblUser u WHERE u.User_ID "
                    "<> 0%1 AND NOT EXISTS (SELECT 1 FROM TblUriage s WHERE s.Uriage_TenpoCD = "
                    "u.User_TenpoCD AND s.Uriage_User = u.User_ID)")
                    .arg(inBase("u.User_ID")),
                {g});
        return;
    }
    case 14: {  // 初回
        m_db.exec(QStringLiteral("DELETE FROM WrkUserFirst"));
        QString first =
            QStringLiteral("INSERT INTO WrkUserFirst SELECT Uriage_User, MIN(date(Uriage_Date)) "
                           "FROM TblUriage WHERE Uriage_TenpoCD = ? AND %1 AND Uriage_User <> 0")
                .arg(kSettled);
        Params params{m_shop};
        if (visited() || notVisited()) {
            first += QStringLiteral(" AND Uriage_Date BETWEEN ? AND ?");
            params << m_window.from << m_window.to;
        }
        m_db.exec(first + QStringLiteral(" GROUP BY Uriage_User"), params);
        // A stored first visit that is earlier counts instead.
        m_db.exec(QStringLiteral(
            "UPDATE WrkUserFirst SET WUserFirst_Date = (SELECT MIN(date(User_First)) FROM TblUser "
            "WHERE User_ID = WUserFirst_UserID AND User_First IS NOT NULL) WHERE (SELECT "
            "MIN(date(User_First)) FROM TblUser WHERE User_ID = WUserFirst_UserID AND User_First "
            "IS NOT NULL) < WUserFirst_Date"));
        if (!visited() && !notVisited())
            m_db.exec(QStringLiteral(
                "INSERT INTO WrkUserFirst SELECT User_ID, MIN(date(User_First)) FROM TblUser WHERE "
                "User_ID <> 0 AND User_First IS NOT NULL AND User_ID NOT IN (SELECT "
                "WUserFirst_UserID FROM WrkUserFirst) GROUP BY User_ID"));
        run(g,
            QStringLiteral("INSERT INTO WrkUserSurch SELECT WUserFirst_UserID, ? FROM WrkUserFirst "
                           "WHERE WUserFirst_Date %1 ?")
                .arg(op(p.compare, p.inclusive)),
            {g, p.text});
        return;
    }
    case 15: {  // ポイ
        m_db.exec(QStringLiteral("DELETE FROM WrkUserSum"));
        if (!visited() && !notVisited()) {
            // The points of every shop's settled sales.
            m_db.exec(QStringLiteral(
                          "INSERT INTO WrkUserSum SELECT u.User_ID, ifnull(u.User_Point, 0) + "
                          "ifnull((SELECT SUM(f.URaiten_Point) FROM TblUserRaiten f WHERE "
                          "f.URaiten_User = u.User_ID), 0) FROM TblUser u WHERE u.User_ID <> 0%1")
                          .arg(inBase("u.User_ID")));
        } else {
            m_db.exec(QStringLiteral("INSERT INTO WrkUserSum SELECT Uriage_User, "
                                     "SUM(ifnull(Uriage_Point, 0)) FROM TblUriage WHERE %1 AND "
                                     "Uriage_User <> 0 AND Uriage_Date BETWEEN ? AND ? GROUP BY "
                                     "Uriage_User")
                          .arg(kSettled),
                      {m_window.from, m_window.to});
            m_db.exec(QStringLiteral(
                "UPDATE WrkUserSum SET WUserSum_Sum = WUserSum_Sum + ifnull((SELECT "
                "SUM(ifnull(User_Point, 0)) FROM TblUser WHERE User_ID = WUserSum_UserID), 0)"));
        }
        run(g,
            QStringLiteral("INSERT INTO WrkUserSurch SELECT WUserSum_UserID, ? FROM WrkUserSum "
                           "WHERE WUserSum_Sum %1 ?")
                .arg(op(p.compare)),
            {g, lo});
        return;
    }
    case 16:
    case 18: {  // 売上, 平均: the whole sale with its tax; the average keeps its fraction
        if (!visited()) {
            // AVG divides the sum, taken as a double, by the count: so does this.
            const QString figure =
                p.kind == 16 ? QStringLiteral("URaiten_Kingaku")
                             : QStringLiteral("CAST(URaiten_Kingaku AS REAL) / URaiten_Suu");
            run(g,
                QStringLiteral("INSERT INTO WrkUserSurch SELECT URaiten_User, ? FROM TblUserRaiten "
                               "WHERE URaiten_TenpoCD = ? AND URaiten_User <> 0%1 AND "
                               "URaiten_Suu > 0 AND %2 %3 ?")
                    .arg(inBase("URaiten_User"), figure, op(p.compare)),
                {g, m_shop, *p.low}, baseOnceIfNarrowing());
            return;
        }
        QString sql =
            QStringLiteral("INSERT INTO WrkUserSurch SELECT Uriage_User, ? FROM TblUriage WHERE "
                           "Uriage_TenpoCD = ? AND %1 AND Uriage_User <> 0%2 AND Uriage_Date "
                           "BETWEEN ? AND ?")
                .arg(kSettled, inBase("Uriage_User"));
        Params params{g, m_shop, m_window.from, m_window.to};
        sql +=
            QStringLiteral(
                " GROUP BY Uriage_User HAVING %1(ifnull(Uriage_Goukei1, 0) + ifnull(Uriage_Tax1, "
                "0)) %2 ?")
                .arg(p.kind == 16 ? QStringLiteral("SUM") : QStringLiteral("AVG"), op(p.compare));
        params << *p.low;
        run(g, sql, params, baseOnceIfNarrowing());
        return;
    }
    case 17: {  // 最終: the latest settled sale of the shop
        QString sql =
            QStringLiteral("INSERT INTO WrkUserSurch SELECT URaiten_User, ? FROM TblUserRaiten "
                           "WHERE URaiten_TenpoCD = ? AND URaiten_User <> 0%1 AND URaiten_Suu > 0 "
                           "AND date(URaiten_Last) %2 ?")
                .arg(inBase("URaiten_User"), op(p.compare, p.inclusive));
        Params params{g, m_shop, p.text};
        if (visited() || notVisited()) {
            sql += QStringLiteral(" AND URaiten_Last BETWEEN ? AND ?");
            params << m_window.from << m_window.to;
        }
        run(g, sql, params, baseOnceIfNarrowing());
        return;
    }
    case 19: standard(g, QStringLiteral("u.User_Kikkake = ?"), {lo}, true, kIndexed); return;
    case 20: {  // サイ: every shop's sales, settled or not; the average interval in real days
        QString sql = QStringLiteral(
            "INSERT INTO WrkUserSurch SELECT Uriage_User, ? FROM TblUriage WHERE Uriage_User <> 0");
        Params params{g};
        if (visited()) {
            sql += QStringLiteral(" AND Uriage_Date BETWEEN ? AND ?");
            params << m_window.from << m_window.to;
        }
        sql += QStringLiteral(" GROUP BY Uriage_User HAVING COUNT(*) >= 2");
        const QString interval = QStringLiteral(
            "(julianday(date(MAX(Uriage_Date))) - julianday(date(MIN(Uriage_Date)))) / (COUNT(*) "
            "- 1.0)");
        if (p.low) {
            sql += QStringLiteral(" AND %1 >= ?").arg(interval);
            params << *p.low - m_cycle;
        }
        if (p.high) {
            sql += QStringLiteral(" AND %1 <= ?").arg(interval);
            params << *p.high + m_cycle;
        }
        if (notVisited()) {
            sql += QStringLiteral(" AND MAX(Uriage_Date) BETWEEN ? AND ?");
            params << m_window.from << m_window.to;
        }
        run(g, sql, params);
        return;
    }
    case 21:
    case 22:
    case 23: {  // F1..F3: the text anywhere in the item, as typed; an empty item never matches
        const QString col = QStringLiteral("u.User_Free") + QString::number(p.freeItem);
        standard(g,
                 QStringLiteral("ifnull(%1, '') <> '' AND instr(lower(%1), lower(?)) > 0").arg(col),
                 {p.text});
        return;
    }
    case 24: standard(g, QStringLiteral("u.User_Syoukai = ?"), {lo}, false); return;
    case 25: {  // ﾒﾆ: every sale's lines are read, or in a narrowing pass the base set's
        const QString cond = QStringLiteral(
            " WHERE s.Uriage_Rezi IS NOT NULL AND s.Uriage_User <> 0 AND m.UMeisai_DID BETWEEN 1 "
            "AND 3 AND m.UMeisai_Tantou = ?");
        QString sql = m_in.narrowing
                          ? baseSalesLines() + cond
                          : QStringLiteral("INSERT INTO WrkUserSurch SELECT s.Uriage_User, ? FROM "
                                           "TblUriage s JOIN TblUriageMeisai m ON m.UMeisai_ID = "
                                           "s.Uriage_ID AND m.UMeisai_TenpoCD = s.Uriage_TenpoCD") +
                                cond;
        Params params{g, lo};
        if (p.simei >= 0) {
            sql += QStringLiteral(" AND m.UMeisai_Simei = ?");
            params << p.simei;
        }
        lineSales(g, sql, params, QStringLiteral("s.Uriage_User"));
        return;
    }
    default: return;
    }
}

void PassRunner::panelAlone() {
    if (visited()) {
        // Each member of the base set once, so that these rows are the pass's result as they
        // are: no count of the base set beside them.
        if (m_in.narrowing)
            run(0,
                QStringLiteral("INSERT INTO WrkUserSurch SELECT DISTINCT Uriage_User, 0 FROM "
                               "TblUriage WHERE Uriage_User <> 0 AND %1 AND Uriage_Date BETWEEN ? "
                               "AND ?%2")
                    .arg(kSettled, inBase("Uriage_User")),
                {m_window.from, m_window.to}, Rows::BaseOnce);
        else
            run(0,
                QStringLiteral("INSERT INTO WrkUserSurch SELECT u.User_ID, 0 FROM (SELECT DISTINCT "
                               "Uriage_User AS id FROM TblUriage WHERE Uriage_User <> 0 AND %1 AND "
                               "Uriage_Date BETWEEN ?1 AND ?2) s CROSS JOIN TblUser u ON "
                               "u.User_TenpoCD = ?3 AND u.User_ID = s.id")
                    .arg(kSettled),
                {m_window.from, m_window.to, m_shop}, Rows::BaseOnce);
    } else if (notVisited()) {
        run(0,
            QStringLiteral("INSERT INTO WrkUserSurch SELECT URaiten_User, 0 FROM TblUserRaiten "
                           "WHERE URaiten_TenpoCD = ? AND URaiten_User <> 0%1 AND URaiten_Last "
                           "BETWEEN ? AND ?")
                .arg(inBase("URaiten_User")),
            {m_shop, m_window.from, m_window.to});
        if (m_in.panel.kan == 2)
            run(0,
                QStringLiteral(
                    "INSERT INTO WrkUserSurch SELECT u.User_ID, 0 FROM TblUser u WHERE u.User_ID "
                    "<> 0 AND NOT EXISTS (SELECT 1 FROM TblUriage s WHERE s.Uriage_TenpoCD = "
                    "u.User_TenpoCD AND s.Uriage_User = u.User_ID)"));
    } else {
        run(0, QStringLiteral(
                   "INSERT INTO WrkUserSurch SELECT User_ID, 0 FROM TblUser WHERE User_ID <> 0"));
    }
}

}  // namespace

ItemWay setItemWay(ItemWay way) { return std::exchange(g_itemWay, way); }

SearchWindow searchWindow(const VisitPanel& panel, const QDate& today) {
    switch (panel.raiten) {
    case 1: return {dayStart(panel.from), dayEnd(panel.to)};
    case 2:
        if (panel.kan == 1)
            return {dayStart(today.addDays(1).addMonths(-(panel.months + 1))),
                    dayEnd(today.addMonths(-panel.months))};
        return {kEarliest, dayEnd(today.addMonths(-panel.months))};
    default: return {kEarliest, kLatest};
    }
}

PassBase evaluatePass(Connection& db, const PassInput& input) {
    const Recordset sys =
        db.query(QStringLiteral("SELECT System_Tenpo, System_Cycle FROM TblSystem ORDER BY "
                                "System_ID LIMIT 1"));
    const int shop = sys.recordCount() ? sys.value(0, 0).toInt() : 0;
    const int cycle = sys.recordCount() ? sys.value(0, 1).toInt() : 0;
    // One transaction: the work tables are rewritten whole or not at all, and quickly.
    // Helpers read the shop's tables on connections of their own, which would not see a
    // caller's writes not yet committed; the pass itself writes only the work tables.
    const bool callerHadTransaction = db.inTransaction();
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM WrkUserSurch"));
    // The base set is the shown result in a narrowing pass, else the shop's customers. The
    // conditions read it where it is (a first pass's from TblUser itself, a narrowing pass's
    // members from WrkSurch), so it is written (within this transaction, the same rows) only
    // for a statement that reads it there, the count of several groups below or a reader
    // after the pass. Unwritten, the shop's customers are counted as every customer row (which
    // SQLite counts from the pages of its smallest index) less those of the shops below and
    // above it (a text, say) and its member 0, each found by the key: both columns are NOT
    // NULL, so every other row is one of these.
    const BaseSet base =
        input.narrowing
            ? BaseSet{QStringLiteral("WSurch_ID"),
                      QStringLiteral("FROM WrkSurch"),
                      {},
                      QStringLiteral("SELECT COUNT(*) FROM WrkSurch")}
            : BaseSet{QStringLiteral("User_ID"),
                      QStringLiteral("FROM TblUser WHERE User_TenpoCD = ? AND User_ID <> 0"),
                      {shop},
                      QStringLiteral("SELECT (SELECT COUNT(*) FROM TblUser) - (SELECT COUNT(*) "
                                     "FROM TblUser WHERE User_TenpoCD < ?1) - (SELECT COUNT(*) "
                                     "FROM TblUser WHERE User_TenpoCD > ?1) - (SELECT COUNT(*) "
                                     "FROM TblUser WHERE User_TenpoCD = ?1 AND User_ID = 0)")};
    const qint64 baseCount = input.baseReadAfter ? db.exec(base.insert(), base.params)
                                                 : db.scalar(base.count, base.params).toLongLong();
    PassRunner runner(db, input, shop, cycle, baseCount, callerHadTransaction, base,
                      input.baseReadAfter);
    for (const QString& line : input.lines) {
        const ParsedLine p = parseConditionLine(line, input.freeNames);
        if (p.kind >= 0) runner.line(p);
    }
    if (runner.used().isEmpty()) runner.panelAlone();
    db.exec(QStringLiteral("DELETE FROM WrkUserCount"));
    if (const std::optional<int> group = runner.soleGroupOfBaseMembers()) {
        // In member order, as the count below leaves them: the build then reads the
        // customers and their figures along their keys, not in the order a condition found
        // them (by reading, say), which would fetch most pages again and again.
        if (const std::vector<qint64>* members = runner.held(*group))
            insertMembers(db, *members);
        else
            db.exec(QStringLiteral("INSERT INTO WrkUserCount SELECT WUserSurch_UserID FROM "
                                   "WrkUserSurch WHERE WUserSurch_Group = ? ORDER BY 1"),
                    {*group});
    } else {
        runner.writeHeld();
        runner.writeBase();
        const int required = 1 + int(runner.used().size());
        db.exec(QStringLiteral("INSERT INTO WrkUserCount SELECT WUserSurch_UserID FROM "
                               "WrkUserSurch GROUP BY WUserSurch_UserID HAVING COUNT(DISTINCT "
                               "WUserSurch_Group) >= ?"),
                {required});
    }
    if (runner.wroteRows())
        db.exec(QStringLiteral("DELETE FROM WrkUserSurch WHERE WUserSurch_Group < 10000"));
    t.commit();
    return {shop, baseCount};
}

bool buildResult(Connection& db, const BuildInput& in) {
    // The members to show, only those that still have a customer row.
    const QString source =
        in.matching ? QStringLiteral("SELECT WUserCount_ID AS id FROM WrkUserCount")
                    : QStringLiteral("SELECT WUserSurch_UserID AS id FROM WrkUserSurch WHERE "
                                     "WUserSurch_Group = 10000 EXCEPT SELECT WUserCount_ID FROM "
                                     "WrkUserCount");
    // Anybody: a member with a customer row, found by walking the members until one has
    // (an IN list would be gathered whole first).
    const QString anybody =
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM (%1) m JOIN TblUser u ON u.User_TenpoCD = "
                       "?1 AND u.User_ID = m.id WHERE m.id <> 0)")
            .arg(source);
    // Helpers reading on connections of their own see what this one does unless the caller
    // has writes of its own pending.
    const bool helpersMayRead = !db.inTransaction();
    Transaction t(db);
    // Without a window the rows are put together in code from the members' customer rows
    // and kept figures; the statement below stays for a window and for stored values of
    // kinds only SQL works out here.
    if (!in.keepShown && !in.visitedWindow && resultBuildWay() != ResultBuildWay::InSql) {
        switch (buildRowsInCode(db, source, in.shop, in.today, helpersMayRead)) {
        case CodeBuild::Nobody: return false;
        case CodeBuild::Built:
            t.commit();
            // The list's first order can come from the rows' keys as they were written.
            holdBuiltReadings(db);
            return true;
        case CodeBuild::LeftToSql: break;
        }
    }
    if (db.scalar(anybody, {in.shop}).toInt() == 0) return false;
    if (in.keepShown) {
        // The rows are already what a build would make of them, but for the ticks and the
        // order: only the others go. The members come from the shown rows (the base set),
        // whose customers are there.
        db.exec(QStringLiteral("DELETE FROM WrkSurch WHERE WSurch_ID NOT IN (%1)").arg(source));
        db.exec(QStringLiteral("UPDATE WrkSurch SET WSurch_Check = -1, WSurch_Sort = 0 WHERE "
                               "WSurch_Check IS NOT -1 OR WSurch_Sort IS NOT 0"));
        t.commit();
        return true;
    }
    db.exec(QStringLiteral("DELETE FROM WrkSurch"));
    // The whole history's figures (settled visits, first and last) are the kept ones, summed
    // over the shops; a window's visits, amount and points are summed from the window's own
    // sales, found by the day index, so that no member's years of sales are read.
    const QString window = QStringLiteral(
        "win AS MATERIALIZED (SELECT Uriage_User AS id, COUNT(*) AS n, SUM(ifnull(Uriage_Goukei1, "
        "0) + ifnull(Uriage_Tax1, 0)) AS amount, SUM(ifnull(Uriage_Point, 0)) AS points FROM "
        "TblUriage WHERE Uriage_Date BETWEEN ?2 AND ?3 AND Uriage_Rezi IS NOT NULL AND "
        "Uriage_User <> 0 GROUP BY Uriage_User)");
    const QString kept = QStringLiteral(
        "SELECT src.id, ifnull(SUM(f.URaiten_Suu), 0) AS settled, ifnull(SUM(f.URaiten_Suu), 0) "
        "AS n, ifnull(SUM(f.URaiten_Kingaku), 0) AS amount, ifnull(SUM(f.URaiten_Point), 0) AS "
        "points, MIN(f.URaiten_First) AS first, MAX(f.URaiten_Last) AS last FROM src LEFT JOIN "
        "TblUserRaiten f ON f.URaiten_User = src.id GROUP BY src.id");
    const QString totals =
        in.visitedWindow
            ? QStringLiteral("SELECT k.id, k.settled, w.n, ifnull(w.amount, 0) AS amount, "
                             "ifnull(w.points, 0) AS points, k.first, k.last FROM (%1) k LEFT "
                             "JOIN win w ON w.id = k.id")
                  .arg(kept)
            : kept;
    const int mmdd = in.today.month() * 100 + in.today.day();
    registerResultFunctions(db.handle());
    const QString age = QStringLiteral("result_age(u.User_Birth, ?4, ?5)");
    // The customers are read once each, after the sums, by their key; a member without a
    // customer row finds none there, so the members need no look-up of their own first.
    const QString members =
        QStringLiteral("SELECT DISTINCT id FROM (%1) WHERE id <> 0").arg(source);
    const QString sql =
        QStringLiteral(
            "WITH %1, src AS (%2), tot AS (%3), a AS (SELECT u.*, %4 AS age, tot.* "
            "FROM tot CROSS JOIN TblUser u ON u.User_TenpoCD = ?1 AND u.User_ID = tot.id) "
            "INSERT INTO WrkSurch (WSurch_ID, WSurch_Check, WSurch_Name, WSurch_Kana, "
            "WSurch_Tantou, WSurch_TEL, WSurch_OLD, WSurch_FirstDate, WSurch_LastDate, "
            "WSurch_RaitenSuu, WSurch_Kingaku, WSurch_Rireki, WSurch_Point, WSurch_Zip, "
            "WSurch_Address1, WSurch_Address2, WSurch_Mail, WSurch_Renmei, WSurch_Sort) "
            "SELECT a.User_ID, -1, a.User_Name, a.User_Kana, (SELECT Tantou_Sei FROM TblTantou "
            "WHERE Tantou_TenpoCD = ?1 AND Tantou_ID = a.User_Tantou), a.User_Tel, a.age, "
            "ifnull(ifnull(result_day(a.User_First), date(a.User_First)), "
            "ifnull(result_day(a.first), date(a.first))), ifnull(result_day(a.last), "
            "date(a.last)), a.n, a.amount, CASE WHEN a.settled > 0 THEN -1 ELSE 0 "
            "END, ifnull(a.User_Point, 0) + a.points, a.User_Zip, a.User_Address1, "
            "a.User_Address2, a.User_SendAddress, a.User_RenmeiF, 0 FROM a")
            .arg(window, members, totals, age);
    db.exec(sql, {in.shop, in.window.from, in.window.to, in.today.year(), mmdd});
    t.commit();
    return true;
}

bool sameFigures(const BuildInput& a, const BuildInput& b) {
    return a.visitedWindow == b.visitedWindow && a.shop == b.shop && a.today == b.today &&
           (!a.visitedWindow || (a.window.from == b.window.from && a.window.to == b.window.to));
}

const std::array<ResultOrder, 12>& resultOrders() {
    static const std::array<ResultOrder, 12> orders{{
        {"cmdNo", "WSurch_ID ASC", "WSurch_ID DESC"},
        {"cmdName", "WSurch_Kana ASC", "WSurch_Kana DESC"},
        {"cmdTantou", "WSurch_Tantou DESC,WSurch_Kana ASC", "WSurch_Tantou ASC,WSurch_Kana ASC"},
        {"cmdYears", "WSurch_OLD DESC,WSurch_Kana ASC", "WSurch_OLD ASC,WSurch_Kana ASC"},
        {"cmdTel", "WSurch_TEL DESC,WSurch_Kana ASC", "WSurch_TEL ASC,WSurch_Kana ASC"},
        {"cmdRireki", "WSurch_Rireki ASC,WSurch_Kana ASC", "WSurch_Rireki DESC,WSurch_Kana ASC"},
        {"cmdSyousai", "WSurch_Kana ASC,WSurch_ID ASC", "WSurch_Kana DESC,WSurch_ID ASC"},
        {"cmdFirstRaiten", "WSurch_FirstDate DESC,WSurch_Kana ASC",
         "WSurch_FirstDate ASC,WSurch_Kana ASC"},
        {"cmdEndRaiten", "WSurch_LastDate DESC,WSurch_Kana ASC",
         "WSurch_LastDate ASC,WSurch_Kana ASC"},
        {"cmdKingaku", "WSurch_Kingaku DESC,WSurch_Kana ASC", "WSurch_Kingaku ASC,WSurch_Kana ASC"},
        {"cmdRaitenSuu", "WSurch_RaitenSuu DESC,WSurch_Kana ASC",
         "WSurch_RaitenSuu ASC,WSurch_Kana ASC"},
        {"cmdPoint", "WSurch_Point DESC,WSurch_Kana ASC", "WSurch_Point ASC,WSurch_Kana ASC"},
    }};
    return orders;
}

namespace {

void refuseUnknownOrder(const QString& order) {
    bool known = false;
    for (const ResultOrder& o : resultOrders())
        known = known || order == QLatin1String(o.first) || order == QLatin1String(o.second);
    if (!known) throw std::invalid_argument("not an order of the result list");
}

}  // namespace

void ResultList::load(Connection& db, const QString& order) {
    refuseUnknownOrder(order);
    clear();
    // By reading, the order the list opens in: put together here, from the keys of the rows
    // a code build just wrote or from one scan of the table.
    if (order == QLatin1String(resultOrders()[1].first) ||
        order == QLatin1String(resultOrders()[6].first)) {
        if (takeBuiltReadings(db, m_readings) && sortByReading(db)) return;
        if (loadByReading(db)) return;
    }
    // Ties keep the member number's order, as the numbered order does.
    Statement st(db.handle(),
                 QStringLiteral("SELECT rowid FROM WrkSurch ORDER BY %1, WSurch_ID").arg(order));
    st.bind({});
    while (st.step()) m_rows.push_back(st.integer(0));
    readSums(db);
}

// WSurch_Kana ASC, WSurch_ID as SQL orders them, and the sums, from one scan into one buffer
// of readings: the keys sorted are small and point into it, nothing allocated per row. False
// (nothing held) where SQL alone says the order: a reading neither text nor Null, a member
// number not an integer, or two rows of the same reading and number.
bool ResultList::loadByReading(Connection& db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(),
                           "SELECT rowid, WSurch_Kana, WSurch_ID, WSurch_Kingaku, "
                           "WSurch_RaitenSuu, WSurch_Point FROM WrkSurch",
                           -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    std::vector<ReadingKey>& keys = m_readings.keys;
    std::vector<char>& readings = m_readings.readings;
    keys.clear();
    readings.clear();
    // Room for every row at once (untouched room costs no memory): growing by copies would
    // touch fresh pages twice.
    const qint64 last =
        db.scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM WrkSurch")).toLongLong();
    if (last > 0 && last < (qint64(1) << 24)) {
        keys.reserve(size_t(last));
        readings.reserve(size_t(last) * 64);
        m_rows.reserve(size_t(last));
    }
    std::array<qint64, 3> sums{};
    bool sumsKnown = true;  // every figure an integer or Null, no sum past 64 bits
    bool ordered = true;
    int rc;
    while (ordered && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const int kana = sqlite3_column_type(st, 1);
        if ((kana != SQLITE_TEXT && kana != SQLITE_NULL) ||
            sqlite3_column_type(st, 2) != SQLITE_INTEGER) {
            ordered = false;
            break;
        }
        ReadingKey key{sqlite3_column_int64(st, 2), sqlite3_column_int64(st, 0),
                       quint32(readings.size()), -1};
        if (kana == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            const int n = sqlite3_column_bytes(st, 1);
            if (readings.size() + size_t(n) > std::numeric_limits<quint32>::max()) {
                ordered = false;
                break;
            }
            readings.insert(readings.end(), text, text + n);
            key.size = n;
        }
        keys.push_back(key);
        for (int c = 0; c < 3 && sumsKnown; ++c) {
            const int kind = sqlite3_column_type(st, 3 + c);
            if (kind == SQLITE_NULL) continue;
            sumsKnown = kind == SQLITE_INTEGER &&
                        !__builtin_add_overflow(sums[size_t(c)], sqlite3_column_int64(st, 3 + c),
                                                &sums[size_t(c)]);
        }
    }
    const bool read = !ordered || rc == SQLITE_DONE;
    sqlite3_finalize(st);
    if (!read || !ordered) return false;
    m_readings.sums = sums;
    m_readings.sumsKnown = sumsKnown;
    return sortByReading(db);
}

// The held keys in SQL's order (Nulls first, texts byte by byte, a text before any longer one
// it begins, ties by member number) and the sums; false (nothing held) for two rows of the
// same reading and number (SQL leaves their order open).
bool ResultList::sortByReading(Connection& db) {
    std::vector<ReadingKey>& keys = m_readings.keys;
    const char* const base = m_readings.readings.data();
    auto compare = [base](const ReadingKey& a, const ReadingKey& b) {
        if (a.size < 0 || b.size < 0) {
            if ((a.size < 0) != (b.size < 0)) return a.size < 0 ? -1 : 1;
        } else {
            const int c = std::memcmp(base + a.at, base + b.at, size_t(std::min(a.size, b.size)));
            if (c != 0) return c;
            if (a.size != b.size) return a.size < b.size ? -1 : 1;
        }
        return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
    };
    std::sort(keys.begin(), keys.end(),
              [&compare](const ReadingKey& a, const ReadingKey& b) { return compare(a, b) < 0; });
    for (size_t i = 1; i < keys.size(); ++i)
        if (compare(keys[i - 1], keys[i]) == 0) return false;
    m_rows.reserve(keys.size());
    for (const ReadingKey& k : keys) m_rows.push_back(k.rowid);
    if (m_readings.sumsKnown)
        m_sums = m_readings.sums;
    else
        readSums(db);
    return true;
}

void ResultList::clear() {
    m_rows.clear();
    m_sums = {};
}

void ResultList::readSums(Connection& db) {
    const Recordset sums = db.query(
        QStringLiteral("SELECT ifnull(SUM(WSurch_Kingaku), 0), ifnull(SUM(WSurch_RaitenSuu), 0), "
                       "ifnull(SUM(WSurch_Point), 0) FROM WrkSurch"));
    for (int i = 0; i < 3; ++i) m_sums[i] = sums.value(0, i).toLongLong();
}

Recordset ResultList::rows(Connection& db, int first, int n) const {
    Statement st(db.handle(),
                 QStringLiteral("SELECT WSurch_ID, WSurch_Name, WSurch_Tantou, WSurch_OLD, "
                                "WSurch_TEL, WSurch_Rireki, WSurch_ID, WSurch_FirstDate, "
                                "WSurch_LastDate, WSurch_Kingaku, WSurch_RaitenSuu, WSurch_Point, "
                                "WSurch_Check FROM WrkSurch WHERE rowid = ?"));
    QStringList columns;
    for (int i = 0; i < st.columnCount(); ++i) columns << st.columnName(i);
    QVector<Recordset::Row> out;
    for (int r = std::max(0, first); r < std::min(first + n, count()); ++r) {
        st.bind({m_rows[size_t(r)]});
        Recordset::Row row(columns.size());
        if (st.step())
            for (int i = 0; i < columns.size(); ++i) row[i] = st.value(i);
        out.append(std::move(row));
    }
    return Recordset(columns, std::move(out));
}

void ResultList::dropGone(Connection& db) {
    QSet<qint64> present;
    Statement st(db.handle(), QStringLiteral("SELECT rowid FROM WrkSurch"));
    st.bind({});
    while (st.step()) present.insert(st.integer(0));
    std::erase_if(m_rows, [&present](qint64 rid) { return !present.contains(rid); });
}

void ResultList::storeOrder(Connection& db) const {
    Transaction t(db);
    Statement st(db.handle(),
                 QStringLiteral("UPDATE WrkSurch SET WSurch_Sort = ? WHERE rowid = ?"));
    for (size_t i = 0; i < m_rows.size(); ++i) {
        st.bind({qint64(i + 1), m_rows[i]});
        st.step();
    }
    t.commit();
}

void savePassSnapshot(Connection& db, int pass) {
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM WrkUserCountBak WHERE WUserCountBak_CntID >= ?"), {pass});
    db.exec(QStringLiteral("INSERT INTO WrkUserCountBak SELECT ?, WSurch_ID FROM WrkSurch"),
            {pass});
    t.commit();
}

void restorePassSnapshot(Connection& db, int pass) {
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM WrkUserCount"));
    db.exec(QStringLiteral("INSERT INTO WrkUserCount SELECT WUserCountBak_UserID FROM "
                           "WrkUserCountBak WHERE WUserCountBak_CntID = ?"),
            {pass});
    db.exec(QStringLiteral("DELETE FROM WrkUserCountBak WHERE WUserCountBak_CntID > ?"), {pass});
    t.commit();
}

void clearSearchWork(Connection& db) {
    Transaction t(db);
    for (const char* table : {"WrkUserSurch", "WrkSurch", "WrkUserCountBak", "WrkUserCount"})
        db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    t.commit();
}

QString shareText(qint64 count, qint64 base) {
    if (base <= 0) return QStringLiteral("0.0%");
    return QString::number(double(count) * 100.0 / double(base), 'f', 1) + u'%';
}

qint64 shopCustomerCount(Connection& db, int shop) {
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM TblUser WHERE User_TenpoCD = ? AND "
                               "User_ID <> 0"),
                {shop})
        .toLongLong();
}

MailCounts recipientCounts(Connection& db, int shop, int filter) {
    const bool filtered = filter == 1 || filter == 2;
    const QString base = QStringLiteral(
        "SELECT COUNT(*) FROM WrkSurch w JOIN TblUser u ON u.User_ID = w.WSurch_ID AND "
        "u.User_TenpoCD = ? WHERE w.WSurch_Check <> 0");
    MailCounts out;
    out.postal = db.scalar(base + (filtered ? QStringLiteral(" AND u.User_DM = ?") : QString()),
                           filtered ? Params{shop, filter} : Params{shop})
                     .toLongLong();
    out.mail = db.scalar(base +
                             QStringLiteral(" AND instr(w.WSurch_Mail, '@') > 0 AND "
                                            "instr(w.WSurch_Mail, '.') > 0") +
                             (filtered ? QStringLiteral(" AND u.User_DMMail = ?") : QString()),
                         filtered ? Params{shop, filter} : Params{shop})
                   .toLongLong();
    return out;
}
