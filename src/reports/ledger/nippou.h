#pragma once
// The daily report's figures (売上日報): one record per date range with the takings by
// first-level class, the register's cash and card, the visitors by class, the averages
// per visitor, staff member and technician, and the by-item analysis (種目別分析).
// Worked out in memory from the settled sales of the shop; nothing is stored.
// No widget header.
#include <QDate>
#include <QString>
#include <QVector>

#include <array>
#include <memory>
#include <vector>

class Connection;

// One row of the by-item analysis.
struct typNippouBunrui {
    int DID = 0;  // class of a class row; 4 / 5 the 値引 rows; 1 / 2 subtotals; 9 the total
    int TID = 0;
    QString Name{};
    double Kingaku = 0;
    double Ninzuu = 0;
    int Syubetu = 0;  // 0 class or 値引, 1 小計 / 合計, 2 3 4 closing rules, 5 blank
};

// The figures of one date range. Slots are addressed by number, as the report's rows are:
// Kingaku / Ninzuu 1 to 20, Nuki / Tax / Komi 1 to 14; element 0 stays 0.
struct typNippou {
    QDate Hiduke{};  // the range's first day
    std::array<double, 21> Kingaku{};
    std::array<double, 21> Ninzuu{};
    std::array<double, 15> Nuki{};
    std::array<double, 15> Tax{};
    std::array<double, 15> Komi{};
    QVector<typNippouBunrui> Bunrui{typNippouBunrui{}};  // element 0 is an empty row
};

// The report's choices on its screen.
struct NippouOptions {
    bool perDay = true;    // 日ごとで集計, else 合計で集計
    bool byLines = false;  // 延べ人数で集計, else 実人数で集計
    bool withTax = true;   // 税込, else 税抜 (the by-item amounts only)
};

// The settings the report reads from TblSystem.
struct NippouSettings {
    int staff = 0;       // System_Staff
    int gizyutusya = 0;  // System_Gizyutusya
    int simebi = 0;      // System_Simebi: 99 the month's last day, 0 not set
    int sairai = 0;      // System_Sairai: 0 no new-return class
};
// The first settings row; without one, the values as they were.
NippouSettings readNippouSettings(Connection& db, const NippouSettings& before);

// The ratio text: mode 0 the plain quotient (shortest decimal, for the averages), any
// other mode value / base × 100 to one decimal, half to even, with "%"; the modes 5, 13,
// 15, 17 and 20 (the bracketed rows) in brackets. A zero on either side is 0.
QString mfunRituStr(int mode, double value, double base);

// The closing period a range lies in: the first day of the period, or the refusal.
struct NippouPeriod {
    QString refusal{};  // empty when the range is accepted
    QDate start{};      // the day after the last closing day before From
    QDate closing{};    // the first closing day on or after From
};
NippouPeriod nippouPeriod(int simebi, const QDate& from, const QDate& to);

// A day as the report writes it: 2003年12月1日.
QString nippouDateText(const QDate& day);

// The sales of the shop settled from `from` to `to`, read once; the records of any
// ranges inside it are then worked out in memory.
class NippouSales {
public:
    NippouSales(Connection& db, int shop, const QDate& from, const QDate& to);
    // As above for figures with this new-return limit (System_Sairai) only: a customer's
    // earlier visits may stop being counted one past a short limit, which classes the
    // visit alike and spares the regulars' long histories.
    NippouSales(Connection& db, int shop, const QDate& from, const QDate& to, int sairai);
    // Moved, never copied: the sales are held where they were read.
    NippouSales(NippouSales&&) = default;
    NippouSales& operator=(NippouSales&&) = default;
    NippouSales(const NippouSales&) = delete;
    NippouSales& operator=(const NippouSales&) = delete;
    // The record of the days from..to (inside the range read).
    typNippou figures(const QDate& from, const QDate& to, const NippouOptions& options,
                      const NippouSettings& settings) const;

    struct Line {  // a sale's lines of one middle class
        int did = 0, tid = 0;
        double kin = 0, tax = 0, gNebiki = 0, gTax = 0, sNebiki = 0, sTax = 0;
        int lines = 0;   // how many lines
        int gLines = 0;  // of them with a class 1 discount
        int sLines = 0;  // with a class 2 discount
        int row = 0;     // its row of the by-item analysis, 0 none
    };
    struct Sale {
        qint64 id = 0;
        QDate day;
        double total = 0;  // with tax
        double card = 0;
        bool designated = false;
        bool free = true;  // no main staff member, or no customer row at all
        int earlier = 0;   // settled visits before the day (customers with a main staff);
                           // with a limit, those before the range may stop one past it
        // Its lines, by class, then middle class: a run of the lines of one piece read.
        int piece = 0;
        int lineCount = 0;
        qsizetype firstLine = 0;
    };

private:
    void read(Connection& db, int shop, const QDate& from, const QDate& to, int cap);
    std::vector<std::vector<Sale>> m_pieces;  // the sales, by the piece read
    std::vector<const Sale*> m_sales;         // those with lines, by sale number
    std::vector<std::vector<Line>> m_lines;   // the sales' lines, by the piece read
    QVector<typNippouBunrui> m_skeleton;
    int m_discountRow[2] = {0, 0};  // the rows of the 値引 of classes 1 and 2, 0 none
};

// How many sales of the range pay for one helper thread of the read (4000); tests lower it
// to run the helpers on a small fixture. Answers the one it replaces.
int setNippouSalesPerHelper(int sales);
// Whether the settled visits before the range may come from the customers' kept figures
// (TblUserRaiten) less the visits read from the range's start on, when those are few (on);
// off counts every customer's over the sales, as a recount would. Answers the one it replaces.
bool setNippouCountsFromTotals(bool on);

// The two result arrays of a run: element 0 empty in each; per day element i is day i
// and the period from the period's start to day i, else element 1 the whole range.
struct NippouRun {
    QVector<typNippou> days{typNippou{}};
    QVector<typNippou> months{typNippou{}};
    // The sales the figures were worked out from: freed with the run, so that whoever
    // holds it can free them once the figures are shown rather than while they are awaited.
    std::shared_ptr<const NippouSales> sales{};
};
NippouRun runNippou(Connection& db, int shop, const QDate& from, const QDate& to,
                    const QDate& periodStart, const NippouOptions& options,
                    const NippouSettings& settings);
