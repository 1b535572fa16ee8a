#pragma once
// The grouping keys of the year-on-year report and the chain the user orders in its
// chooser (条件指定): every key but the last divides the result into groups, in chain
// order, and the last, the inner key, gives the rows of every group. The chain is
// written as the key names joined by " > ", the inner key last. No widget header.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// In the chooser's fixed order.
enum class GroupKey { Dai, Tyu, Menu, Old, Area, Job, Sex, Tantou };
inline constexpr int kGroupKeyCount = 8;

// "大分類", "中分類", "メニュー", "年代", "地域", "職業", "性別", "主担当".
QString groupKeyName(GroupKey key);
std::optional<GroupKey> groupKeyNamed(const QString& name);
// The names of a chain, split at ">" and trimmed; none for an empty chain.
QStringList chainNames(const QString& chain);

// The chooser's table: each key's place, 0 not chosen, 1 the inner key, 2, 3, ... its
// place among the outer keys (2 first). The outer keys always hold 2 to k + 1.
class GroupKeyChoice {
public:
    // From a chain as the report holds it; names it does not know are left out.
    explicit GroupKeyChoice(const QString& chain = {});

    int order(GroupKey key) const { return m_order[int(key)]; }
    // The keys not chosen, in the fixed order; the inner key; the outer keys in order.
    QStringList available() const;
    QString inner() const;
    QStringList outer() const;

    // The key becomes the inner key; the former one, if any, is not chosen any more.
    void setInner(GroupKey key);
    void clearInner();
    // The key goes to the end of the outer keys.
    void appendOuter(GroupKey key);
    // The outer key at that place of the list (from 0) leaves it; those after move up.
    void removeOuter(int row);
    // Exchanges the outer key at that place with the one before / after it; false when
    // there is none.
    bool moveUp(int row);
    bool moveDown(int row);

    // Why the choice cannot be confirmed, empty when it can: no inner key, or the
    // classes out of order (大分類 before 中分類 before メニュー, the inner key last).
    QString refusal() const;
    // The outer keys in order, each followed by " > ", then the inner key.
    QString chain() const;

private:
    int keyAt(int order) const;  // -1 when no key holds that place
    std::array<int, kGroupKeyCount> m_order{};
};

inline const QString kNoInnerKey = QStringLiteral("集計を選択してください。");
inline const QString kClassesOutOfOrder = QStringLiteral("集計分類の順序が正しくありません。");
