#pragma once
// What the settings screen checks before it stores the TblSystem row, and the
// columns it stores. No widget header.
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// The settings screen's boxes and working values as the save reads them.
struct SystemForm {
    QString name, address1, address2, tel, fax, mail;  // page 1
    QString tax, point;                                // page 2
    int printTaxK = 0;
    QString pop3, smtp, mailUser, mailPath;  // page 3
    QString tenpoID = QStringLiteral("1");
    QString nebikiritu;  // page 8
    int hasuu = -1;      // entry of cboHasuu, -1 none
    int nebikiSyori = 0;
    QString free1, free2, free3;  // page 5
    QString cycle;                // page 6
    QString staff, gizyutusya;    // page 9
    int simebi = -1;              // entry of cboSimebi, -1 none
    bool sairai = false;
    QString raitenKaisuu;
    bool timeK = false;
    bool pointPrint = false;
    int syuTanSimei = 0;  // chosen option of each pair
    int koumokuTanSimei = 0;
};

// The first check that fails: its box, its page and the control to focus.
struct FormFailure {
    int step = 0;
    QString text;
    QString title;
    int page = 0;
    QString control;
};

// The checks of the save in their order; none when every one passes.
std::optional<FormFailure> checkSystemForm(const SystemForm& form);

using ColumnValues = QVector<QPair<QString, QVariant>>;

// The columns the save stores and their values, for a form that passed its checks.
// mailPath and backUp are the stored values to write, none to leave the column as it is;
// a closing day not chosen leaves System_Simebi as it is.
ColumnValues systemColumns(const SystemForm& form, const std::optional<QVariant>& mailPath,
                           const std::optional<QString>& backUp);

// The cboHasuu entries and their rounding units, the cboSimebi entries and their days.
extern const char* const kHasuuEntries[4];
extern const int kHasuuUnits[4];
extern const char* const kSimebiEntries[6];
extern const int kSimebiDays[6];
int hasuuIndexOf(qint64 unit);  // -1 when the unit is none of the four
int simebiIndexOf(qint64 day);  // -1 when the day is none of the six
