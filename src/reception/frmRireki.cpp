/*
 * Shows a customer's visits side by side, each column with its date, items, staff and amounts, and
 * a link to the carte. load() reads the history into m_history, and paint() copies the columns
 * from the scroll bar's position onward into a fixed set of labels, so scrolling reads nothing
 * from the database. The widgets can be built ahead of the data: prepare() holds such a screen,
 * and open() has start() fill it from gfrmCaller, giRow and glID, which must be set by then.
 * openCarte() lends those same globals to the carte screen and restores them afterwards.
 */
#include "reception/frmRireki.h"

#include "common/basTidewell.h"
#include "common/era.h"
#include "common/globals.h"
#include "common/messages.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "customers/contracts.h"
#include "data/connection.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <functional>

namespace {
// Pixels. A slot is two rows of 28, the second 30 below the first, so it takes 58 of its pitch of
// 62; slots start at 90, 152 and so on, and the carte row follows the last one.
constexpr int kLeft = 125, kPitch = 160, kSlotTop = 90, kSlotPitch = 62, kRowHeight = 28;
constexpr int kKaruteTop = kSlotTop + kHistorySlots * kSlotPitch;

// The carte link: a click acts on release over the label.
class LinkLabel : public QLabel {
public:
    LinkLabel(QWidget* parent, std::function<void()> onClick)
        : QLabel(parent), m_onClick(std::move(onClick)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// Its texts (names of items and staff, amounts) show whole in their cells.
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new FigureLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    place(l, geometry);
    l->setAlignment(align);
    return l;
}

// A caption on a button face that does nothing and never holds the focus.
QPushButton* faceButton(QWidget* parent, const QString& name, const QString& text,
                        const QRect& geometry) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    place(b, geometry);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

const QString kLink = QStringLiteral("表　　示");

ScreenAhead<frmRireki> g_prepared;
}  // namespace

frmRireki::frmRireki() : frmRireki(true) {}

// With reading false only the widgets are made and no customer needs to be chosen yet; start()
// must then run before the screen has anything to show.
frmRireki::frmRireki(bool reading) {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("お客様履歴"));
    placeFixedSize(this, kLeft + kColumns * kPitch + 10, 530);
    setChecksCanUnload(true);
    m_keys = CommandRow(this, {.first = QRect(10, 478, 90, 40), .pitch = 96},
                        {{"ESC", QStringLiteral("戻　　る")}});
    m_keys.onPress("ESC", [this] { leave(); });

    label(this, {}, QStringLiteral("お客様名"), QRect(10, 10, 70, 28));
    lblName = label(this, frmRirekiContract::lblName, {}, QRect(80, 10, 240, 28));
    label(this, {}, QStringLiteral("様"), QRect(322, 10, 20, 28));
    label(this, {}, QStringLiteral("来店回数"), QRect(360, 10, 70, 28));
    lblRaitenSuu = label(this, QStringLiteral("lblRaitenSuu"), {}, QRect(430, 10, 70, 28));
    label(this, {}, QStringLiteral("主担当"), QRect(520, 10, 60, 28));
    lblSyuTantou = label(this, frmRirekiContract::lblSyuTantou, {}, QRect(580, 10, 190, 28));

    faceButton(this, QStringLiteral("Command1"), QStringLiteral("来 店 日"),
               QRect(10, 50, 110, 30));
    // One full-width digit per slot, indexed by k below, so kHistorySlots must not exceed 5 unless
    // this string grows with it.
    const QString digits = QStringLiteral("１２３４５");
    for (int k = 0; k < kHistorySlots; ++k) {
        const int top = kSlotTop + k * kSlotPitch;
        label(this, {}, QStringLiteral("項　目　") + digits[k], QRect(10, top, 110, kRowHeight),
              Qt::AlignCenter);
        label(this, {}, QStringLiteral("担当者 ・ 金額"), QRect(10, top + 30, 110, kRowHeight),
              Qt::AlignCenter);
    }
    label(this, {}, QStringLiteral("カルテ表示"), QRect(10, kKaruteTop, 110, 30), Qt::AlignCenter);

