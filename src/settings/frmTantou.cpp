/*
 * Edits the list of persons in charge for one shop, ten rows at a time over a longer set of
 * numbered slots. The slots are loaded once into mtTantou, and the scroll bar decides which of
 * them the rows show. Edits, clears and swaps change only that memory copy. Closing with ESC
 * checks the slots and stores them all, while F4 closes without storing. A few flags keep
 * painting, the kana box and the two hidden reading boxes from triggering one another.
 */
#include "settings/frmTantou.h"

#include "common/basTidewell.h"
#include "common/commandrow.h"
#include "common/gridnavigator.h"
#include "common/helpers.h"
#include "common/inputmode.h"
#include "common/lengthmessage.h"
#include "common/imecapture.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "common/typedlimit.h"
#include "common/listwidgets.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Rows are numbered from 1 in m_rows, in the control names and in the slot arithmetic.
constexpr int kRows = 10;
constexpr int kTop = 96;
constexpr int kRowHeight = 38;
// Characters each box takes, and the half-width units its Enter check allows.
constexpr int kSeiChars = 6, kMeiChars = 10, kKanaChars = 15, kTelChars = 13;
// The index is the column number that Row::box takes: 0 family name, 1 given name, 2 kana.
constexpr int kUnits[3] = {6, 10, 15};

QLabel* heading(QWidget* parent, const QString& name, const QString& caption, int x, int w) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    place(l, x, kTop - 28, w, 24);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return l;
}

QLineEdit* box(QWidget* parent, const QString& name, int i, int maxChars) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(controlName(name, i));
    limitTypedChars(e, maxChars);
    return e;
}

}  // namespace

