/*
 * Turns a chain of grouping keys into a table of places and back, and checks and edits that table.
 * The constructor reads the chain into m_order, and chain() writes it out again from outer() and
 * inner(). Both of these find their keys through keyAt(), which searches the table by place. List
 * rows count from 0 but outer places from 2, so the editing methods add 2 to a row.
 */
#include "reports/ledger/groupkeys.h"

#include "common/vbformat.h"

namespace {
// Indexed by the value of GroupKey, so the order must match the enum.
const char* const kNames[kGroupKeyCount] = {"大分類", "中分類", "メニュー", "年代",
                                            "地域",   "職業",   "性別",     "主担当"};
}  // namespace

QString groupKeyName(GroupKey key) { return QString::fromUtf8(kNames[int(key)]); }

std::optional<GroupKey> groupKeyNamed(const QString& name) {
    for (int k = 0; k < kGroupKeyCount; ++k)
        if (name == QString::fromUtf8(kNames[k])) return GroupKey(k);
    return std::nullopt;
}

QStringList chainNames(const QString& chain) {
    // Splitting an empty string would give one empty name, not none.
    if (chain.isEmpty()) return {};
    QStringList names = chain.split(QLatin1Char('>'));
    for (QString& n : names) n = trimBlanks(n);
    return names;
}

GroupKeyChoice::GroupKeyChoice(const QString& chain) {
    const QStringList parts = chainNames(chain);
    for (int k = 0; k < kGroupKeyCount; ++k) {
        const int j = int(parts.indexOf(groupKeyName(GroupKey(k))));
        // "大分類 > 性別 > メニュー" gives 大分類 2, 性別 3 and メニュー 1.
        if (j >= 0) m_order[k] = j == parts.size() - 1 ? 1 : j + 2;
    }
}

int GroupKeyChoice::keyAt(int order) const {
    for (int k = 0; k < kGroupKeyCount; ++k)
        if (m_order[k] == order) return k;
    return -1;
}

QStringList GroupKeyChoice::available() const {
    QStringList out;
    for (int k = 0; k < kGroupKeyCount; ++k)
        if (m_order[k] == 0) out << groupKeyName(GroupKey(k));
    return out;
}

QString GroupKeyChoice::inner() const {
    const int k = keyAt(1);
    return k < 0 ? QString() : groupKeyName(GroupKey(k));
}

QStringList GroupKeyChoice::outer() const {
    QStringList out;
    // With all eight keys outer and no inner key, the last place is 9.
    for (int o = 2; o <= kGroupKeyCount + 1; ++o)
        if (const int k = keyAt(o); k >= 0) out << groupKeyName(GroupKey(k));
    return out;
}

void GroupKeyChoice::setInner(GroupKey key) {
    clearInner();
    m_order[int(key)] = 1;
}

void GroupKeyChoice::clearInner() {
    if (const int k = keyAt(1); k >= 0) m_order[k] = 0;
}

void GroupKeyChoice::appendOuter(GroupKey key) { m_order[int(key)] = int(outer().size()) + 2; }

void GroupKeyChoice::removeOuter(int row) {
    const int k = keyAt(row + 2);
    if (k < 0) return;
    const int was = m_order[k];
    // Closes the gap: with places 2, 3 and 4, removing row 1 takes out 3 and turns 4 into 3.
    for (int& o : m_order)
        if (o > was) --o;
    m_order[k] = 0;
}

bool GroupKeyChoice::moveUp(int row) {
    const int k = keyAt(row + 2), before = keyAt(row + 1);
    // Row 0 has the inner key at the place before it, which must not be swapped in.
    if (row < 1 || k < 0 || before < 0) return false;
    std::swap(m_order[k], m_order[before]);
    return true;
}

bool GroupKeyChoice::moveDown(int row) {
    const int k = keyAt(row + 2), after = keyAt(row + 3);
    if (row < 0 || k < 0 || after < 0) return false;
    std::swap(m_order[k], m_order[after]);
    return true;
}

QString GroupKeyChoice::refusal() const {
    if (keyAt(1) < 0) return kNoInnerKey;
    // The classes from coarse to fine: a finer class never groups a coarser one.
    const GroupKey classes[] = {GroupKey::Dai, GroupKey::Tyu, GroupKey::Menu};
    for (int c = 0; c < 3; ++c)
        for (int f = c + 1; f < 3; ++f) {
            const int coarse = order(classes[c]), fine = order(classes[f]);
            if (coarse == 0 || fine == 0) continue;
            if (coarse == 1 && fine >= 2) return kClassesOutOfOrder;
            // メニュー at 2 and 大分類 at 3 is refused; keys outside the three classes may stand
            // anywhere.
            if (coarse >= 2 && fine >= 2 && fine < coarse) return kClassesOutOfOrder;
        }
    return {};
}

QString GroupKeyChoice::chain() const {
    QString out;
    // Without an inner key the text ends in " > ", and reading it back yields the same outer keys
    // and no inner one.
    for (const QString& k : outer()) out += k + QStringLiteral(" > ");
    return out + inner();
}
