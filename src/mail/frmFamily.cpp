/*
 * Edits one joint-name group through a fixed set of rows that act as a window onto the member list
 * in m_group. paint() copies members into the rows and storeFrom() copies edits back; m_shown is
 * the position of the member in the first row, and m_painting keeps the two from triggering each
 * other. The scroll bar, focus changes and command keys change the list, the choice or the window
 * and then repaint. Edits stay in m_group until save() writes them, and leaving by F4 drops them.
 * Other screens exchange customer and group numbers with this one through glID.
 */
#include "mail/frmFamily.h"

#include "common/basTidewell.h"
#include "common/globals.h"
#include "common/gridnavigator.h"
#include "common/helpers.h"
#include "common/inputmode.h"
#include "common/lengthmessage.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "common/imecapture.h"
#include "common/kanaconv.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int kTop = 92, kPitch = 30, kHeight = 26;
constexpr quint32 kChosen = 0xFFFFC0, kOddRow = 0xEFFFFF, kEvenRow = 0xFFFFFF;
const QString kLengthTitle = QStringLiteral("文字数エラー");

// Lets line edits and combo boxes be read alike; another kind of widget reads as empty.
QString boxText(QWidget* box) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(box)) return c->currentText();
    return {};
}

// Setting a text fires the box's change signal, so a caller that repaints must hold m_painting.
void setBoxText(QWidget* box, const QString& text) {
    if (boxText(box) == text) return;  // keeps the caret of the box being typed in
    if (auto* e = qobject_cast<QLineEdit*>(box)) e->setText(text);
    if (auto* c = qobject_cast<QComboBox*>(box)) c->setEditText(text);
}

}  // namespace