frmTantou::frmTantou() {
    setObjectName(QStringLiteral("frmTantou"));
    setWindowTitle(QStringLiteral("担当者登録"));
    placeFixedSize(this, 720, 570);

    auto* title = new QLabel(QStringLiteral("担　当　者　登　録"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    place(title, 0, 8, 720, 44);
    title->setAlignment(Qt::AlignCenter);
    {
        QFont f = ownType(title);
        f.setPointSize(20);
        f.setBold(true);
        setType(title, f);
    }
    heading(this, QStringLiteral("lblTSei"), QStringLiteral("姓"), 150, 110);
    heading(this, QStringLiteral("lblTMei"), QStringLiteral("名"), 266, 170);
    heading(this, QStringLiteral("lblTKana"), QStringLiteral("カナ"), 442, 190);
    heading(this, QStringLiteral("lblTTel"), QStringLiteral("ＴＥＬ"), 0, 0)->hide();

    // Shift+Tab from the first family-name box ends on PicFocus1; Tab from there
    // goes on into the first row.
    new FocusHolder(this, QStringLiteral("PicFocus3"), [this](Qt::FocusReason why) {
        if (why == Qt::BacktabFocusReason)
            focusHolder()->setFocus(Qt::OtherFocusReason);
        else
            m_rows[1].sei->setFocus(Qt::TabFocusReason);
    });
    // Qt's default tab order follows creation order, so the rows must be created between the two
    // focus holders for Tab to reach PicFocus3 before row 1 and PicFocus2 after row 10.
    for (int i = 1; i <= kRows; ++i) buildRow(i);
    // After the last row's kana box: one slot on, into the last row.
    new FocusHolder(this, QStringLiteral("PicFocus2"), [this](Qt::FocusReason) {
        // With the bar at 10 the last row shows slot 10; moving it to 11 brings slot 11 into that
        // row. At the maximum nothing scrolls and the focus returns to the same last row.
        if (m_bar->value() < m_bar->maximum()) m_bar->setValue(m_bar->value() + 1);
        m_rows[kRows].sei->setFocus(Qt::TabFocusReason);
    });

    m_bar =
        listScrollBar(this, QStringLiteral("vsbBar"), QRect(644, kTop, 22, kRows * kRowHeight - 4),
                      10, 99, 9, [this] { mprcDispList(); });
    // During a drag the bar's value stays as it was until the thumb is released, so slotOfRow
    // keeps matching the slots that are painted.
    m_bar->setTracking(false);

    auto* grid = new GridNavigator(this);
    for (int c = 0; c < 3; ++c) {
        QVector<QWidget*> boxes;
        for (int i = 1; i <= kRows; ++i) boxes << m_rows[i].box(c);
        // The navigator counts a column's boxes from 0, hence row + 1.
        grid->addColumn(boxes, [this, c](int row) {
            if (gfunCheckByteLen(m_rows[row + 1].box(c)->text(), 0, kUnits[c])) return true;
            msgBox(tooLongMessage(kUnits[c]), vbOKOnly | vbCritical,
                   QStringLiteral("文字数エラー"));
            return false;
        });
    }
    grid->setScrollBar(m_bar);

    const CommandRow keys(
        this, {.first = QRect(16, 500, 136, 52), .pitch = 140, .pointSize = 11, .labelHeight = 0},
        {{"F1", QStringLiteral("入　　替")},
         {"F2"},
         {"F3"},
         {"F4", QStringLiteral("変更せず戻　　る")},
         {"ESC", QStringLiteral("更新して戻　　る")}});
    m_f1 = keys.button("F1");
    connect(m_f1, &QPushButton::clicked, this, [this] {
        if (m_f1->isEnabled()) swapSlots();
    });
    connect(keys.button("F4"), &QPushButton::clicked, this, [this] { leave(false); });
    connect(keys.button("ESC"), &QPushButton::clicked, this, [this] { leave(true); });

    // Only the first activation sets the focus; later ones leave it where the user was working.
    connect(this, &Screen::activated, this, [this] {
        if (!m_firstActivation) return;
        m_firstActivation = false;
        m_rows[1].sei->setFocus(Qt::OtherFocusReason);
    });

    // Loading comes last because painting needs the rows, the scroll bar and the F1 button to
    // exist.
    mtTantou = loadTantouSlots(*gcnDB, giTenpoCD);
    m_swap.clear();
    mprcDispList();
    mbSave = false;
}

// The handlers capture the row number, not a slot number, and look the slot up at each change,
// because scrolling puts another slot into the same row.
void frmTantou::buildRow(int i) {
    Row& r = m_rows[i];
    const int y = kTop + (i - 1) * kRowHeight;
    r.clear = new QPushButton(QStringLiteral("ｸﾘｱ"), this);
    r.clear->setObjectName(controlName(QStringLiteral("cmdClear"), i));
    place(r.clear, 16, y, 56, kRowHeight - 6);
    r.clear->setFocusPolicy(Qt::NoFocus);
    connect(r.clear, &QPushButton::clicked, this, [this, i] { clearRow(i); });

    r.id = new LabelButton(this, controlName(QStringLiteral("lblID"), i),
                           controlName(QStringLiteral("lblBack"), i));
    place(r.id, 82, y, 58, kRowHeight - 6);
    connect(r.id, &LabelButton::clicked, this, [this, i] {
        // The selection holds slot numbers rather than rows, so it survives scrolling: slot 3 can
        // be marked, the list scrolled, and slot 50 marked as its partner. Repainting updates the
        // colours and F1.
        m_swap.click(slotOfRow(i));
        mprcDispList();
    });

    r.sei = box(this, QStringLiteral("txtSei"), i, kSeiChars);
    place(r.sei, 150, y, 110, kRowHeight - 6);
    r.mei = box(this, QStringLiteral("txtMei"), i, kMeiChars);
    place(r.mei, 266, y, 170, kRowHeight - 6);
    r.kana = box(this, QStringLiteral("txtKana"), i, kKanaChars);
    setInputMode(r.kana, InputMode::HalfKana);
    place(r.kana, 442, y, 190, kRowHeight - 6);
    r.tel = box(this, QStringLiteral("txtTel"), i, kTelChars);
    setInputMode(r.tel, InputMode::Off);
    // The telephone number has no visible box, but it is still painted and emptied along with its
    // row.
    r.tel->hide();
    r.seiKana = new QLineEdit(this);
    r.seiKana->setObjectName(controlName(QStringLiteral("txtSeiKana"), i));
    r.seiKana->hide();
    r.meiKana = new QLineEdit(this);
    r.meiKana->setObjectName(controlName(QStringLiteral("txtMeiKana"), i));
    r.meiKana->hide();
    if (i % 2 == 1)
        for (QLineEdit* e : {r.sei, r.mei, r.kana, r.tel}) setBackColour(e, 0xEFFFFF);
    // Leaving a box shows the start of its text.
    for (QLineEdit* e : {r.sei, r.mei, r.kana}) e->installEventFilter(this);

    // Every change but painting goes straight into the slot the row shows.
    connect(r.sei, &QLineEdit::textChanged, this, [this, i](const QString& t) {
        if (!m_painting) slotOfRowRef(i).Sei = t;
    });
    connect(r.mei, &QLineEdit::textChanged, this, [this, i](const QString& t) {
        if (!m_painting) slotOfRowRef(i).Mei = t;
    });
    connect(r.tel, &QLineEdit::textChanged, this, [this, i](const QString& t) {
        if (!m_painting) slotOfRowRef(i).Tel = t;
    });
    connect(r.kana, &QLineEdit::textChanged, this, [this, i](const QString& t) {
        if (m_painting) return;
        // Stored before the m_rebuilding test, so that a kana text rebuilt from the readings
        // reaches the slot as well.
        slotOfRowRef(i).Kana = t;
        if (m_rebuilding) return;
        Row& row = m_rows[i];
        if (t.isEmpty()) {
            row.seiKana->clear();
            row.meiKana->clear();
            return;
        }
        // Typed by hand: its two parts are the names' readings, so that a name changed
        // afterwards replaces its own part and keeps the other as typed.
        const auto [sei, mei] = splitTantouKana(t);
        // Without this flag, setting the first reading would rebuild the kana box from the new
        // family part and the old given part, overwriting what is being typed. The readings
        // themselves still reach the slot, since their handlers store before calling rebuild.
        m_splitting = true;
        row.seiKana->setText(sei);
        row.meiKana->setText(mei);
        m_splitting = false;
    });
    // A captured reading rebuilds the kana box from both readings.
    auto rebuild = [this, i] {
        if (m_splitting) return;
        Row& row = m_rows[i];
        // Keeps the kana handler from splitting the joined text back into the readings it came
        // from. Readings ﾔﾏﾀﾞ and ﾀﾛｳ give "ﾔﾏﾀﾞ ﾀﾛｳ".
        m_rebuilding = true;
        row.kana->setText(row.seiKana->text() + QLatin1Char(' ') + row.meiKana->text());
        m_rebuilding = false;
    };
    connect(r.seiKana, &QLineEdit::textChanged, this, [this, i, rebuild](const QString& t) {
        if (m_painting) return;
        slotOfRowRef(i).SeiKana = t;
        rebuild();
    });
    connect(r.meiKana, &QLineEdit::textChanged, this, [this, i, rebuild](const QString& t) {
        if (m_painting) return;
        slotOfRowRef(i).MeiKana = t;
        rebuild();
    });
    // Readings are kept in half-width form.
    gprcImeCapture(r.sei, r.seiKana, vbNarrow);
    gprcImeCapture(r.mei, r.meiKana, vbNarrow);
}

// The bar's value is the slot in the last row. At 10 the rows show slots 1 to 10; at 99 they show
// 90 to 99.
int frmTantou::slotOfRow(int i) const { return m_bar->value() - 10 + i; }

void frmTantou::mprcDispList() {
    // The loop's t refers to the slot itself. Unguarded, setting seiKana would rebuild the kana
    // box and overwrite t.Kana before it had been painted.
    m_painting = true;
    for (int i = 1; i <= kRows; ++i) {
        const int s = slotOfRow(i);
        const typTantouRow& t = mtTantou[s];
        Row& r = m_rows[i];
        r.id->setText(QString::number(s));
        r.seiKana->setText(t.SeiKana);
        r.meiKana->setText(t.MeiKana);
        r.sei->setText(t.Sei);
        r.mei->setText(t.Mei);
        r.kana->setText(t.Kana);
        r.tel->setText(t.Tel);
        r.id->setChosen(m_swap.holds(s), vbColor(0xFFFF00));
    }
    m_f1->setEnabled(m_swap.both());
    m_painting = false;
}

// Works through the row's boxes, whose change handlers write to the slot; the database is not
// touched until ESC. Any answer but Yes leaves the row as it is.
void frmTantou::clearRow(int i) {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    if (msgBox(QStringLiteral("担当者情報を削除します。よろしいですか？"), vbYesNo | vbQuestion,
               QStringLiteral("削除確認")) != vbYes)
        return;
    Row& r = m_rows[i];
    r.sei->clear();
    r.mei->clear();
    r.kana->clear();
    r.tel->clear();
}

void frmTantou::swapSlots() {
    if (!m_swap.both()) return;
    // Exchanges the whole entries, readings and telephone included, while the slot numbers stay in
    // place. The marks are cleared before repainting so that the colours go and F1 is disabled.
    std::swap(mtTantou[m_swap.first], mtTantou[m_swap.second]);
    m_swap.clear();
    mprcDispList();
}

void frmTantou::leave(bool save) {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    // Must be set before unload, because queryUnload decides by it whether to store.
    mbSave = save;
    unload();
}

// True lets the screen close and false keeps it open. A failed check stores nothing and puts the
// focus on the box at fault once the message has been answered.
bool frmTantou::queryUnload() {
    if (!mbSave) return true;
    if (const auto failure = checkTantouSlots(mtTantou)) {
        msgBox(failure->text, vbOKOnly | vbCritical, failure->title);
        showSlot(failure->slot, failure->field);
        return false;
    }
    return guardedSave([&] {
        BusyCursor busy;
        saveTantouSlots(*gcnDB, giTenpoCD, mtTantou);
    });
}

// Slots 1 to 10 are shown with the list at its top, so slot 7 is in row 7. A later slot is
// scrolled into the last row: slot 42 sets the bar to 42, and row 10 shows it below slots 33 to
// 41.
void frmTantou::showSlot(int slot, TantouCheckFailure::Field field) {
    int row = kRows;
    if (slot <= kRows) {
        m_bar->setValue(10);
        row = slot;
    } else {
        m_bar->setValue(slot);
    }
    // The telephone box is hidden: its failure lands on the row's family name.
    const int column = field == TantouCheckFailure::Mei    ? 1
                       : field == TantouCheckFailure::Kana ? 2
                                                           : 0;
    // Focus comes after the scrolling, when the row already shows the wanted slot.
    m_rows[row].box(column)->setFocus(Qt::OtherFocusReason);
}

bool frmTantou::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() == QEvent::FocusOut)
        if (auto* e = qobject_cast<QLineEdit*>(obj)) e->setCursorPosition(0);
    // The event is passed on in every case, so the boxes' normal focus handling still runs.
    return Screen::eventFilter(obj, event);
}
