/*
 * Lets the user enter a time of day on a keypad or the keyboard and saves it as the arrival time
 * of one visit. The three read-only boxes are the store of the entry: a pad key reads them into a
 * TimeBoxes, changes that and shows it again, and confirm() reads them a last time. The screen
 * works on gfrmCaller, giRow and glID, which have to be set before it is created, and reports back
 * through gbRefresh: true after a save, false when left with ESC.
 */
#include "reception/frmTimeSelect.h"

#include "common/basTidewell.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/widgets.h"
#include "pickers/digitpad.h"
#include "reception/board.h"
#include "reception/contracts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmTimeSelect::frmTimeSelect() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("時間設定"));
    placeFixedSize(this, 560, 420);
    setChecksCanUnload(true);
    m_amPm = gbTimeAmPm;
    m_keys = CommandRow(this, {.first = QRect(12, 24, 72, 40), .pitch = 80},
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("決　　定")},
                         {"F2"},
                         {"F3"},
                         {"F4", QStringLiteral("  現在の  時刻")}});
    // With gbRefresh false the board's next activation does not read its work table again for an
    // entry that was given up.
    connect(m_keys.button("ESC"), &QPushButton::clicked, this, [this] {
        gbRefresh = false;
        leave();
    });
    m_keys.onPress("F1", [this] { confirm(); });
    m_keys.onPress("F4", [this] { show(timeBoxesFor(now().time(), m_amPm)); });

    // Display boxes only: the keypad's keys fill them, and they never keep the focus.
    auto box = [this](const char* name, const QRect& geometry) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        place(b, geometry);
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAlignment(Qt::AlignCenter);
        QFont f = ownType(b);
        f.setPointSize(f.pointSize() + 8);
        setType(b, f);
        return b;
    };
    txtAMPM = box("txtAMPM", QRect(12, 90, 80, 48));
    txtTime1 = box("txtTime1", QRect(100, 90, 70, 48));
    auto* koron = new QLabel(QStringLiteral("："), this);
    koron->setObjectName(QStringLiteral("lblKoron"));
    place(koron, 172, 90, 24, 48);
    txtTime2 = box("txtTime2", QRect(198, 90, 70, 48));

    auto* pad = new DigitPad(this, {.key = QSize(64, 52)});
    placeAt(pad, 12, 152);
    connect(pad, &DigitPad::typed, this, [this](QChar d) {
        TimeBoxes b = boxes();
        pressTimeDigit(b, d);
        show(b);
    });
    connect(pad, &DigitPad::back, this, [this] {
        TimeBoxes b = boxes();
        pressTimeBack(b);
        show(b);
    });
    connect(pad, &DigitPad::cleared, this, [this] { show({}); });

    auto side = [this](const char* name, const QString& caption, const QString& text, int y) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        place(b, 220, y, 64, 52);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, text] {
            // A click with the mouse hands the focus back, so the next key press still reaches the
            // keypad.
            focusHolder()->setFocus(Qt::OtherFocusReason);
            // In the 24-hour form the two buttons are hidden but still enabled, and the keys A and
            // P click them through eventFilter(). This test keeps the hidden AM/PM box empty then.
            if (!m_amPm) return;
            TimeBoxes bx = boxes();
            bx.ampm = text;
            show(bx);
        });
        return b;
    };
    QPushButton* am = side("cmdAM", QStringLiteral("AM"), QStringLiteral("AM"), 152);
    QPushButton* pm = side("cmdPM", QStringLiteral("PM"), QStringLiteral("PM"), 206);
    if (!m_amPm) {
        txtAMPM->hide();
        am->hide();
        pm->hide();
    }

    auto* help = new QLabel(QStringLiteral("◎キーボード操作時\n"
                                           "A : AMを入れる\n"
                                           "P : PMを入れる\n"
                                           "G : 現在の時刻を入れる\n"
                                           "BackSpace : 一文字戻る\n"
                                           "C : クリアする\n"
                                           "0～9 : 数字を入れる"),
                            this);
    help->setObjectName(QStringLiteral("lblHelp"));
    place(help, 300, 90, 250, 200);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Installed after the pad's watcher, so A, P, G and Enter are seen first.
    qApp->installEventFilter(this);

    // The row's time as the board shows it; a cell that reads as none leaves the boxes empty.
    const QTime shown =
        gfrmCaller ? readBoardTime(controlText(gfrmCaller, frmUketukeContract::lblRaiten, giRow))
                   : QTime();
    if (shown.isValid()) show(timeBoxesFor(shown, m_amPm));
    connect(this, &Screen::activated, this,
            [this] { focusHolder()->setFocus(Qt::OtherFocusReason); });
}

// The filter sits on the application and so sees the key presses of other windows too; those go on
// untouched. Inside this window A, P and G, in either case, become clicks on the matching button,
// so keyboard and mouse share one path.
bool frmTimeSelect::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !obj->isWidgetType() ||
        static_cast<QWidget*>(obj)->window() != this)
        return Screen::eventFilter(obj, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text().toUpper();
    const char* button = nullptr;
    if (text == QLatin1String("A"))
        button = "cmdAM";
    else if (text == QLatin1String("P"))
        button = "cmdPM";
    else if (text == QLatin1String("G"))
        button = "cmdF4";
    if (button) {
        if (auto* b = findChild<QPushButton*>(QLatin1String(button)))
            if (b->isEnabled()) b->click();
        // The letter is used up even when its button is disabled, so it goes no further to the pad
        // or to a control.
        return true;
    }
    // Enter is not one of the keypad's keys: 決定 is F1 only.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
    return Screen::eventFilter(obj, event);
}

// Writes the whole entry at once. Inside this class the name hides QWidget::show(), so a plain
// show(...) means the boxes and not the window.
void frmTimeSelect::show(const TimeBoxes& b) {
    txtAMPM->setText(b.ampm);
    txtTime1->setText(b.hour);
    txtTime2->setText(b.minute);
}

TimeBoxes frmTimeSelect::boxes() const {
    return {txtAMPM->text(), txtTime1->text(), txtTime2->text()};
}

void frmTimeSelect::confirm() {
    // An entry that makes no time leaves the screen open with the boxes as they are, so the user
    // can correct it.
    const std::optional<QTime> time = enteredTime(boxes(), m_amPm);
    if (!time) {
        msgBox(QStringLiteral("日付の形式が正しくありません"), vbOKOnly | vbCritical);
        return;
    }
    // The board's cell shows the new time only once the visit's rows hold it.
    if (!guardedSave([&] { setArrivalTime(*gcnDB, giTenpoCD, glID, *time, now()); })) return;
    // The cell is set here because the board, when it reads its table again for gbRefresh, does
    // not repaint its rows unless its SaisyuGyou label holds 1.
    setControlText(gfrmCaller, frmUketukeContract::lblRaiten, boardTimeText(*time), giRow);
    gbRefresh = true;
    leave();
}
