/*
 * Turns stored date text into dates with one strict left-to-right parse, which must use up the
 * whole text or gives an empty result. Both public readers share it and differ only in whether
 * slashes are accepted. Column values take the ISO reader, so a slash date stays text there.
 */
#include "data/datetext.h"

#include <QDateTime>

namespace {

// Reads min..max digits at pos into out.
bool digits(QStringView t, qsizetype& pos, int min, int max, int& out) {
    // A digit beyond max stays unread, so the following mark or end check refuses it.
    int n = 0;
    int v = 0;
    while (pos < t.size() && n < max && t[pos] >= u'0' && t[pos] <= u'9') {
        v = v * 10 + (t[pos].unicode() - u'0');
        ++pos;
        ++n;
    }
    out = v;
    return n >= min;
}

bool mark(QStringView t, qsizetype& pos, char16_t c) {
    if (pos >= t.size() || t[pos] != c) return false;
    ++pos;
    return true;
}

StoredDate read(QStringView t, bool shopForms) {
    qsizetype p = 0;
    int y = 0, m = 0, d = 0;
    if (!digits(t, p, 4, 4, y)) return {};
    char16_t sep = u'-';
    if (!mark(t, p, u'-')) {
        if (!shopForms || !mark(t, p, u'/')) return {};
        sep = u'/';
    }
    // The shop's form takes one digit where ISO has two.
    const int least = sep == u'/' ? 1 : 2;
    // 2024/3/5 passes, while 2024-3-5 fails for its one-digit month.
    if (!digits(t, p, least, 2, m) || !mark(t, p, sep) || !digits(t, p, least, 2, d)) return {};
    StoredDate r;
    if (!QDate::isValid(y, m, d)) return {};
    if (p == t.size()) {
        r.date = QDate(y, m, d);
        r.time = QTime(0, 0);
        return r;
    }
    int h = 0, mi = 0, s = 0;
    if (!mark(t, p, u' ') || !digits(t, p, least, 2, h) || !mark(t, p, u':') ||
        !digits(t, p, 2, 2, mi))
        return {};
    // ISO seconds are optional: 2024-03-05 09:30 reads as 09:30:00.
    if (mark(t, p, u':')) {
        if (!digits(t, p, 2, 2, s)) return {};
    } else if (sep == u'/') {
        return {};  // the shop's form always has its seconds
    }
    if (p != t.size() || !QTime::isValid(h, mi, s)) return {};
    r.date = QDate(y, m, d);
    r.time = QTime(h, mi, s);
    r.hasTime = true;
    return r;
}

}  // namespace

StoredDate readIsoDate(QStringView text) { return read(text, false); }

StoredDate readDateText(QStringView text) { return read(text, true); }

// Unreadable text, such as 2024-02-30, comes back unchanged rather than null; a written 00:00:00
// still gives a QDateTime.
QVariant dateColumnValue(const QString& text) {
    const StoredDate d = readIsoDate(text);
    if (!d.isValid()) return text;
    if (!d.hasTime) return d.date;
    return QDateTime(d.date, d.time, Qt::UTC);
}
