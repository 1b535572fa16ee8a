#pragma once
// The staff list the two choosers offer, and the condition lines they file.
// No widget header.
#include <QString>
#include <QStringList>
#include <QVector>

class Connection;

struct StaffEntry {
    qint16 id = 0;  // 1..99 current staff, 100 and above former staff
    QString name;   // family name, two blanks, given name
};

// The modes of frmTantouSelect, told apart by giTantou.
enum class ChooserMode { Search, ItemEntry, StaffAnalysis, CategorySummary };
ChooserMode chooserMode(int giTantouValue);
bool isMultiChoice(ChooserMode mode);

// The shop's staff in list order (at most 99), current staff only when asked.
QVector<StaffEntry> loadStaffList(Connection& db, qint16 shop, bool currentOnly);

constexpr int kStaffListMax = 99;

// 主担当が「3:山田  花子」
QString mainStaffLine(const StaffEntry& e);

// What frmTantouSelect answers, worked out from the chosen entries (in list order)
// before anything is written; applyStaffAnswer (frmTantouSelect.h) writes it.
struct StaffAnswer {
    ChooserMode mode = ChooserMode::CategorySummary;
    QStringList lines;           // search: one main-staff line per chosen entry
    StaffEntry staff;            // the single-choice modes: the chosen entry
    bool customerFound = false;  // item entry: the visit's customer took the staff
};
StaffAnswer staffAnswer(ChooserMode mode, const QVector<StaffEntry>& chosen);

// Makes a staff member the main staff of a customer of the shop; false when the
// shop has no such customer.
bool setMainStaff(Connection& db, qint16 shop, qint64 member, qint16 staff);
// ﾒﾆｭｰ担当が「12:佐藤  一郎」 with フリー (mark 1), 指名 (mark 2) or nothing.
QString menuStaffLine(const StaffEntry& e, int mark);
