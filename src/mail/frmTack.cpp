/*
 * Edits one label-sheet layout: its name, the numbers of faces and columns, and six lengths in
 * millimetres typed into boxes that stand on a drawn sheet corner. The constructor builds the
 * controls and then calls load, which fills them from the layout glID names or with starting
 * values. A change of columns goes through columnsChanged, which keeps the faces in whole rows.
 * eventFilter formats a length when its box is left and moves between the boxes by Enter and
 * arrows. save and remove set gbRefresh only once their write has succeeded.
 */
#include "mail/frmTack.h"

#include "common/placement.h"
#include "common/globals.h"
#include "common/helpers.h"
#include "common/inputmode.h"
#include "common/kanaconv.h"
#include "common/lengthmessage.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "mail/labels.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>

#include <cmath>
#include <utility>

namespace {

// Going through float and seven significant digits removes the tail of a single-precision value:
// 12.300000190734863 is shown as 12.3.
QString lengthText(double v) { return QString::number(double(float(v)), 'g', 7); }

// The fixed picture of a sheet's top-left corner: two columns and two rows of labels
// and the arrows of the six lengths, which the boxes standing on it measure.
class TackDiagram : public QWidget {
public:
    using QWidget::QWidget;
    static constexpr QRect kLabel{70, 50, 130, 80};  // the first label
    static constexpr int kColumnGap = 40, kRowGap = 30;

protected:
    void paintEvent(QPaintEvent*) override {
        // In the screen's own pixels, each end rounded as the boxes standing on it are.
        OwnPainter p(this);
        p.fillRect(rect(), Qt::white);
        const QSize size = placed(this).size();
        p.setPen(QPen(Qt::black, OwnPainter::at(2)));
        p.drawOwnLine(0, 1, size.width(), 1);  // the sheet's top and left edges
        p.drawOwnLine(1, 0, 1, size.height());
        p.setPen(QPen(Qt::darkGray, 1));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                p.drawOwnRect(kLabel.translated(col * (kLabel.width() + kColumnGap),
                                                row * (kLabel.height() + kRowGap)));
        p.setPen(QPen(Qt::red, 1));
        // Computed by addition because QRect::right() and bottom() give the last pixel inside, one
        // less than the 200 and 130 needed for the arrows to meet the label's edges.
        const int right = kLabel.x() + kLabel.width(), bottom = kLabel.y() + kLabel.height();
        arrow(p, {90, 2}, {90, kLabel.y()});               // top margin
        arrow(p, {2, 100}, {kLabel.x(), 100});             // left margin
        arrow(p, {80, kLabel.y()}, {80, bottom});          // label height
        arrow(p, {kLabel.x(), 124}, {right, 124});         // label width
        arrow(p, {right, 90}, {right + kColumnGap, 90});   // column gap
        arrow(p, {150, bottom}, {150, bottom + kRowGap});  // row gap
    }

private:
    // An arrow between two own points, its heads as long as five own pixels.
    static void arrow(OwnPainter& p, QPoint ownFrom, QPoint ownTo) {
        const QPointF from = OwnPainter::at(ownFrom), to = OwnPainter::at(ownTo);
        p.drawLine(from, to);
        // The shaft's direction scaled to the head's length. The two ends must differ, or this
        // divides by zero; the six calls above all have a real length.
        const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y()) *
                          double(OwnPainter::at(5));
        const QPointF n(-d.y(), d.x());
        // Each head is two strokes running back along the shaft and spread to both sides by 0.6 of
        // its length. The far end takes -d so that its strokes also point inward.
        for (const auto& [tip, back] : {std::pair{from, d}, std::pair{to, -d}}) {
            p.drawLine(tip, tip + back + n * 0.6);
            p.drawLine(tip, tip + back - n * 0.6);
        }
    }
};

}  // namespace