frmFamily::frmFamily() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("連名グループ"));
    placeFixedSize(this, 640, 470);

    placeLabel(this, QStringLiteral("lblFamilyName"), QRect(12, 16, 76, 26), Qt::AlignLeft,
               QStringLiteral("グループ名"));
    txtFamilyName = new QLineEdit(this);
    txtFamilyName->setObjectName(QStringLiteral("txtFamilyName"));
    place(txtFamilyName, 92, 16, 240, 26);
    txtFamilyName->setMaxLength(40);
    placeLabel(this, QStringLiteral("lblFamilyKana"), QRect(344, 16, 36, 26), Qt::AlignLeft,
               QStringLiteral("カナ"));
    txtFamilyKana = new QLineEdit(this);
    txtFamilyKana->setObjectName(QStringLiteral("txtFamilyKana"));
    place(txtFamilyKana, 384, 16, 200, 26);
    txtFamilyKana->setMaxLength(40);
    setInputMode(txtFamilyKana, InputMode::HalfKana);
    // The reading of what the input method commits in the name box, half-width.
    gprcImeCapture(txtFamilyName, txtFamilyKana, vbNarrow);
    // These two handlers do not look at m_painting: whatever changes the box, load() included,
    // also lands in the group.
    connect(txtFamilyName, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_group->name = t; });
    connect(txtFamilyKana, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_group->kana = t; });
    for (QLineEdit* box : {txtFamilyName, txtFamilyKana}) box->installEventFilter(this);

    const struct {
        const char* name;
        const char* caption;
        int x, w;
    } heads[] = {{"Command1", "会員番号", 40, 84},
                 {"Command2", "氏　　名", 128, 232},
                 {"Command3", "敬称", 364, 100},
                 {"Command5", "続柄", 468, 100}};
    for (const auto& h : heads) {
        auto* b = new QPushButton(QString::fromUtf8(h.caption), this);
        b->setObjectName(QLatin1String(h.name));
        place(b, h.x, 60, h.w, 28);
        if (qstrcmp(h.name, "Command3") != 0)
            connect(b, &QPushButton::clicked, this,
                    [this] { focusHolder()->setFocus(Qt::OtherFocusReason); });
    }

    QVector<QWidget*> col1, col2, col3, col4;
    // Rows count from 1, as member positions do, so m_rows[0] is not set up here.
    for (int i = 1; i <= kRows; ++i) {
        Row& r = m_rows[i];
        const int y = kTop + (i - 1) * kPitch;
        // The back label is as high as the pitch and starts 2 above the boxes, so the stripes
        // meet: row 1 covers 90 to 120, row 2 starts at 120.
        r.back = placeLabel(this, controlName(QStringLiteral("lblBack"), i),
                            QRect(12, y - 2, 560, kHeight + 4));
        r.select =
            placeLabel<ClickLabel>(this, controlName(QStringLiteral("lblSelect"), i),
                                   QRect(16, y, 20, kHeight), Qt::AlignCenter, QStringLiteral("▶"));
        r.no = placeLabel(this, controlName(QStringLiteral("lblNo"), i), QRect(40, y, 84, kHeight),
                          Qt::AlignRight);
        r.name1 = new QLineEdit(this);
        r.name1->setObjectName(controlName(QStringLiteral("txtName1"), i));
        place(r.name1, 128, y, 114, kHeight);
        r.name2 = new QLineEdit(this);
        r.name2->setObjectName(controlName(QStringLiteral("txtName2"), i));
        place(r.name2, 246, y, 114, kHeight);
        for (QLineEdit* e : {r.name1, r.name2}) e->setMaxLength(20);
        r.keisyou = new QComboBox(this);
        r.keisyou->setObjectName(controlName(QStringLiteral("cboKeisyou"), i));
        place(r.keisyou, 364, y, 100, kHeight);
        r.zokugara = new QComboBox(this);
        r.zokugara->setObjectName(controlName(QStringLiteral("cboZokugara"), i));
        place(r.zokugara, 468, y, 100, kHeight);
        for (QComboBox* c : {r.keisyou, r.zokugara}) {
            c->setEditable(true);
            // Typed text is accepted as the value but is not added to the choices.
            c->setInsertPolicy(QComboBox::NoInsert);
            connect(c, &QComboBox::editTextChanged, this, [this, i] { storeFrom(i); });
        }
        for (QLineEdit* e : {r.name1, r.name2})
            connect(e, &QLineEdit::textChanged, this, [this, i] { storeFrom(i); });
        // The filter sees the focus enter a box, which is how working in a row also chooses its
        // member.
        for (QWidget* w : std::initializer_list<QWidget*>{r.name1, r.name2, r.keisyou, r.zokugara})
            w->installEventFilter(this);
        connect(r.select, &ClickLabel::clicked, this, [this, i] { chooseRow(i); });
        col1 << r.name1;
        col2 << r.name2;
        col3 << r.keisyou;
        col4 << r.zokugara;
    }
    vsbBar = listScrollBar(this, QStringLiteral("vsbBar"), QRect(576, kTop - 2, 18, kRows * kPitch),
                           1, 1, 9, [this] {
                               // resetBar() changes the range and the value under m_painting and
                               // paints once itself; without this test those changes would paint
                               // in between.
                               if (m_painting) return;
                               m_shown = vsbBar->value();
                               paint(m_shown);
                           });
    m_grid = new GridNavigator(this);
    const QString nameTooLong = QStringLiteral("入力文字が長すぎます。");
    // The grid counts rows from 0, m_rows from 1, hence row + 1. The message is captured by copy
    // because it is a local of this constructor, while the checks run later.
    m_grid->addColumn(col1, [=, this](int row) {
        return lengthOk(m_rows[row + 1].name1->text(), 20, nameTooLong);
    });
    m_grid->addColumn(col2, [=, this](int row) {
        return lengthOk(m_rows[row + 1].name2->text(), 20, nameTooLong);
    });
    // The combo boxes get no maximum length, unlike the name boxes, so an overlong text can be
    // typed and is caught by the check.
    m_grid->addColumn(col3, [this](int row) {
        return lengthOk(m_rows[row + 1].keisyou->currentText(), 14, tooLongMessage(14));
    });
    m_grid->addColumn(col4, [this](int row) { return rowEnter(row + 1); });
    m_grid->setScrollBar(vsbBar);

    auto* up = new QPushButton(QStringLiteral("▲"), this);
    up->setObjectName(QStringLiteral("cmdUp"));
    place(up, 600, 150, 32, 48);
    connect(up, &QPushButton::clicked, this, [this] { moveMember(-1); });
    auto* down = new QPushButton(QStringLiteral("▼"), this);
    down->setObjectName(QStringLiteral("cmdDown"));
    place(down, 600, 220, 32, 48);
    connect(down, &QPushButton::clicked, this, [this] { moveMember(1); });

    m_keys = CommandRow(this, {.first = QRect(12, 410, 112, 48), .pitch = 124},
                        {{"ESC", QStringLiteral("登録して戻　　る")},
                         {"F1", QStringLiteral("追　　加")},
                         {"F2", QStringLiteral("削　　除")},
                         {"F3", QStringLiteral("別ｸﾞﾙｰﾌﾟ\nへ追加")},
                         {"F4", QStringLiteral("登録せず戻　　る")}});
    // ESC saves and then leaves; F4 is the way out that writes nothing.
    m_keys.onPress("ESC", [this] { save(); });
    m_keys.onPress("F1", [this] { addMember(); });
    m_keys.onPress("F2", [this] { removeMember(); });
    m_keys.onPress("F3", [this] { queueMember(); });
    m_keys.onPress("F4", [this] { leave(); });

    // The handlers connected above use m_group without testing it, so no box may change its text
    // before this line.
    m_group = std::make_unique<FamilyGroup>(*gcnDB, giTenpoCD);
    guarded([this] { load(); });
}

