#pragma once
// The reception board "受付・入力": the visits of the board date, one sale a row of
// the work table WrkUketuke, on 15 grid rows (a visit with a sixth item takes a
// continuation row). Its row cells open the pickers, the customer screen, item entry,
// the history and the carte for the row's visit; those screens write the row's cells
// by name (reception/contracts.h) or set gbRefresh / gbResort for the next activation.
#include "common/commandrow.h"
#include "common/screen.h"
#include "data/recordset.h"
#include "data/rowwatch.h"
#include "reception/boardrows.h"

#include <QDate>

#include <array>
#include <memory>

class ClickLabel;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;
class RepaintSheet;

class frmUketuke : public Screen {
    Q_OBJECT
public:
    frmUketuke();

    // Does once a process, on a board of sample rows that is never shown, what the first
    // opening would otherwise wait for: the fonts of its cells and captions made, the
    // captions laid out and the glyphs of its fixed texts drawn.
    static void warmUp();

    // The board the menu's 受付・入力 opens: the one prepare() made while the menu waited,
    // else a new one; either way dated today and built then, as a new board is.
    static frmUketuke* open();
    // Makes the controls of the next opening's board ahead, while the menu waits: a board
    // without data, never shown, kept for open(). Nothing when one is already kept.
    static void prepare();

    // The board's snapshot of the work table in its current order, and that order.
    const Recordset& rows() const { return mrsUketuke; }
    QString orderBy() const { return msOrderBy; }

    // Paints the grid from the snapshot at the scroll bar's value (bottom-row mode
    // when SaisyuGyou reads "1").
    void mprcDispList();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // A board without data when build is false (the warm-up's and the prepared one).
    explicit frmUketuke(bool build);
    // Today on the date and the board built: what the opening does after the controls.
    void start();

    struct Row {
        QPushButton* del = nullptr;
        QLabel *id = nullptr, *rezi = nullptr, *reziTan = nullptr, *yoyaku = nullptr,
               *line = nullptr, *gyou = nullptr;
        ClickLabel *raiten = nullptr, *no = nullptr, *name = nullptr, *rireki = nullptr,
                   *syousai = nullptr, *karute = nullptr, *reziTobiClick = nullptr,
                   *reziClick = nullptr;
        std::array<QLabel*, 5> koumoku{}, tantou{}, marker{};
    };

    // An action that opens a dialog: the activation its closing brings runs once the
    // action has finished, so the action sees the dialog's answer first.
    struct Acting {
        explicit Acting(frmUketuke* board);
        ~Acting();
        frmUketuke* board;
    };
    void onActivate();
    void mprcBuildUketuke();
    void readWorkTable();
    // Restarts the watch on the work table's writes: mrsUketuke is the table now.
    void watchWorkTable();
    // mrsUketuke as readWorkTable would leave it, reading only what was written since.
    void refreshWorkTable();
    // Sorts the snapshot in memory and stores the sort numbers; lights the header given.
    bool applySort(const QString& orderBy, int litHeader = -1);
    void showTotals(bool visitors);
    void setHeaderColours(int lit);
    void paintRow(int n, const BoardRowTexts& t);
    // Marks the cells' columns, headers to the bottom, for one repaint of their whole area.
    void repaintGridWhole();
    void resetScrollBar(int minimum);
    void lightRow(int r);
    void clearHighlight();
    void tick();
    void printScreen();
    void walkIn();
    void deleteVisitOn(int n);

    void backToMenu(const QString& jump = QString());
    void openFor(const QString& screen, int n, qint32 id, bool busyFirst = false);
    void clickRaiten(int n);
    void clickNo(int n);
    void clickName(int n);
    void clickRireki(int n);
    void clickSyousai(int n);
    void clickItems(int n, bool registerJump);
    void clickKarute(int n);
    void chooseDate();

    CommandRow m_keys;
    std::array<Row, 16> m_rows;  // 1 .. 15
    std::array<QPushButton*, 12> m_headers{};
    QScrollBar* VScroll1 = nullptr;
    QLabel *lblDate = nullptr, *lblWeek = nullptr, *lblDateMode = nullptr, *Picture1 = nullptr,
           *CtlDigital1 = nullptr, *Picture2 = nullptr, *SaisyuGyou = nullptr, *Tobashi = nullptr;
    QLabel *lblRaitenKei = nullptr, *lblUriageKei = nullptr, *lblGjyutuKei = nullptr,
           *lblSyouhinKei = nullptr, *lblGNebikiKei = nullptr, *lblSNebikiKei = nullptr;
    QTimer* Timer1 = nullptr;

    Recordset mrsUketuke;
    // The work table's writes since mrsUketuke was read whole.
    std::unique_ptr<RowWatch> m_watch;
    QString msOrderBy;
    int miLitRow = 0;
    int m_acting = 0;
    bool m_activationPending = false;
    // The grid's area, taken for repaint whole before most cells change.
    RepaintSheet* m_gridSheet = nullptr;
    // The header lit by setHeaderColours; none coloured before its first call.
    int m_litHeader = -1;
    bool m_headersColoured = false;
    // The colour each row's class tags were last given.
    std::array<std::array<quint32, 5>, 16> m_markerFills{};
};