frmTack::frmTack() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("タックシール設定"));
    placeFixedSize(this, 560, 424);

    placeLabel(this, QStringLiteral("lblTitleFrame"), QRect(12, 8, 300, 20), Qt::AlignLeft,
               QStringLiteral("タックシール名"));
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    ::place(txtTitle, 12, 30, 380, 26);
    txtTitle->setMaxLength(40);
    txtTitle->setAttribute(Qt::WA_InputMethodEnabled, true);

    placeLabel(this, QStringLiteral("lblSizeFrame"), QRect(12, 66, 300, 20), Qt::AlignLeft,
               QStringLiteral("サイズ指定（mm単位）"));
    auto* img = new TackDiagram(this);
    img->setObjectName(QStringLiteral("imgTack"));
    ::place(img, 12, 90, 380, 250);
    // The rectangles are relative to the diagram, which is the parent of the boxes, so each box
    // has to move with the arrow it measures. The first column points at the member that the loop
    // fills in.
    const struct {
        QLineEdit** box;
        const char* name;
        const char* tip;
        QRect place;
    } boxes[] = {{&txtTMrg, "txtTMrg", "用紙の上端とラベルの間隔", QRect(98, 14, 56, 24)},
                 {&txtLMrg, "txtLMrg", "用紙の左端とラベルの間隔", QRect(8, 106, 56, 24)},
                 {&txtHeight, "txtHeight", "ラベルの高さ", QRect(88, 58, 56, 24)},
                 {&txtWidth, "txtWidth", "ラベルの幅", QRect(138, 96, 56, 24)},
                 {&txtRMrg, "txtRMrg", "ラベルとラベルの間隔", QRect(192, 20, 56, 24)},
                 {&txtDMrg, "txtDMrg", "ラベルとラベルの間隔", QRect(158, 133, 56, 24)}};
    for (const auto& b : boxes) {
        auto* e = new QLineEdit(img);
        e->setObjectName(QLatin1String(b.name));
        ::place(e, b.place);
        // Five characters are just enough for the largest length accepted, 999.9.
        e->setMaxLength(5);
        e->setAlignment(Qt::AlignRight);
        e->setToolTip(QString::fromUtf8(b.tip));
        setInputMode(e, InputMode::Digits);
        *b.box = e;
    }
    // The name box is watched too, for its Enter and Down keys, though its text is not reformatted
    // on leaving.
    for (QLineEdit* e : {txtTitle, txtTMrg, txtLMrg, txtHeight, txtWidth, txtRMrg, txtDMrg})
        e->installEventFilter(this);

    placeLabel(this, QString(), QRect(410, 100, 40, 24), Qt::AlignLeft, QStringLiteral("面数"));
    lblMen = placeLabel(this, QStringLiteral("lblMen"), QRect(452, 100, 40, 24), Qt::AlignRight);
    udMen = new QSpinBox(this);
    udMen->setObjectName(QStringLiteral("udMen"));
    ::place(udMen, 496, 100, 52, 24);
    placeLabel(this, QString(), QRect(410, 140, 40, 24), Qt::AlignLeft, QStringLiteral("列数"));
    lblRetu = placeLabel(this, QStringLiteral("lblRetu"), QRect(452, 140, 40, 24), Qt::AlignRight);
    udRetu = new QSpinBox(this);
    udRetu->setObjectName(QStringLiteral("udRetu"));
    ::place(udRetu, 496, 140, 52, 24);
    udRetu->setRange(1, 3);
    // The faces are always whole rows: a typed count falls to the row below.
    udMen->setKeyboardTracking(false);
    connect(udMen, &QSpinBox::valueChanged, this, [this](int v) {
        // With three columns a typed 14 becomes 14 - 2 = 12, and a count below one row becomes one
        // full row. The inner setValue signals again with the corrected number, and that second
        // call writes lblMen.
        if (const int c = udRetu->value(); v % c != 0)
            return udMen->setValue(std::max(c, v - v % c));
        lblMen->setText(toFullWidth(QString::number(v)));
    });
    connect(udRetu, &QSpinBox::valueChanged, this, [this](int c) { columnsChanged(c); });
    // Tab follows Enter's order, the two counts after the name.
    QWidget* order[] = {txtTitle,  udMen,    udRetu,  txtLMrg, txtTMrg,
                        txtHeight, txtWidth, txtDMrg, txtRMrg};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    m_keys = CommandRow(this, {.first = QRect(12, 368, 100, 44), .pitch = 108},
                        {{"ESC", QStringLiteral("更新して戻　　る")},
                         {"F1"},
                         {"F2"},
                         {"F3", QStringLiteral("削　　除")},
                         {"F4", QStringLiteral("変更せず戻　　る")}});
    m_keys.button("ESC")->setToolTip(QStringLiteral("データを更新して元の画面に戻ります"));
    m_keys.button("F3")->setToolTip(QStringLiteral("削除します"));
    m_keys.button("F4")->setToolTip(QStringLiteral("データを更新せず元の画面に戻ります"));
    m_keys.onPress("ESC", [this] { save(); });
    m_keys.onPress("F3", [this] { remove(); });
    m_keys.onPress("F4", [this] {
        focusHolder()->setFocus(Qt::OtherFocusReason);
        // Stays false on this way out, as nothing was written.
        gbRefresh = false;
        leave();
    });
    guarded([this] { load(); });
    connect(this, &Screen::activated, this, [this] {
        // Focus parked on focusHolder, as save and remove do, returns to the name; a box that has
        // the focus keeps it.
        if (!txtTitle->hasFocus() && focusHolder()->hasFocus()) txtTitle->setFocus();
    });
}

