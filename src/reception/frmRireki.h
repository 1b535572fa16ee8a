#pragma once
// お客様履歴: the settled visits of one customer, four columns side by side, moved by
// the bar under them. Opened modally with glID (the customer) and gfrmCaller; from
// the reception board only the visits before its date are shown. A column's carte
// link opens the carte screen frmKarute with gfrmCaller = this screen, giRow = the
// column and glID = the column's sale; the hand-over values are put back after it.
#include "common/commandrow.h"
#include "common/screen.h"
#include "reception/contracts.h"
#include "reception/visithistory.h"

#include <array>

class QLabel;
class QScrollBar;

class frmRireki : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen = frmRirekiContract::screen;
    static constexpr int kColumns = frmRirekiContract::kColumns;
    frmRireki();

    // Draws once a process, on a history that is never shown and reads nothing, what the
    // first opening would otherwise wait for: its fonts, captions and fixed glyphs.
    static void warmUp();
    // A history made while the menu waits, for the next opening: its controls placed, its
    // window made and the picture it is painted into written once. open() reads into it
    // (or into a new one when none is made).
    static void prepare();
    static frmRireki* open();

private:
    // A history without data when reading is false (the warm-up's and the prepared one).
    explicit frmRireki(bool reading);
    void start();  // reads the customer's visits and shows the first columns

    struct Column {
        QLabel* id = nullptr;
        QLabel* date = nullptr;
        QLabel* karute = nullptr;
        std::array<QLabel*, kHistorySlots> item{}, staff{}, amount{};
    };
    void load();
    void paint();  // the four columns from the first one shown
    void openCarte(int column);

    CommandRow m_keys;
    QLabel* lblName = nullptr;
    QLabel* lblRaitenSuu = nullptr;
    QLabel* lblSyuTantou = nullptr;
    QScrollBar* HScroll1 = nullptr;
    std::array<Column, kColumns> m_columns;
    VisitHistory m_history;
};
