#include "search/savedsearches.h"

#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

#include <QDate>

namespace {

// Counts only the unbroken run at the start: "○○A○" gives 2, a line without a mark 0.
int leadingMarks(const QString& line) {
    int n = 0;
    while (n < line.size() && line.at(n) == u'○') ++n;
    return n;
}

// "2006/01/05" as 2006年1月5日.
QString dayText(const QString& ymd) {
    const QDate d = QDate::fromString(ymd.trimmed(), QStringLiteral("yyyy/MM/dd"));
    // Text that is no date in this form is shown as it stands, only trimmed.
    if (!d.isValid()) return ymd.trimmed();
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

}  // namespace

// With three settings, "○A" has one mark and so goes to pass 2 (3 - 2 = 1) as "A"; unmarked lines
// belong to the last pass. A line with as many marks as there are passes, or more, matches none
// and is left out.
QVector<SavedPass> capturePasses(const QStringList& lines, const QVector<PassSettings>& settings) {
    const int n = int(settings.size());
    QVector<SavedPass> passes(n);
    for (int p = 1; p <= n; ++p) {
        passes[p - 1].settings = settings[p - 1];
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            if (leadingMarks(lines[i]) == n - p) passes[p - 1].lines << lines[i].mid(n - p);
    }
    return passes;
}

QString savedSearchDescription(const QVector<SavedPass>& passes) {
    static const QString numbers = QStringLiteral("１２３４５６７８９");
    const QString crlf = QStringLiteral("\r\n"), indent = QStringLiteral("　　");
    QString out;
    for (int p = 0; p < passes.size(); ++p) {
        const PassSettings& s = passes[p].settings;
        // The index stops at the last digit, so a tenth pass is headed ９ too instead of reading
        // past the string.
        out += QString(numbers.at(std::min<int>(p, int(numbers.size()) - 1))) +
               QStringLiteral("回目") + crlf;
        if (s.raiten == 1) {
            const bool from = !s.from.trimmed().isEmpty(), to = !s.to.trimmed().isEmpty();
            QString visit = indent;
            if (from && to)
                visit += dayText(s.from) + u'～' + dayText(s.to) + QStringLiteral("来店有");
            else if (to)
                visit += dayText(s.to) + QStringLiteral("以前来店有");
            else if (from)
                visit += dayText(s.from) + QStringLiteral("以降来店有");
            out += visit + crlf;
        } else if (s.raiten == 2) {
            out += indent + QString::number(s.month) + QStringLiteral("ヶ月") +
                   (s.kan == 1 ? QStringLiteral("間来店無") : QStringLiteral("以上来店無")) + crlf;
        }
        out += indent +
               (s.itti == 1 ? QStringLiteral("条件に一致する顧客を検索")
                            : QStringLiteral("条件に一致しない顧客を検索")) +
               crlf;
        for (const QString& line : passes[p].lines) out += indent + line + crlf;
    }
    return out;
}

QMap<int, SavedSearch> loadSavedSearches(Connection& db) {
    QMap<int, SavedSearch> out;
    // The order brings a slot's header row first, then each pass's settings row ahead of its
    // condition lines.
    const Recordset rs = db.query(QStringLiteral(
        "SELECT SurchJyouken_ID, SurchJyouken_Kaisuu, SurchJyouken_Line, SurchJyouken_Title, "
        "SurchJyouken_Raiten, SurchJyouken_From, SurchJyouken_To, SurchJyouken_Month, "
        "SurchJyouken_Kan, SurchJyouken_Itti, SurchJyouken_List FROM TblSurchJyouken ORDER BY "
        "SurchJyouken_ID, SurchJyouken_Kaisuu, SurchJyouken_Line"));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const int id = rs.value(r, 0).toInt(), pass = rs.value(r, 1).toInt(),
                  line = rs.value(r, 2).toInt();
        // Makes the slot's entry on its first row, whichever row that is; one that never gets a
        // title is dropped at the end.
        SavedSearch& s = out[id];
        s.id = id;
        if (pass == 0) {
            s.title = gfunNullToEmpty(rs.value(r, 3));
            continue;
        }
        // Grown before the reference below is taken, as resizing can move the elements. A pass
        // number that was skipped keeps default settings.
        if (pass > s.passes.size()) s.passes.resize(pass);
        SavedPass& p = s.passes[pass - 1];
        if (line == 0) {
            p.settings = {rs.value(r, 4).toInt(),          gfunNullToEmpty(rs.value(r, 5)),
                          gfunNullToEmpty(rs.value(r, 6)), rs.value(r, 7).toInt(),
                          rs.value(r, 8).toInt(),          rs.value(r, 9).toInt()};
        } else {
            while (p.lines.size() < line) p.lines << QString();
            p.lines[line - 1] = gfunNullToEmpty(rs.value(r, 10));
        }
    }
    // A slot is used when it has its header row.
    for (auto it = out.begin(); it != out.end();)
        it = it->title.isEmpty() ? out.erase(it) : std::next(it);
    return out;
}

void storeSavedSearch(Connection& db, int slot, const QString& title,
                      const QVector<SavedPass>& passes) {
    // Covers all the inserts, so that a failure part way leaves no title without its passes.
    // Nothing old is removed here: the slot must be free already.
    Transaction t(db);
    const QString insert = QStringLiteral(
        "INSERT INTO TblSurchJyouken (SurchJyouken_ID, SurchJyouken_Kaisuu, SurchJyouken_Line, "
        "SurchJyouken_Title, SurchJyouken_Raiten, SurchJyouken_From, SurchJyouken_To, "
        "SurchJyouken_Month, SurchJyouken_Kan, SurchJyouken_Itti, SurchJyouken_List) VALUES (?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariant null;
    db.exec(insert, {slot, 0, 0, title, null, null, null, null, null, null, null});
    for (int p = 0; p < passes.size(); ++p) {
        const PassSettings& s = passes[p].settings;
        // Only the fields that the chosen raiten uses are stored; the others go in as Null,
        // whatever the panel still held.
        const bool visit = s.raiten == 1, none = s.raiten == 2;
        db.exec(insert,
                {slot, p + 1, 0, null, s.raiten,
                 visit && !s.from.trimmed().isEmpty() ? QVariant(s.from) : null,
                 visit && !s.to.trimmed().isEmpty() ? QVariant(s.to) : null,
                 none ? QVariant(s.month) : null, none ? QVariant(s.kan) : null, s.itti, null});
        for (int k = 0; k < passes[p].lines.size(); ++k)
            db.exec(insert, {slot, p + 1, k + 1, null, null, null, null, null, null, null,
                             passes[p].lines[k]});
    }
    t.commit();
}

void deleteSavedSearch(Connection& db, int slot) {
    // Header, settings and condition rows share the slot's ID, so one statement frees the whole
    // slot.
    db.exec(QStringLiteral("DELETE FROM TblSurchJyouken WHERE SurchJyouken_ID = ?"), {slot});
}