void frmTack::load() {
    gbRefresh = false;
    m_id = glID;
    // A spin box signals only when its value changes, and setRange has already left this one at 1.
    udRetu->setValue(2);  // so that setting 1 runs the column rule
    const std::optional<TackLayout> stored = loadTack(*gcnDB, m_id);
    if (!stored) {
        udRetu->setValue(1);
        udMen->setValue(1);
        // Written directly because setValue sends no signal when the count already stands at 1.
        lblMen->setText(toFullWidth(QStringLiteral("1")));
        for (QLineEdit* e : {txtTMrg, txtLMrg, txtHeight, txtWidth, txtRMrg, txtDMrg})
            e->setText(QStringLiteral("0"));
        m_keys.setCaption("F3", QString());
        m_keys.button("F3")->setToolTip(QString());
    } else {
        // The range still belongs to two columns and ends at 18. Raising it to 9 rows of 3 keeps a
        // larger stored count from being cut before its columns are set.
        udMen->setMaximum(27);
        udMen->setValue(stored->men);
        udRetu->setValue(stored->retu);
        // Two stored columns equal the value set above and send no signal, so the rule is run by
        // hand; otherwise the maximum would stay at 27 instead of 18.
        columnsChanged(stored->retu);
        // The first setting was rounded for two columns, so 27 faces in three columns had become
        // 26. Now that the columns and the range fit, the stored count is set again.
        udMen->setValue(stored->men);
        lblMen->setText(toFullWidth(QString::number(udMen->value())));
        txtTitle->setText(stored->name);
        txtTMrg->setText(lengthText(stored->tmrg));
        txtDMrg->setText(lengthText(stored->dmrg));
        txtLMrg->setText(lengthText(stored->lmrg));
        txtRMrg->setText(lengthText(stored->rmrg));
        txtHeight->setText(lengthText(stored->height));
        txtWidth->setText(lengthText(stored->width));
    }
    txtTitle->setFocus();
}

void frmTack::columnsChanged(int c) {
    lblRetu->setText(toFullWidth(QString::number(c)));
    // Taken from the old count before setRange, which may clamp it to the new limits.
    const int faces = facesForColumns(udMen->value(), c);
    // From one to nine full rows: three columns allow 3 to 27 faces in steps of 3.
    udMen->setRange(c, 9 * c);
    udMen->setSingleStep(c);
    udMen->setValue(faces);
    lblMen->setText(toFullWidth(QString::number(faces)));
    const bool one = c == 1;
    // A single column has no neighbour, so its column gap is forced to 0 and the box is closed to
    // typing and focus. eventFilter tests the same read-only flag to pass it by.
    if (one) txtRMrg->setText(QStringLiteral("0"));
    txtRMrg->setReadOnly(one);
    txtRMrg->setFocusPolicy(one ? Qt::NoFocus : Qt::StrongFocus);
    setBackColour(txtRMrg, one ? 0xE0E0E0 : 0xFFFFFF);
}

// Checks one box when Enter is pressed in it. A refusal shows its message here and returns false,
// on which eventFilter keeps the focus where it is.
bool frmTack::enterCheck(QLineEdit* box) {
    if (box == txtTitle) {
        if (gfunCheckByteLen(box->text(), 0, 40)) return true;
        msgBox(tooLongMessage(40), vbOKOnly | vbCritical, QStringLiteral("文字数エラー"));
        return false;
    }
    // A label must be at least 30 high and 50 wide, while margins and gaps may be 0; the message
    // names the minimum that applied.
    const double min = box == txtHeight ? 30 : box == txtWidth ? 50 : 0;
    if (gfunCheckNumRange(box->text(), min, 999.9)) return true;
    msgBox(QStringLiteral("数値が正しくありません。\r\n") + QString::number(min) +
               QStringLiteral("～999.9以内で入力してください。"),
           vbOKOnly | vbCritical, QStringLiteral("入力値エラー"));
    return false;
}