    for (int n = 0; n < kColumns; ++n) {
        Column& c = m_columns[n];
        // Columns start at 125, 285, 445 and so on, each 154 wide with a gap of 6 to the next.
        const int x = kLeft + n * kPitch, w = kPitch - 6;
        c.id = label(this, controlName(QStringLiteral("lblID"), n + 1), {}, QRect(x, 50, w, 30));
        c.id->hide();
        // A button face that does nothing; a label, so the carte reads it as any caption.
        c.date = label(this, controlName(frmRirekiContract::cmdRaitenbi, n + 1), {},
                       QRect(x, 50, w, 30), Qt::AlignCenter);
        c.date->setFrameStyle(QFrame::Panel | QFrame::Raised);
        for (int k = 0; k < kHistorySlots; ++k) {
            const int top = kSlotTop + k * kSlotPitch;
            const QString slot = QString::number(k + 1);
            c.item[k] = label(this, controlName(QStringLiteral("lblKoumoku") + slot, n + 1), {},
                              QRect(x, top, w, kRowHeight));
            c.staff[k] = label(this, controlName(QStringLiteral("lblTantou") + slot, n + 1), {},
                               QRect(x, top + 30, w / 2, kRowHeight));
            // Staff and amount share the width; taking w - w / 2 gives the amount the odd pixel,
            // should w become uneven.
            c.amount[k] = label(this, controlName(QStringLiteral("lblKingaku") + slot, n + 1), {},
                                QRect(x + w / 2, top + 30, w - w / 2, kRowHeight),
                                Qt::AlignRight | Qt::AlignVCenter);
        }
        // The lambda takes n by value, as the loop variable is gone when the click comes. Columns
        // are passed counting from 1, like the numbers in the control names.
        c.karute = new LinkLabel(this, [this, n] { openCarte(n + 1); });
        c.karute->setObjectName(controlName(frmRirekiContract::lblKarute, n + 1));
        place(c.karute, x, kKaruteTop, w, 30);
        c.karute->setAlignment(Qt::AlignCenter);
    }

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    place(HScroll1, kLeft, kKaruteTop + 36, kColumns * kPitch - 6, 18);
    HScroll1->setFocusPolicy(Qt::NoFocus);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    if (reading) start();
}

// Connected only after load(), whose setRange() and setValue() would otherwise trigger extra
// paints before its own at the end. Run it once per screen: a second call would connect the bar
// twice.
void frmRireki::start() {
    load();
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { paint(); });
}

// Builds the widgets and the native window ahead of use, without reading any data; does nothing
// while a prepared screen is still held.
void frmRireki::prepare() {
    if (g_prepared.held()) return;
    auto* history = new frmRireki(false);
    history->create();
    g_prepared.hold(history);
}

// start() is passed along so that the history is read for the customer chosen at opening, not at
// the time of preparing.
frmRireki* frmRireki::open() { return g_prepared.take(&frmRireki::start); }

// Draws a throwaway screen with sample texts; it lives on the stack, apart from the one prepare()
// holds, and is gone on return.
void frmRireki::warmUp() {
    frmRireki history(false);
    // The carte link and the digits and marks of dates, staff and amounts.
    for (Column& c : history.m_columns) {
        c.karute->setText(kLink);
        c.date->setText(formatWareki(today()));
        for (QLabel* l : c.amount) l->setText(QStringLiteral("0123456789,¥-"));
    }
    drawOffScreen(&history);
}

