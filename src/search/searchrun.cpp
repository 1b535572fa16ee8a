#include "search/searchrun.h"

#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "search/conditionparse.h"
#include "search/resultbuild.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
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

// A reading's upper bound padded with "ﾝ" to twenty characters.
QString paddedUpper(const QString& hi) {
    return hi.size() >= 20 ? hi : hi + QString(20 - hi.size(), QChar(0xFF9D));
}

// The sales an item was sold in, one bit per sale number and shop: a million lines take
// a few hundred kilobytes, read and looked up without a search.
class SaleSet {
public:
    // False for a sale number too large (or below 1) to keep so.
    bool add(qint64 shop, qint64 sale) {
        if (sale < 1 || sale > kLargest) return false;
        std::vector<quint64>& bits = m_shops[shop];
        const auto word = size_t(sale >> 6);
        if (word >= bits.size()) bits.resize(std::max(word + 1, bits.size() * 2));
        bits[word] |= quint64(1) << (sale & 63);
        return true;
    }
    bool has(qint64 shop, qint64 sale) const {
        const auto it = m_shops.find(shop);
        if (it == m_shops.end() || sale < 1 || sale > kLargest) return false;
        const auto word = size_t(sale >> 6);
        return word < it->second.size() && (it->second[word] >> (sale & 63) & 1) != 0;
    }

private:
    static constexpr qint64 kLargest = qint64(1) << 26;
    std::map<qint64, std::vector<quint64>> m_shops;
};

ItemWay g_itemWay = ItemWay::Measured;

class PassRunner {
public:
    PassRunner(Connection& db, const PassInput& in, int shop, int cycle, qint64 baseCount)
        : m_db(db), m_in(in), m_shop(shop), m_cycle(cycle), m_baseCount(baseCount),
          m_window(searchWindow(in.panel, in.today)) {}

    void line(const ParsedLine& p);
    void panelAlone();
    const QSet<int>& used() const { return m_used; }
    // One group, its rows members of the base set each once: they are the pass's result.
    std::optional<int> soleGroupOfBaseMembers() const {
        if (m_used.size() != 1 || !m_baseOnce.value(*m_used.begin())) return std::nullopt;
        return *m_used.begin();
    }

private:
    bool visited() const { return m_in.panel.raiten == 1; }
    bool notVisited() const { return m_in.panel.raiten == 2; }
    // In a narrowing pass only the base set can match, so a kind looks no further than it:
    // " AND <column> IN (the base set)", nothing in a first pass.
    QString inBase(const char* column) const {
        if (!m_in.narrowing) return {};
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
        wrote(group, rows);
    }
    void wrote(int group, Rows rows) {
        // A second statement into a group may repeat members.
        m_baseOnce[group] = !m_used.contains(group) && rows == Rows::BaseOnce;
        m_used.insert(group);
    }
    // The customers of the shop whose record meets `cond`, under the panel: with 有 a
    // settled sale of the shop in the window, with 無 the latest one in it.
    void standard(int group, const QString& cond, const Params& condParams);
    // Lines of sales: the items bought, the staff who served.
    void items(const ParsedLine& p, int did);
    // Many lines: the sales that can count read once, each one's key looked up among the
    // lines' in memory, instead of a look-up in the sales for every line.
    void itemsThroughSales(int group, const SaleSet& lines);
    // "INSERT INTO WrkUserSurch SELECT s.Uriage_User, ? FROM" the base set's sales `s` of
    // every shop and their lines `m`: a narrowing pass's way to the lines of few customers.
    static QString baseSalesLines();
    // A query over the lines of sales `s` run under the panel and grouped by `groupBy`: with
    // 有 only the window's sales count, with 無 a member's latest one must lie in it.
    void lineSales(int group, QString sql, Params params, const QString& groupBy);