bool frmTack::eventFilter(QObject* obj, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(obj);
    // Runs however the box loses the focus, including the move to focusHolder at the start of
    // save. The event itself still goes on to the base class.
    if (box && event->type() == QEvent::FocusOut && box != txtTitle)
        box->setText(formatLengthText(box->text()));
    if (!box || event->type() != QEvent::KeyPress) return Screen::eventFilter(obj, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const auto go = [this](QLineEdit* to) {
        // A closed column gap is not entered, yet the key counts as handled: Right at the end of
        // the width box then does nothing in a one-column layout.
        if (to && !(to == txtRMrg && txtRMrg->isReadOnly())) to->setFocus(Qt::TabFocusReason);
        return true;
    };
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!enterCheck(box)) return true;
        // Enter follows a ring that ends at the column gap and returns to the name. With one
        // column the step before it goes straight to the name.
        const QHash<QLineEdit*, QLineEdit*> next = {
            {txtTitle, txtLMrg}, {txtLMrg, txtTMrg}, {txtTMrg, txtHeight}, {txtHeight, txtWidth},
            {txtWidth, txtDMrg}, {txtDMrg, txtRMrg}, {txtRMrg, txtTitle}};
        QLineEdit* to = next.value(box);
        if (to == txtRMrg && txtRMrg->isReadOnly()) to = txtTitle;
        return go(to);
    }
    // Between the boxes as they lie on the diagram.
    struct Moves {
        QLineEdit *up, *down, *left, *right;
    };
    // A null entry means no neighbour on that side, and the key is then left to the box. Arrow
    // moves do not call enterCheck, so a value out of range can be left behind until save checks
    // all the boxes.
    const QHash<QLineEdit*, Moves> table = {{txtTitle, {nullptr, txtTMrg, nullptr, nullptr}},
                                            {txtTMrg, {txtTitle, txtHeight, txtLMrg, txtRMrg}},
                                            {txtLMrg, {txtTMrg, txtDMrg, nullptr, txtHeight}},
                                            {txtHeight, {txtTMrg, txtDMrg, txtLMrg, txtWidth}},
                                            {txtWidth, {txtTMrg, txtDMrg, txtHeight, txtRMrg}},
                                            {txtRMrg, {txtTMrg, txtDMrg, txtWidth, nullptr}},
                                            {txtDMrg, {txtHeight, nullptr, txtLMrg, txtRMrg}}};
    const Moves m = table.value(box);
    const bool noSelection = !box->hasSelectedText();
    switch (key) {
    case Qt::Key_Up: return m.up ? go(m.up) : false;
    case Qt::Key_Down: return m.down ? go(m.down) : false;
    // Left and Right leave the box only from the very start or end of its text and with nothing
    // selected; elsewhere they move the cursor as usual.
    case Qt::Key_Left:
        return m.left && noSelection && box->cursorPosition() == 0 ? go(m.left) : false;
    case Qt::Key_Right:
        return m.right && noSelection && box->cursorPosition() == box->text().size() ? go(m.right)
                                                                                     : false;
    default: return Screen::eventFilter(obj, event);
    }
}

void frmTack::save() {
    // Has to come before the texts are read: losing the focus is what makes eventFilter format the
    // length being typed.
    focusHolder()->setFocus(Qt::OtherFocusReason);  // the box left is written as #.#
    const TackTexts t{.name = txtTitle->text(),
                      .tmrg = txtTMrg->text(),
                      .dmrg = txtDMrg->text(),
                      .lmrg = txtLMrg->text(),
                      .rmrg = txtRMrg->text(),
                      .height = txtHeight->text(),
                      .width = txtWidth->text(),
                      .men = udMen->value(),
                      .retu = udRetu->value()};
    if (const auto failed = checkTack(t)) {
        msgBox(failed->text, vbOKOnly | vbCritical, failed->title);
        // The failed field's number is the index here, in the order of the texts above after an
        // unused 0. For 0 the message appears without moving to a box.
        QLineEdit* boxes[] = {nullptr, txtTitle, txtTMrg,   txtDMrg,
                              txtLMrg, txtRMrg,  txtHeight, txtWidth};
        if (QLineEdit* b = boxes[failed->field]) b->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Lengths are converted only after checkTack has accepted their texts.
    const TackLayout layout{.name = t.name,
                            .men = t.men,
                            .retu = t.retu,
                            .tmrg = lengthMm(t.tmrg),
                            .dmrg = lengthMm(t.dmrg),
                            .lmrg = lengthMm(t.lmrg),
                            .rmrg = lengthMm(t.rmrg),
                            .height = lengthMm(t.height),
                            .width = lengthMm(t.width)};
    // One transaction: a failed write keeps the stored layout and the editor open.
    if (!guardedSave([&] { saveTack(*gcnDB, m_id, layout); })) return;
    // Reached only after the write succeeded; a refused one returns above with the flag still
    // false from load.
    gbRefresh = true;
    leave();
}

void frmTack::remove() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    if (msgBox(QStringLiteral("データを削除します。よろしいですか？"),
               vbYesNo | vbQuestion | vbDefaultButton1, QStringLiteral("削除確認")) != vbYes)
        return;
    // Answering no or a failed delete keeps the editor open, with gbRefresh unchanged.
    if (!guardedSave([&] { deleteTack(*gcnDB, m_id); })) return;
    gbRefresh = true;
    leave();
}
