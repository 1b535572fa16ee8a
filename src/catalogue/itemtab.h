#pragma once
// The editing state of an item editor: the middle classes on its twenty tabs, the
// settings its tax and points come from, and the 99-row buffer of the tab shown,
// with the check and the save of that buffer. No widget header; the screens
// (ItemEditor and its editors) paint and type into it.
//
// The product and discount editors extend it: extra row fields through text() /
// setText() for field numbers from kBaseFields on, and the hooks under "For the
// editors of the other classes".
#include "data/recordset.h"

#include <QString>
#include <QStringList>

class Connection;

#include <array>
#include <optional>

// The range of prices and taxes, and of points and assessment points (stock too).
constexpr double kAmountMin = -99999999;
constexpr double kAmountMax = 999999999;
constexpr double kPointMin = -99999;
constexpr double kPointMax = 999999;

// A number text as it is stored: thousands separators accepted, a fraction to the
// nearest whole number with halves to even; an empty or unreadable text is 0.
qint64 storedNumber(const QString& text);
// The price box's own reading when it is left: halves away from zero.
qint64 wholeHalfAway(const QString& text);

// One buffer row: the item shown there and its texts as shown.
struct typBunruiRow {
    qint16 SID = 0;  // the stored item on this row; 0 = none
    QString Name;
    QString Kingaku;
    QString Tax;
    QString Point;
    QString Satei;
};

// Which action saves: the texts of some editors differ by it.
enum class SaveAction { TabSwitch, CsvOutput, Close };

// A failed check: the message to show, and the row and field to focus.
struct ItemCheckFailure {
    int row = 0;
    int field = 0;
    QString text;
    QString title;
};

class ItemTabModel {
public:
    static constexpr int kRows = 99;
    static constexpr int kTabs = 20;
    enum Field { FName, FKingaku, FTax, FPoint, FSatei, kBaseFields };

    // did: the first-level class; itemWord: how its messages name an item ("分類１名").
    // The model reads and writes the shop's catalogue through db.
    ItemTabModel(Connection& db, qint16 shop, qint16 did, const QString& itemWord);
    virtual ~ItemTabModel() = default;
    ItemTabModel(const ItemTabModel&) = delete;
    ItemTabModel& operator=(const ItemTabModel&) = delete;

    qint16 did() const { return m_did; }
    Connection& db() const { return m_db; }
    qint16 shop() const { return m_shop; }

    // ---- tabs and settings (the screen's load) ----
    struct Tab {
        bool active = false;
        QString caption;
        qint16 tid = 0;  // maTyuuTID
    };
    void loadTabs();
    const Tab& tab(int index) const { return m_tabs.at(index); }
    void loadSettings();
    // Stores the switch in this class's column of TblSystem.
    void storeTaxSwitch();

    bool taxAuto = false;    // mbTaxAuto
    qint64 taxRate = 0;      // hundredths of a percent
    qint64 pointKansan = 0;  // yen per point; 0 = no points
    qint16 hasuuKeta = 0;    // unit code for mfunHasuuSyori
    qint16 hasuuSyori = 0;   // rounding mode

    // The automatic tax and the points of a price, formatted "#,##0".
    QString taxText(qint64 price) const;
    QString pointsText(qint64 price) const;

    // ---- the buffer of the tab shown ----
    int currentTab() const { return m_tab; }  // miTyuu; 0 before the first
    qint16 currentTid() const { return m_tab ? m_tabs[m_tab].tid : 0; }
    typBunruiRow& row(int r) { return m_rows.at(r); }
    const typBunruiRow& row(int r) const { return m_rows.at(r); }
    virtual int fieldCount() const { return kBaseFields; }
    virtual QString text(int r, int field) const;
    virtual void setText(int r, int field, const QString& text);
    // Exchanges two rows whole: the items change places and keep their numbers.
    virtual void swapRows(int a, int b);
    // Empties every row.
    virtual void clearBuffer();
    // Reads the tab's stored items onto the rows their order names.
    void loadTab(int index);

    // What still uses an item of the tab shown.
    enum class Usage { None, Sales, Reservations };
    Usage usage(qint16 sid) const;

    // The check of all rows; the first failure, or none.
    std::optional<ItemCheckFailure> check(SaveAction action) const;
    // Writes all rows in one transaction; answers the kept-rows lines
    // (row number, three spaces, stored name) of items still in use.
    QStringList write();
    // The message that lists kept rows.
    static QString keptMessage(const QStringList& kept);

protected:
    // ---- For the editors of the other classes ----
    // The first line of the too-long-name message; some editors word it by action.
    virtual QString nameTooLongFirstLine(SaveAction action) const;
    virtual QString nameRequiredText() const;
    // Per row, after the assessment-points check and before the required name.
    virtual std::optional<ItemCheckFailure> checkExtra(int r) const;
    // Fills the extra fields of a row from its stored item.
    virtual void fillRow(int r, const Recordset& items) {
        Q_UNUSED(r)
        Q_UNUSED(items)
    }
    // After all items are on their rows.
    virtual void afterLoad() {}
    // Once the check passed, before the first write.
    virtual void beforeWrite() {}
    // After a stored item was written back with its row's values.
    virtual void afterUpdate(int r, qint16 sid) {
        Q_UNUSED(r)
        Q_UNUSED(sid)
    }
    // Before an item that nothing uses is deleted.
    virtual void beforeDelete(qint16 sid) { Q_UNUSED(sid) }
    // The supplier a new item is stored with.
    virtual qint32 newSiiresaki(int r) const {
        Q_UNUSED(r)
        return 0;
    }
    // After a new item was stored under its number.
    virtual void afterInsert(int r, qint16 sid) {
        Q_UNUSED(r)
        Q_UNUSED(sid)
    }

    // The tab's stored items (mrsSyoBunrui), read by loadTab() and again after an insert.
    Recordset m_items;
    void readItems();

private:
    static bool anyText(const typBunruiRow& row);
    qint16 freeNumber();

    Connection& m_db;
    qint16 m_shop;
    qint16 m_did;
    QString m_itemWord;
    int m_tab = 0;
    std::array<Tab, kTabs + 1> m_tabs{};
    std::array<typBunruiRow, kRows + 1> m_rows{};
};