void frmRireki::load() {
    const QWidget* caller = gfrmCaller;
    const QString callerName = caller ? caller->objectName() : QString();
    // The frmUser screen has a single name label, while the board has one per row, picked by
    // giRow.
    lblName->setText(callerName == frmUserContract::screen
                         ? controlText(caller, frmUserContract::lblName)
                         : controlText(caller, frmUketukeContract::lblName, giRow));
    // Stays empty when the caller is not the board or the board's date cannot be parsed; otherwise
    // the board's day goes along to the reading.
    std::optional<QDate> before;
    if (callerName == frmUketukeContract::screen) {
        const QDate boardDay = parseWareki(controlText(caller, frmUketukeContract::lblDate));
        if (boardDay.isValid()) before = boardDay;
    }
    m_history = readVisitHistory(*gcnDB, giTenpoCD, glID, before);
    // The work table keeps the columns of the last customer shown; the screen paints
    // from what it read, so a refused write leaves the history to be seen all the same.
    guardedSave([&] { storeVisitHistory(*gcnDB, m_history); });
    lblRaitenSuu->setText(QString::number(m_history.visits) + QStringLiteral("回"));
    // The bar's value is the number, from 1, of the history column shown leftmost.
    HScroll1->setRange(1, historyBarMaximum(int(m_history.columns.size())));
    HScroll1->setValue(1);
    lblSyuTantou->setText(historyMainStaff(*gcnDB, giTenpoCD, glID));
    paint();
}

// With the bar at 3, first is 2 and the leftmost labels show m_history.columns[2]. Past the end of
// the history h is null and the labels are emptied, since they would otherwise keep the texts of
// the visit shown there before.
void frmRireki::paint() {
    const int first = HScroll1->value() - 1;
    for (int n = 0; n < kColumns; ++n) {
        Column& c = m_columns[n];
        const int at = first + n;
        const HistoryColumn* h = at < m_history.columns.size() ? &m_history.columns[at] : nullptr;
        c.id->setText(h ? QString::number(h->id) : QString());
        c.date->setText(h ? formatWareki(h->date.date()) : QString());
        for (int k = 0; k < kHistorySlots; ++k) {
            const HistorySlot* s = h ? &h->cells[k] : nullptr;
            c.item[k]->setText(s ? s->item : QString());
            c.staff[k]->setText(s ? s->staff : QString());
            c.amount[k]->setText(s ? s->amount : QString());
        }
        // The text is also the mark of a live link: openCarte() takes an empty label as no carte.
        const bool link = h && h->karute;
        c.karute->setText(link ? kLink : QString());
        if (link)
            c.karute->setCursor(Qt::PointingHandCursor);
        else
            c.karute->unsetCursor();
    }
}

void frmRireki::openCarte(int column) {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    // Turns the screen column into an index into m_history: with the bar at 3, a click in column 2
    // gives 3 - 1 + 2 - 1 = 3, the fourth visit.
    const int at = HScroll1->value() - 1 + column - 1;
    // LinkLabel reports clicks on an empty label as well, so they are dropped here.
    if (m_columns[column - 1].karute->text().isEmpty() || at >= m_history.columns.size()) return;
    // A QPointer, so that a caller destroyed while the carte is open comes back as null and not as
    // a dangling pointer.
    const QPointer<QWidget> keptCaller = gfrmCaller;
    const qint16 keptRow = giRow;
    const qint32 keptId = glID;
    const qint32 sale = m_history.columns[at].id;
    gfrmCaller = this;
    // The column on the screen, not the index into the history, because the labels of this screen
    // are named by it.
    giRow = qint16(column);
    glID = sale;
    guarded([] {
        if (Screen* s = createScreen(frmKaruteContract::screen)) s->showModal();
    });
    // The carte is modal, so it is closed by now, and the globals again describe the screen this
    // history was opened from.
    gfrmCaller = keptCaller;
    giRow = keptRow;
    glID = keptId;
    // The carte may have been deleted (or stored again) there: the link follows it,
    // also when the column is scrolled away and back.
    m_history.columns[at].karute = historyCarteLink(*gcnDB, sale);
    // The history is not read again: only this visit's link flag is fresh, and the bar stays where
    // it was.
    paint();
}