// Defined here, where FamilyGroup is a complete type, as the deletion through m_group needs.
frmFamily::~frmFamily() = default;

// Takes the customer from glID. The boxes are cleared before the group is loaded, because their
// handlers write into m_group and a later clear would wipe the loaded name and reading.
void frmFamily::load() {
    m_painting = true;
    txtFamilyName->clear();
    txtFamilyKana->clear();
    m_painting = false;
    m_group->load(glID);
    txtFamilyName->setText(m_group->name);
    txtFamilyKana->setText(m_group->kana);
    for (int i = 1; i <= kRows; ++i) {
        // The blank first item lets a member have none. It also matters for the fill itself: a
        // combo box takes the first item added as its current text, and a non-blank one could fire
        // storeFrom() and write a still unpainted row into a member.
        m_rows[i].keisyou->addItems(QStringList{QString()} + m_group->keisyouChoices());
        m_rows[i].zokugara->addItems(QStringList{QString()} + m_group->zokugaraChoices());
    }
    // Only now do the rows get their members; until this paint they hold nothing worth storing.
    resetBar(1);
    txtFamilyName->setFocus(Qt::OtherFocusReason);
}

// Fits the bar to the member count, moves it and repaints. value is the position to show in the
// first row, 0 meaning the end of the list. It has to be called after members are added or taken
// away, as the range is set nowhere else after the constructor.
void frmFamily::resetBar(int value) {
    const int n = int(m_group->members().size());
    m_painting = true;
    // The highest value puts the last member in the tenth row: 13 members give 4, showing 4 to 13.
    // A list that fits leaves the bar at 1.
    vsbBar->setMaximum(n > kRows ? n - 9 : 1);
    vsbBar->setValue(value == 0 ? vsbBar->maximum() : value);
    m_painting = false;
    m_shown = vsbBar->value();
    // Painted directly, since the bar reports nothing when its value stays the same although the
    // list has changed.
    paint(m_shown);
}

// Shows the members from position first on. m_painting is held throughout: the first box changed
// would otherwise call storeFrom(), which reads the whole row and would write the previous
// member's remaining texts into the new one.
void frmFamily::paint(int first) {
    m_painting = true;
    const QList<typFamilyMember>& members = m_group->members();
    for (int i = 1; i <= kRows; ++i) {
        Row& r = m_rows[i];
        const int p = first + i - 1;
        // Rows past the end are blanked and disabled: with 3 members and first at 1, row 4 stands
        // for position 4 and gets an empty member.
        const bool has = p >= 1 && p <= members.size();
        const typFamilyMember m = has ? members[p - 1] : typFamilyMember{};
        for (QWidget* w :
             std::initializer_list<QWidget*>{r.select, r.name1, r.name2, r.keisyou, r.zokugara})
            w->setEnabled(has);
        r.no->setText(has && m.User != 0 ? QString::number(m.User) : QString());
        setBoxText(r.name1, m.UserName1);
        setBoxText(r.name2, m.UserName2);
        setBoxText(r.keisyou, m.Keisyou);
        setBoxText(r.zokugara, m.Zokugara);
        // The choice outranks the stripe. The stripe follows the row, not the member, so it stays
        // put while the list scrolls.
        const quint32 colour = has && m.Selected ? kChosen : (i % 2 == 1 ? kOddRow : kEvenRow);
        setFilled(r.back, true, colour);
        for (QWidget* w : std::initializer_list<QWidget*>{r.name1, r.name2, r.keisyou, r.zokugara})
            setBackColour(w, colour);
    }
    m_painting = false;
}

// The row a box belongs to, or 0 for other objects such as the group's own two boxes. A combo box
// counts by itself and by the line edit inside it.
int frmFamily::rowOf(QObject* box) const {
    for (int i = 1; i <= kRows; ++i) {
        const Row& r = m_rows[i];
        if (box == r.name1 || box == r.name2 || box == r.keisyou || box == r.zokugara ||
            (r.keisyou->lineEdit() && box == r.keisyou->lineEdit()) ||
            (r.zokugara->lineEdit() && box == r.zokugara->lineEdit()))
            return i;
    }
    return 0;
}