    Connection& m_db;
    const PassInput& m_in;
    int m_shop, m_cycle;
    qint64 m_baseCount;
    SearchWindow m_window;
    QSet<int> m_used;
    QHash<int, bool> m_baseOnce;
};

void PassRunner::standard(int group, const QString& cond, const Params& condParams) {
    QString sql =
        QStringLiteral("INSERT INTO WrkUserSurch SELECT u.User_ID, ? FROM TblUser u WHERE "
                       "u.User_TenpoCD = ? AND u.User_ID <> 0 AND (%1)")
            .arg(cond) +
        inBase("u.User_ID");
    Params params{group, m_shop};
    params += condParams;
    if (visited()) {
        sql += QStringLiteral(
            " AND EXISTS (SELECT 1 FROM TblUriage s WHERE s.Uriage_TenpoCD = u.User_TenpoCD AND "
            "s.Uriage_User = u.User_ID AND s.Uriage_Rezi IS NOT NULL AND s.Uriage_Date BETWEEN ? "
            "AND ?)");
        params << m_window.from << m_window.to;
    } else if (notVisited()) {
        sql += QStringLiteral(
            " AND (SELECT f.URaiten_Last FROM TblUserRaiten f WHERE f.URaiten_User = u.User_ID AND "
            "f.URaiten_TenpoCD = u.User_TenpoCD) BETWEEN ? AND ?");
        params << m_window.from << m_window.to;
    }
    // The shop's customers by their key: the base set, or in a narrowing pass within it.
    run(group, sql, params, Rows::BaseOnce);
}

