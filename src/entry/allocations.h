#pragma once
// The discount allocations of the visit being entered (WrkNebikiWariate), as the
// line delete keeps them in step with the bill lines: the slot numbers in the rows
// always name the slots of the lines. No widget header.
//
//   WorkAllocations work(*gcnDB, giTenpoCD, glID);
//   const QVector<int> doomed = work.deleteList(slot);   // the lines that go together
//   work.removeSlots(doomed);                             // in one transaction
#include <QLatin1StringView>
#include <QVector>

#include <optional>

// The columns TblNebikiWariate and WrkNebikiWariate share, named in the copies between
// them: a shop's table may carry a column of its own.
inline constexpr QLatin1StringView kAllocationColumns(
    "Nebiki_TenpoCD, Nebiki_UriageID, Nebiki_MotoMID, Nebiki_SakiMID, Nebiki_DaiID, "
    "Nebiki_Kingaku, Nebiki_Tax");

class Connection;

class WorkAllocations {
public:
    WorkAllocations(Connection& db, qint16 shop, qint32 sale)
        : m_db(db), m_shop(shop), m_sale(sale) {}

    // The discount lines that give line s a share.
    QVector<int> discountsOn(int s) const;
    // The lines that take a share of discount line m (its remainder row left out).
    QVector<int> sharesOf(int m) const;
    // The class discount line m is allocated over; none when it has no row.
    std::optional<qint32> classOf(int m) const;

    // The lines deleted with ordinary line s: the discounts that reach it and, through
    // them, every line connected by allocations; the discounts first, then s and the
    // other lines. Each entry is the slot as it stands now.
    QVector<int> deleteList(int s) const;

    // Removes the rows of discount line x and moves every slot number above x down by
    // one (the statements that go with removing slot x from the bill).
    void removeSlotRows(int x);
    // Removes the lines of a delete list in turn, each entry lowered for the slots
    // removed before it, in one transaction; answers the slots as removed, in order,
    // so that the bill drops the same lines.
    QVector<int> removeSlots(const QVector<int>& list);

private:
    QVector<int> column(const QString& sql, const QVector<int>& values) const;
    Connection& m_db;
    qint16 m_shop;
    qint32 m_sale;
};