void frmFamily::storeFrom(int row) {
    // Every edit goes at once into the member the row shows, so a scroll or a key
    // that follows finds it there.
    if (m_painting) return;
    // With m_shown at 4, row 3 holds position 6, which is members[5]. This is right only while
    // m_shown matches what was last painted.
    const int p = m_shown + row - 1;
    QList<typFamilyMember>& members = m_group->members();
    if (p < 1 || p > members.size()) return;
    typFamilyMember& m = members[p - 1];
    const Row& r = m_rows[row];
    m.UserName1 = r.name1->text();
    m.UserName2 = r.name2->text();
    m.Keisyou = r.keisyou->currentText();
    m.Zokugara = r.zokugara->currentText();
}

// Chooses the member shown in the row; a row past the end is ignored. When the member is already
// chosen nothing is repainted, so moving between boxes of one row costs nothing.
void frmFamily::chooseRow(int row) {
    const int p = vsbBar->value() + row - 1;
    if (p < 1 || p > m_group->members().size()) return;
    if (m_group->chosen() == p) return;
    m_group->choose(p);
    paint(vsbBar->value());
}

// True when the text fits; otherwise the message has already been shown and the caller only has to
// stop.
bool frmFamily::lengthOk(const QString& text, int limit, const QString& message) {
    if (gfunCheckByteLen(text, 0, limit)) return true;
    msgBox(message, vbOKOnly | vbCritical, kLengthTitle);
    return false;
}

// The check behind Enter in the last column, with row counted from 1. False means the relationship
// is too long and the focus has not been moved here.
bool frmFamily::rowEnter(int row) {
    if (!lengthOk(m_rows[row].zokugara->currentText(), 14, tooLongMessage(14))) return false;
    // Past the last member, with nothing below to scroll to, Enter goes on to 追加.
    const int p = vsbBar->value() + row - 1;
    // With 12 members and the bar at 3, row 10 is position 12 and goes on to F1; with the bar at 2
    // it is position 11 and does not.
    const bool last = p >= m_group->members().size();
    if (last) m_keys.button("F1")->setFocus(Qt::TabFocusReason);
    return true;
}

// Handles focus entering a row, and Enter and the arrows in the two group boxes. A handled key
// answers true and goes no further; everything else, focus events included, is passed on to
// Screen.
bool frmFamily::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (const int row = rowOf(obj)) chooseRow(row);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (obj == txtFamilyName) {
            // The arrows move between the two boxes without a length check; only Enter checks.
            if (key->key() == Qt::Key_Down) {
                txtFamilyKana->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (enter) {
                if (lengthOk(txtFamilyName->text(), 40, tooLongMessage(40)))
                    txtFamilyKana->setFocus(Qt::TabFocusReason);
                // Answered as handled even when the text was refused, so the focus stays in the
                // box to be corrected.
                return true;
            }
        } else if (obj == txtFamilyKana) {
            if (key->key() == Qt::Key_Up) {
                txtFamilyName->setFocus(Qt::BacktabFocusReason);
                return true;
            }
            if (enter) {
                if (lengthOk(txtFamilyKana->text(), 40, tooLongMessage(40))) {
                    // The first row is enabled only while the group has a member; an empty group
                    // sends Enter to F1, which adds one.
                    if (m_rows[1].name1->isEnabled())
                        m_rows[1].name1->setFocus(Qt::TabFocusReason);
                    else
                        m_keys.button("F1")->setFocus(Qt::TabFocusReason);
                }
                return true;
            }
        }
    }
    return Screen::eventFilter(obj, event);
}

