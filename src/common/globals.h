#pragma once
// Process-wide values that need no widget: the shared connection, the settings
// values copied from TblSystem, and the plain hand-over values through which one
// screen hands another its answer. The screens' own (the openers) are in
// basTidewell.h. All live on the one user-interface thread.
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>
#include <memory>

#include "data/connection.h"

// One bill line of the visit being entered.
struct typMeisai {
    QString TyuName;     // middle-class name
    qint16 DID = 0;      // first-level class; 4 and 5 are the register's whole-bill discounts
    qint16 TID = 0;      // middle class
    qint16 SID = 0;      // item
    QString Name;        // item name; empty = empty slot
    qint32 Kingaku = 0;  // unit price, negative for discounts
    qint32 Tax = 0;      // unit tax
    QString TantouSei;   // staff family name
    qint16 Tantou = 0;   // staff ID
    qint16 Kosuu = 1;    // quantity
    qint32 Satei = 0;    // assessment points
    qint32 Point = 0;    // points per unit
    qint32 Simei = 0;    // 1 designated, 0 not
};

// The label printer and its margins in millimetres.
struct typSysPrint {
    QString Printer;
    float MarginU = 0;
    float MarginL = 0;
};

// ---- Settings values ----
inline std::unique_ptr<Connection> gcnDB;
inline QString gsDBPath;
inline qint16 giTenpoCD = 0;
inline bool gbTimeAmPm = false;
inline quint8 giPrintTaxK = 0;
inline std::array<QString, 3> gsFreeName;

// ---- Hand-over values ----
inline qint16 giRow = 0;
inline qint32 glID = 0;
inline qint32 glDlgResult = 0;
inline bool gbRefresh = false;
inline bool gbCanUnload = false;
inline bool gbResort = false;
inline bool gbBackToEntry = false;
inline bool gbRegisterJump = false;
inline qint16 giPick = 0;
inline bool gbPressed = false;
inline quint8 giDateSide = 0;
inline quint8 giResultMode = 0;
inline QString gsCondition;
inline bool gbReferrerMode = false;
inline quint8 giTantou = 0;
inline qint32 glPickedUser = 0;
inline bool gbUserDeleted = false;
inline qint16 giReziTantou = 0;
// The card and cash parts of a payment and the amount tendered, in whole yen.
inline qint64 gdKurejitto = 0;
inline qint64 gdGenkin = 0;
inline qint64 gdNyukin = 0;
inline std::array<qint16, 3> giReziRitu{};
inline QString gsFolder;
inline bool gbFolderCancel = false;
inline typSysPrint gtSysPrint;
inline qint32 glDMFilter = 0;
// The label mode the direct-mail menu hands to the label-sheet chooser: true joint-name labels.
inline bool gbTackRenmei = false;
inline std::array<typMeisai, 12> gtMeisai;
inline qint16 giMeisaiIdx = 0;

// Carte photo slots: [n][0] the work copy's path, [n][1] its rotation "1".."4".
inline std::array<std::array<QString, 2>, 3> gsKarutePic;
inline std::array<quint8, 3> giKarutePrint{};

// Lookup chooser hand-over (with giTantou for the staff).
inline quint8 giPickedArea = 0;
inline quint8 giPickedJob = 0;
inline quint8 giPickedKikkake = 0;
inline QString gsPickedArea;
inline QString gsPickedJob;
inline QString gsPickedStaff;
inline QString gsPickedKikkake;

// Search condition dialogs.
inline quint8 giSuuMode = 0;
inline quint8 giBunruiMode = 0;
inline quint8 giFreeNo = 0;

// The year-on-year report's groups offered for printing at once: element i is group i
// (element 0 is not used), its caption ("集計分類なし" for a chain of one key) and the
// user's mark.
struct typPrintGroup {
    QString Name;
    bool Selected = false;
};
inline QVector<typPrintGroup> gaPrintGroups;

// Puts the plain hand-over values back to their start values (never the settings values).
void resetPlainHandOverValues();