QString PassRunner::baseSalesLines() {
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
    if (way == ItemWay::Measured && m_in.narrowing && m_baseCount <= 4096)
        enoughLines =
            16 * m_db.scalar(QStringLiteral("SELECT ifnull(SUM(f.URaiten_Uriage), 0) FROM (SELECT "
                                            "DISTINCT WUserSurch_UserID AS id FROM WrkUserSurch "
                                            "WHERE WUserSurch_Group = 10000) b CROSS JOIN "
                                            "TblUserRaiten f ON f.URaiten_User = b.id"))
                     .toLongLong();
    if (way != ItemWay::ThroughLines && way != ItemWay::EachBaseSale) {
        // The item's lines by their sales' keys, from the item index alone.
        SaleSet lines;
        qint64 count = 0;
        bool kept = true;
        Statement st(m_db.handle(), QStringLiteral("SELECT m.UMeisai_TenpoCD, m.UMeisai_ID FROM "
                                                   "TblUriageMeisai m WHERE ") +
                                        cond);
        st.bind(condParams);
        while (kept && count <= enoughLines && st.step()) {
            kept = lines.add(st.integer(0), st.integer(1));
            ++count;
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
    {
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
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    Statement insert(m_db.handle(), QStringLiteral("INSERT INTO WrkUserSurch VALUES (?, ?)"));
    for (const qint64 user : found) {
        insert.bind({user, group});
        insert.step();
    }
    wrote(group, baseOnceIfNarrowing());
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
            standard(g, cond.arg(QStringLiteral("u.User_ID")), values);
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
        if (p.prefix) {
            standard(g, QStringLiteral("substr(u.User_Kana, 1, length(?)) = ?"),
                     {p.textLow, p.textLow});
            return;
        }
        QStringList conds;
        Params params;
        if (!p.textLow.isEmpty()) {
            conds << QStringLiteral("u.User_Kana >= ?");
            params << p.textLow;
        }
        if (!p.textHigh.isEmpty()) {
            // Readings with a voiced mark after the bound sort above its "ﾝ" padding:
            // the bound as a beginning takes them in.
            conds << QStringLiteral("(u.User_Kana <= ? OR substr(u.User_Kana, 1, length(?)) = ?)");
            params << paddedUpper(p.textHigh) << p.textHigh << p.textHigh;
        }
        if (conds.isEmpty()) return;
        standard(g, conds.join(QStringLiteral(" AND ")), params);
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
    case 3: standard(g, QStringLiteral("u.User_Area = ?"), {lo}); return;
    case 4: standard(g, QStringLiteral("u.User_Sex = ?"), {p.sex}); return;
    case 5: items(p, 1); return;
    case 6: items(p, 2); return;
    case 7: standard(g, QStringLiteral("u.User_Job = ?"), {lo}); return;
    case 8: standard(g, QStringLiteral("u.User_Tantou = ?"), {lo}); return;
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
            standard(g, QStringLiteral("u.User_Birth BETWEEN ? AND ?"), {p.textLow, p.textHigh});
        } else if (p.textLow <= p.textHigh) {
            standard(g, QStringLiteral("substr(u.User_Birth, -5) BETWEEN ? AND ?"),
                     {p.textLow, p.textHigh});
        } else {
            // Over the year's end.
            standard(g,
                     QStringLiteral("substr(u.User_Birth, -5) BETWEEN ? AND '12/31' OR "
                                    "substr(u.User_Birth, -5) BETWEEN '01/00' AND ?"),
                     {p.textLow, p.textHigh});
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
                 {m_in.today.year(), mmdd, lo, hi});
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
        } else {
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
    case 19: standard(g, QStringLiteral("u.User_Kikkake = ?"), {lo}); return;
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
    case 24: standard(g, QStringLiteral("u.User_Syoukai = ?"), {lo}); return;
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
        run(0,
            QStringLiteral("INSERT INTO WrkUserSurch SELECT DISTINCT Uriage_User, 0 FROM TblUriage "
                           "WHERE Uriage_User <> 0 AND %1 AND Uriage_Date BETWEEN ? AND ?")
                .arg(kSettled),
            {m_window.from, m_window.to});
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

void evaluatePass(Connection& db, const PassInput& input) {
    const Recordset sys =
        db.query(QStringLiteral("SELECT System_Tenpo, System_Cycle FROM TblSystem ORDER BY "
                                "System_ID LIMIT 1"));
    const int shop = sys.recordCount() ? sys.value(0, 0).toInt() : 0;
    const int cycle = sys.recordCount() ? sys.value(0, 1).toInt() : 0;
    // One transaction: the work tables are rewritten whole or not at all, and quickly.
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM WrkUserSurch"));
    const qint64 baseCount =
        input.narrowing
            ? db.exec(QStringLiteral("INSERT INTO WrkUserSurch SELECT WSurch_ID, 10000 FROM "
                                     "WrkSurch"))
            : db.exec(QStringLiteral("INSERT INTO WrkUserSurch SELECT User_ID, 10000 FROM TblUser "
                                     "WHERE User_TenpoCD = ? AND User_ID <> 0"),
                      {shop});
    PassRunner runner(db, input, shop, cycle, baseCount);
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
        db.exec(QStringLiteral("INSERT INTO WrkUserCount SELECT WUserSurch_UserID FROM "
                               "WrkUserSurch WHERE WUserSurch_Group = ? ORDER BY 1"),
                {*group});
    } else {
        const int required = 1 + int(runner.used().size());
        db.exec(QStringLiteral("INSERT INTO WrkUserCount SELECT WUserSurch_UserID FROM "
                               "WrkUserSurch GROUP BY WUserSurch_UserID HAVING COUNT(DISTINCT "
                               "WUserSurch_Group) >= ?"),
                {required});
    }
    db.exec(QStringLiteral("DELETE FROM WrkUserSurch WHERE WUserSurch_Group < 10000"));
    t.commit();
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
        case CodeBuild::Built: t.commit(); return true;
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
    // Each member's settled sales of every shop: found by member in the customer index
    // (the shops walked one by one over the sales key), then read in the table's own
    // order, so that each page of sales is read once, and summed for the whole history
    // and the window alike.
    const QString shops = QStringLiteral(
        "shops(t) AS (SELECT MIN(Uriage_TenpoCD) FROM TblUriage UNION ALL SELECT (SELECT "
        "MIN(Uriage_TenpoCD) FROM TblUriage WHERE Uriage_TenpoCD > t) FROM shops WHERE t IS NOT "
        "NULL)");
    const QString sales = QStringLiteral(
        "SELECT src.id AS id, s.rowid AS rid FROM src LEFT JOIN TblUriage s ON s.Uriage_TenpoCD "
        "IN (SELECT t FROM shops) AND s.Uriage_User = src.id AND s.Uriage_Rezi IS NOT NULL ORDER "
        "BY 2");
    const QString amount = QStringLiteral("ifnull(x.Uriage_Goukei1, 0) + ifnull(x.Uriage_Tax1, 0)");
    const QString inWindow = QStringLiteral("x.Uriage_Date BETWEEN ?2 AND ?3");
    const QString visits =
        in.visitedWindow ? QStringLiteral("NULLIF(COUNT(CASE WHEN %1 THEN 1 END), 0)").arg(inWindow)
                         : QStringLiteral("COUNT(x.Uriage_ID)");
    const QString taken =
        in.visitedWindow
            ? QStringLiteral("ifnull(SUM(CASE WHEN %1 THEN %2 END), 0)").arg(inWindow, amount)
            : QStringLiteral("SUM(%1)").arg(amount);
    const QString points =
        in.visitedWindow
            ? QStringLiteral("ifnull(SUM(CASE WHEN %1 THEN ifnull(x.Uriage_Point, 0) END), 0)")
                  .arg(inWindow)
            : QStringLiteral("SUM(ifnull(x.Uriage_Point, 0))");
    // Without a window every figure is the whole history's, which TblUserRaiten holds ready
    // per shop; a window's figures are summed from the member's sales.
    const QString totals =
        in.visitedWindow
            ? QStringLiteral("SELECT k.id, COUNT(x.Uriage_ID) AS settled, %1 AS n, %2 AS amount, "
                             "%3 AS points, MIN(x.Uriage_Date) AS first, MAX(x.Uriage_Date) AS "
                             "last FROM (%4) k LEFT JOIN TblUriage x ON x.rowid = k.rid GROUP BY "
                             "k.id")
                  .arg(visits, taken, points, sales)
            : QStringLiteral(
                  "SELECT src.id, ifnull(SUM(f.URaiten_Suu), 0) AS settled, "
                  "ifnull(SUM(f.URaiten_Suu), 0) AS n, ifnull(SUM(f.URaiten_Kingaku), 0) AS "
                  "amount, ifnull(SUM(f.URaiten_Point), 0) AS points, MIN(f.URaiten_First) AS "
                  "first, MAX(f.URaiten_Last) AS last FROM src LEFT JOIN TblUserRaiten f ON "
                  "f.URaiten_User = src.id GROUP BY src.id");
    const int mmdd = in.today.month() * 100 + in.today.day();
    registerResultFunctions(db.handle());
    const QString age = QStringLiteral("result_age(u.User_Birth, ?4, ?5)");
    // The customers are read once each, after the sums, by their key; a member without a
    // customer row finds none there, so the members need no look-up of their own first.
    const QString members =
        QStringLiteral("SELECT DISTINCT id FROM (%1) WHERE id <> 0").arg(source);
    const QString sql =
        QStringLiteral(
            "WITH RECURSIVE %1, src AS (%2), tot AS (%3), a AS (SELECT u.*, %4 AS age, tot.* "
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
            .arg(shops, members, totals, age);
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
    // Ties keep the member number's order, as the numbered order does.
    Statement st(db.handle(),
                 QStringLiteral("SELECT rowid FROM WrkSurch ORDER BY %1, WSurch_ID").arg(order));
    st.bind({});
    while (st.step()) m_rows.push_back(st.integer(0));
    readSums(db);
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