// Shows the refusal, then brings the member at fault into view and puts the focus in the box named
// by the check. Entering that box also chooses the member, through eventFilter().
void frmFamily::showCheck(const FamilyCheck& check) {
    msgBox(check.text, vbOKOnly | (check.lengthError ? vbCritical : vbExclamation),
           check.lengthError ? check.title : QString());
    if (check.field == FamilyCheck::None) return;
    if (check.field == FamilyCheck::GroupName) return txtFamilyName->setFocus();
    if (check.field == FamilyCheck::GroupKana) return txtFamilyKana->setFocus();
    const int n = int(m_group->members().size()), p = check.position;
    int row = p;
    // A list that fits has the bar at 1, so row and position are the same. In a longer one the
    // member goes to the first row unless too few follow it. With ten rows and 15 members,
    // position 3 sets the bar to 3 and takes row 1; position 12 sets it to the end, 6, and takes
    // row 12 - 6 + 1 = 7.
    if (n > kRows) {
        if (p > n - kRows) {
            resetBar(0);
            row = p - vsbBar->value() + 1;
        } else {
            resetBar(p);
            row = 1;
        }
    }
    const Row& r = m_rows[row];
    QWidget* box = check.field == FamilyCheck::Name1     ? static_cast<QWidget*>(r.name1)
                   : check.field == FamilyCheck::Name2   ? static_cast<QWidget*>(r.name2)
                   : check.field == FamilyCheck::Keisyou ? static_cast<QWidget*>(r.keisyou)
                                                         : static_cast<QWidget*>(r.zokugara);
    box->setFocus(Qt::OtherFocusReason);
}

// Lends glID and gfrmCaller to the customer picker and restores both before the group is touched,
// so a failing add() leaves them as they were. glID starts at 0, so a picker closed without a
// choice adds nothing.
void frmFamily::addMember() {
    // A QPointer, so a caller destroyed while the picker is open is restored as null, not as a
    // dangling pointer.
    const QPointer<QWidget> caller = gfrmCaller;
    const qint32 kept = glID;
    gfrmCaller = this;
    glID = 0;
    guarded([] {
        if (Screen* s = createScreen(QStringLiteral("frmNameSelect"))) s->showModal();
    });
    gfrmCaller = caller;
    const qint32 picked = glID;
    glID = kept;
    const int before = int(m_group->members().size());
    QString refusal;
    if (!guarded([&] { refusal = m_group->add(picked); })) return;
    if (!refusal.isEmpty()) msgBox(refusal, vbOKOnly | vbExclamation);
    // An empty refusal also means that nothing was asked, so only the grown list proves an
    // addition. The bar then goes to the end, where the new member is, and the two keys that an
    // emptied list had disabled work again.
    if (m_group->members().size() > before) {
        resetBar(0);
        for (const char* k : {"F2", "F3"}) m_keys.button(k)->setEnabled(true);
    }
}

// Refusal, question and removal come in this order, and each earlier step can end the method with
// the list untouched. The removal affects only the list in memory until save().
void frmFamily::removeMember() {
    if (const QString refusal = m_group->removeRefusal(); !refusal.isEmpty()) {
        msgBox(refusal, vbOKOnly | vbExclamation);
        return;
    }
    QString question;
    if (!guarded([&] { question = m_group->removeQuestion(); })) return;
    if (msgBox(question, vbYesNo | vbQuestion) != vbYes) return;
    m_group->removeChosen();
    resetBar(1);
    if (m_group->members().isEmpty())
        for (const char* k : {"F2", "F3"}) m_keys.button(k)->setEnabled(false);
}

// Repaints at the same bar position, since a swap changes the order but not the number of members.
void frmFamily::moveMember(int step) {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    if (const QString refusal = m_group->moveChosen(step); !refusal.isEmpty()) {
        msgBox(refusal, vbOKOnly | vbExclamation);
        return;
    }
    paint(vsbBar->value());
}

// Checks the chosen member first, so the group picker does not open for one that is refused. glID
// carries this group's number in and the target's number out, and is restored before anything is
// queued.
void frmFamily::queueMember() {
    if (const auto failed = m_group->checkChosen()) {
        showCheck(*failed);
        return;
    }
    const qint32 kept = glID;
    const qint32 own = m_group->familyId();
    glID = own;
    guarded([] {
        if (Screen* s = createScreen(QStringLiteral("frmFamilySelect"))) s->showModal();
    });
    const qint32 target = glID;
    glID = kept;
    // The number handed in coming back unchanged means that no other group was picked.
    if (target == own) return;
    if (!guarded([&] { m_group->queueChosen(target); })) return;
    // The queued member has left the list, so the bar's range must be fitted again.
    resetBar(1);
    if (m_group->members().isEmpty())
        for (const char* k : {"F2", "F3"}) m_keys.button(k)->setEnabled(false);
}

// A refused check or a failed write keeps the editor open with its contents, so the user can
// correct the entry or try again; it leaves only after a successful write.
void frmFamily::save() {
    if (const auto failed = m_group->checkSave()) {
        showCheck(*failed);
        return;
    }
    if (guardedSave([this] { m_group->save(); })) leave();
}
