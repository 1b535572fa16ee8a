/*
 * Runs the editing screen shared by the item editors: ten display rows form a window onto the
 * longer row buffer in the ItemTabModel. The scroll value decides which buffer rows show; a
 * changed box text goes straight into the buffer, and mprcDispList fills the boxes back from it.
 * Choosing another tab, the CSV output and closing all save through mfunSaveTab, which can refuse
 * and so stop them. Derived editors add columns with addField and hook in through enterCheck,
 * priceEnter, fieldLeft, paintRowExtras and rowCleared.
 */
#include "catalogue/itemeditor.h"

#include "common/inputmode.h"
#include "common/screenregistry.h"
#include "common/typedlimit.h"
#include "common/basTidewell.h"
#include "common/gridnavigator.h"
#include "common/commandrow.h"
#include "common/helpers.h"
#include "common/lengthmessage.h"
#include "common/messages.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "data/transaction.h"
#include "settings/contracts.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <optional>

namespace {
constexpr int kFirstValue = 10;  // the scroll value that shows rows 1 to 10
// At this value the last buffer row stands on the last display row.
constexpr int kLastValue = ItemTabModel::kRows;
constexpr int kRowTop = 254;
constexpr int kRowPitch = 32;
constexpr int kRowHeight = 30;
constexpr int kFieldLeft = 98;
constexpr int kGap = 4;

const quint32 kFill = 0xFFFF00;        // tab and switch companions, swap backgrounds
const quint32 kPaleYellow = 0xEFFFFF;  // display rows 1, 3, 5, 7 and 9

bool isNumberIn(const QString& text, double lo, double hi) {
    return gfunCheckNumRange(text, lo, hi);
}
}  // namespace

// The order of construction matters: addField reads m_bar and registers its boxes with m_grid, so
// both must exist before the first column. m_focus2 is made after the five base columns, which
// lets relayout run once for all of them.
ItemEditor::ItemEditor(const ItemEditorTexts& texts, std::unique_ptr<ItemTabModel> model)
    : m_texts(texts), m_model(std::move(model)) {
    setObjectName(texts.screenName);
    setWindowTitle(texts.caption);
    setChecksCanUnload(true);
    gbCanUnload = false;

    // The buttons never hold the focus: their actions hand it to PicFocus1 themselves.
    const CommandRow keys(this,
                          {.first = QRect(10, 20, 96, 44),
                           .pitch = 100,
                           .bold = false,
                           .takesFocus = false,
                           .labelGap = 0},
                          {{"ESC", QStringLiteral("戻　　る")},
                           {"F1", QStringLiteral("入　　替")},
                           {"F2"},
                           {"F3", QStringLiteral("ＣＳＶ出力")},
                           {"F4", QStringLiteral(" 消費税 再計算")}});
    m_esc = keys.button("ESC");
    m_f1 = keys.button("F1");
    m_f2 = keys.button("F2");
    m_f3 = keys.button("F3");
    m_f4 = keys.button("F4");
    m_f1->setEnabled(false);
    m_f4->setEnabled(false);
    connect(m_esc, &QPushButton::clicked, this, [this] {
        // A click on the button leaves the focus in the box being edited. Moving it first makes
        // fieldLeft run, so the formatted text is in the buffer before leave() can lead to a save.
        focusHolder()->setFocus();
        leave();
    });
    connect(m_f1, &QPushButton::clicked, this, [this] { guarded([this] { cmdF1Click(); }); });
    connect(m_f3, &QPushButton::clicked, this, [this] { guarded([this] { cmdF3Click(); }); });
    connect(m_f4, &QPushButton::clicked, this, [this] { guarded([this] { cmdF4Click(); }); });

    auto* title = new QLabel(texts.title, this);
    title->setObjectName(QStringLiteral("lblTitle"));
    place(title, 520, 20, 250, 44);
    title->setAlignment(Qt::AlignCenter);
    QFont tf = ownType(title);
    tf.setPointSize(16);
    tf.setBold(true);
    setType(title, tf);

    auto* over = new QPushButton(texts.tabsCaption, this);
    over->setObjectName(QStringLiteral("Command2"));
    place(over, 10, 72, 516, 24);
    over->setEnabled(false);
    over->setFocusPolicy(Qt::NoFocus);

    for (int t = 1; t <= ItemTabModel::kTabs; ++t) {
        auto* tab = new LabelButton(this, controlName(QStringLiteral("lblTyuu"), t),
                                    controlName(QStringLiteral("lblTyuuKubomi"), t));
        // Five tabs to a line: tab 7 gets x = 10 + 1 * 104 = 114 and y = 100 + 1 * 30 = 130.
        place(tab, 10 + (t - 1) % 5 * 104, 100 + (t - 1) / 5 * 30, 100, 28);
        tab->setEnabled(false);
        connect(tab, &LabelButton::clicked, this,
                [this, t] { guarded([this, t] { lblTyuuClick(t); }); });
        m_tabs[t] = tab;
    }

    auto* taxMsg = new QLabel(QStringLiteral("消費税自動計算"), this);
    taxMsg->setObjectName(QStringLiteral("lblTaxMsg"));
    place(taxMsg, 540, 104, 190, 20);
    for (int n = 1; n <= 2; ++n) {
        auto* sw = new LabelButton(this, controlName(texts.switchName, n),
                                   controlName(texts.switchCompanion, n),
                                   n == 1 ? QStringLiteral("行う") : QStringLiteral("行わない"));
        place(sw, 540 + (n - 1) * 96, 128, 90, 28);
        connect(sw, &LabelButton::clicked, this, [this, n] { taxSwitchClick(n); });
        m_switch[n] = sw;
    }

    m_focus3 = new FocusHolder(this, [this] { focusHolder()->setFocus(); });
    m_focus3->setObjectName(QStringLiteral("PicFocus3"));

    for (int i = 1; i <= kDisplayRows; ++i) {
        const int y = kRowTop + (i - 1) * kRowPitch;
        auto* back = new QLabel(this);
        back->setObjectName(controlName(QStringLiteral("lblBack"), i));
        // The width of 0 is provisional; relayout sets it once the width of all columns is known.
        place(back, 6, y - 1, 0, kRowHeight + 2);
        QPalette bp = back->palette();
        bp.setColor(QPalette::Window, vbColor(kFill));
        back->setPalette(bp);
        m_back[i] = back;

        auto* clear = new QPushButton(QStringLiteral("ｸﾘｱ"), this);
        clear->setObjectName(controlName(QStringLiteral("cmdClear"), i));
        place(clear, 10, y, 44, kRowHeight);
        clear->setFocusPolicy(Qt::NoFocus);
        clear->setEnabled(false);
        connect(clear, &QPushButton::clicked, this,
                [this, i] { guarded([this, i] { cmdClearClick(i); }); });
        m_clear[i] = clear;

        auto* id = new QLabel(this);
        id->setObjectName(controlName(QStringLiteral("lblID"), i));
        place(id, 58, y, 36, kRowHeight);
        id->setAlignment(Qt::AlignCenter);
        id->setEnabled(false);
        // A QLabel has no clicked signal, so eventFilter picks the click out of the mouse events.
        id->installEventFilter(this);
        m_id[i] = id;
    }

    // The empty rectangle is filled in by relayout, since the bar stands to the right of the last
    // column. Its callback repaints the window on scrolling.
    m_bar = listScrollBar(this, QStringLiteral("vsbBar"), QRect(), kFirstValue, kLastValue, 9,
                          [this] { mprcDispList(); });
    m_bar->setEnabled(false);
    // A box that stays while its row scrolls keeps the caret where the new text puts it.
    m_grid = new GridNavigator(this, {.selectsAfterScroll = false});
    m_grid->setScrollBar(m_bar);

    addField(ItemTabModel::FName, QStringLiteral("txtName"), QStringLiteral("lblName"),
             texts.nameHeading, 300, 50, false);
    addField(ItemTabModel::FKingaku, QStringLiteral("txtKingaku"), QStringLiteral("lblKingaku"),
             QStringLiteral("金額"), 100, 11, true);
    addField(ItemTabModel::FTax, QStringLiteral("txtTax"), QStringLiteral("lblTax"),
             QStringLiteral("消費税"), 100, 11, true);
    addField(ItemTabModel::FPoint, QStringLiteral("txtPoint"), QStringLiteral("lblPoint"),
             QStringLiteral("ポイント"), 70, 7, true);
    addField(ItemTabModel::FSatei, QStringLiteral("txtSatei"), QStringLiteral("lblSatei"),
             QStringLiteral("査定"), 70, 7, true);

    m_focus2 = new FocusHolder(this, [this] {
        // Tab past the last box runs on to the name of the next row.
        if (m_bar->value() < kLastValue) m_bar->setValue(m_bar->value() + 1);
        focusField(ItemTabModel::FName, kDisplayRows);
    });
    m_focus2->setObjectName(QStringLiteral("PicFocus2"));
    relayout();

    // The load: tabs, settings and the switch as stored.
    m_model->loadTabs();
    m_model->loadSettings();
    for (int t = 1; t <= ItemTabModel::kTabs; ++t) {
        const ItemTabModel::Tab& tab = m_model->tab(t);
        m_tabs[t]->setText(tab.active ? tab.caption : QString());
        m_tabs[t]->setEnabled(tab.active);
    }
    // The switch is painted directly, because taxSwitchClick would also enable F4 while no tab is
    // loaded.
    m_switch[1]->setChosen(m_model->taxAuto, vbColor(kFill));
    m_switch[2]->setChosen(!m_model->taxAuto, vbColor(kFill));
}

ItemEditor::~ItemEditor() = default;

// Adds column f with its heading and a box on each display row. f is both the index into the three
// lists and the model's field number. Columns must leave no gap in f, since relayout and
// mprcDispList go through all indexes up to the highest.
void ItemEditor::addField(int f, const QString& name, const QString& headingName,
                          const QString& heading, int width, int maxChars, bool number) {
    if (m_fields.size() <= f) m_fields.resize(f + 1);
    if (m_widths.size() <= f) m_widths.resize(f + 1);
    if (m_headings.size() <= f) m_headings.resize(f + 1);
    m_widths[f] = width;
    auto* h = new QLabel(heading, this);
    h->setObjectName(headingName);
    h->setAlignment(Qt::AlignCenter);
    m_headings[f] = h;
    for (int i = 1; i <= kDisplayRows; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(controlName(name, i));
        box->setFrame(false);
        limitTypedChars(box, maxChars);
        if (number) {
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setInputMode(box, InputMode::Digits);
        }
        if (i % 2 == 1) {
            QPalette p = box->palette();
            p.setColor(QPalette::Base, vbColor(kPaleYellow));
            box->setPalette(p);
        }
        // The bar is enabled together with the rows, so its state tells whether a tab has been
        // loaded; a column added in a derived constructor starts disabled like the rest.
        box->setEnabled(m_bar->isEnabled());
        box->installEventFilter(this);
        // textChanged also fires for setText, so formatted, cleared and calculated texts reach the
        // buffer the same way as typed ones.
        connect(box, &QLineEdit::textChanged, this,
                [this, f, i](const QString& t) { onFieldChanged(f, i, t); });
        m_fields[f][i] = box;
    }
    QVector<QWidget*> boxes;
    for (int i = 1; i <= kDisplayRows; ++i) boxes << m_fields[f][i];
    // The grid counts rows from 0, display rows count from 1. passes starts false, so a check that
    // does not run to its end refuses the move.
    const int column = m_grid->addColumn(boxes, [this, f](int row) {
        bool passes = false;
        guarded([&] { passes = enterCheck(f, row + 1); });
        return passes;
    });
    if (f >= ItemTabModel::kBaseFields) m_grid->passOver(column);
    // A column added after the base constructor has to push the bar and the window edge further
    // right itself.
    if (m_focus2) relayout();
}

// Places the columns from left to right. The base widths 300, 100, 100, 70 and 70 with their gaps
// take x from 98 to 758, which gives a window 790 wide; an extra column of 80 moves x to 842 and
// the width to 872.
void ItemEditor::relayout() {
    int x = kFieldLeft;
    for (int f = 0; f < m_fields.size(); ++f) {
        place(m_headings[f], x, kRowTop - 22, m_widths[f], 20);
        for (int i = 1; i <= kDisplayRows; ++i)
            place(m_fields[f][i], x, kRowTop + (i - 1) * kRowPitch, m_widths[f], kRowHeight);
        x += m_widths[f] + kGap;
    }
    for (int i = 1; i <= kDisplayRows; ++i) {
        placeSize(m_back[i], QSize(x - 6, placed(m_back[i]).height()));
        // The background spans the whole row, so it has to lie beneath the boxes and labels.
        m_back[i]->lower();
    }
    place(m_bar, x, kRowTop, 20, kDisplayRows * kRowPitch - 2);
    placeFixedSize(this, qMax(x + 30, 790), kRowTop + kDisplayRows * kRowPitch + 16);

    // Tab runs row by row through the boxes, then to PicFocus2.
    QWidget* prev = m_focus3;
    for (int i = 1; i <= kDisplayRows; ++i)
        for (int f = 0; f < m_fields.size(); ++f) {
            setTabOrder(prev, m_fields[f][i]);
            prev = m_fields[f][i];
        }
    setTabOrder(prev, m_focus2);
}

QLineEdit* ItemEditor::field(int f, int i) const { return m_fields.at(f).at(i); }

void ItemEditor::focusField(int f, int i) { field(f, i)->setFocus(Qt::OtherFocusReason); }

// Turns a display row into a buffer row. At scroll value 10 they are equal; at 25, display row 3
// is buffer row 25 + 3 - 10 = 18. The result depends on the bar, so take it again after a scroll.
int ItemEditor::bufferRow(int i) const { return m_bar->value() + i - kDisplayRows; }

int ItemEditor::scrollValue() const { return m_bar->value(); }

void ItemEditor::onFieldChanged(int f, int i, const QString& text) {
    // The buffer always holds the texts as shown, formatting included.
    m_model->setText(bufferRow(i), f, text);
}

// ---- window ----

void ItemEditor::mprcDispList() {
    // Each setText that changes a box comes back through onFieldChanged and writes the same text
    // to the same row. That holds only while the bar already has its new value, so move the bar
    // first and paint afterwards.
    for (int i = 1; i <= kDisplayRows; ++i) {
        const int r = bufferRow(i);
        m_id[i]->setText(QString::number(r));
        for (int f = 0; f < m_fields.size(); ++f) m_fields[f][i]->setText(m_model->text(r, f));
        m_back[i]->setAutoFillBackground(m_swap.holds(r));
        m_back[i]->update();
        paintRowExtras(i, r);
    }
    // F1 swaps two rows, so it is usable only while both are marked.
    m_f1->setEnabled(m_swap.both());
}

void ItemEditor::setRowsEnabled() {
    for (int i = 1; i <= kDisplayRows; ++i) {
        m_clear[i]->setEnabled(true);
        m_id[i]->setEnabled(true);
        for (int f = 0; f < m_fields.size(); ++f) m_fields[f][i]->setEnabled(true);
    }
    m_bar->setEnabled(true);
}

void ItemEditor::markTab(int index) {
    for (int t = 1; t <= ItemTabModel::kTabs; ++t) m_tabs[t]->setChosen(t == index, vbColor(kFill));
}

// Replaces the buffer with tab index, whatever it held, so callers save the current tab first.
// Blanking the boxes writes through to the buffer and must come before loadTab; done later it
// would wipe rows just read.
void ItemEditor::mprcLoadTab(int index) {
    for (int i = 1; i <= kDisplayRows; ++i)
        for (int f = 0; f < m_fields.size(); ++f) m_fields[f][i]->setText(QString());
    m_model->clearBuffer();
    m_swap.clear();
    // Rows must be enabled before the next line, as a disabled box cannot take the focus.
    setRowsEnabled();
    focusField(ItemTabModel::FName, 1);
    markTab(index);
    m_model->loadTab(index);
    {
        // The bar's own repaint is held back because mprcDispList follows in any case. It is
        // needed there: a bar already at kFirstValue would report no change.
        const QSignalBlocker block(m_bar);
        m_bar->setValue(kFirstValue);
    }
    mprcDispList();
    // Goes through the click handler to enable F4 as well.
    if (m_model->taxAuto) taxSwitchClick(1);
}

// ---- saving ----

ItemEditor::SaveResult ItemEditor::mfunSaveTab(SaveAction action) {
    // The check works on the buffer, so the failing row may lie outside the window. Row 14 sets
    // the bar to 14, which shows rows 5 to 14 with the failure on the last display row; row 3 sets
    // it to 10 and is focused on display row 3.
    if (const auto failure = m_model->check(action)) {
        msgBox(failure->text, vbOKOnly | vbCritical, failure->title);
        // The failing row comes into the window, on the last display row when it lies below it.
        if (failure->row > kDisplayRows) {
            m_bar->setValue(failure->row);
            focusField(failure->field, kDisplayRows);
        } else {
            m_bar->setValue(kFirstValue);
            focusField(failure->field, failure->row);
        }
        return SaveResult::Refused;
    }
    QStringList kept;
    // A write that fails counts as refused, and the buffer stays for another try. Items that could
    // not be deleted are a milder case: the save stands and SavedKept lets the caller decide.
    if (!guardedSave([&] { kept = m_model->write(); })) return SaveResult::Refused;
    if (!kept.isEmpty()) {
        msgBox(ItemTabModel::keptMessage(kept), vbOKOnly | vbCritical, QStringLiteral("削除不可"));
        return SaveResult::SavedKept;
    }
    return SaveResult::Saved;
}

void ItemEditor::lblTyuuClick(int index) {
    const int current = m_model->currentTab();
    // A click on the current tab does nothing, so unsaved input is neither written nor reloaded.
    // Before the first choice the current tab is 0 and there is nothing to save.
    if (index == current) return;
    if (current != 0 && mfunSaveTab(SaveAction::TabSwitch) == SaveResult::Refused) return;
    mprcLoadTab(index);
}

void ItemEditor::cmdF3Click() {
    if (!Screen::isActive(m_f3)) return;
    focusHolder()->setFocus();
    if (msgBox(QStringLiteral("登録後、ＣＳＶ出力を行います。\r\n登録します。よろしいですか？"),
               vbYesNo | vbQuestion) != vbYes)
        return;
    // Without a loaded tab only the tax switch is stored before the output.
    if (const int current = m_model->currentTab()) {
        const SaveResult saved = mfunSaveTab(SaveAction::CsvOutput);
        if (saved == SaveResult::Refused) return;
        // The window shows the tab as stored, new items with their numbers.
        mprcLoadTab(current);
        // The reload above comes first so that the kept items are shown again. The output is then
        // not started and the tax switch is not stored on this path.
        if (saved == SaveResult::SavedKept) return;
    }
    if (!guardedSave([&] { m_model->storeTaxSwitch(); })) return;
    if (Screen* out = createScreen(frmMasterOutContract::screen)) {
        // The choice must be set before showModal, which holds this function until the screen is
        // done.
        setControlText(out, frmMasterOutContract::lblSelect, m_texts.masterOutChoice);
        out->showModal();
    }
}

bool ItemEditor::queryUnload() {
    bool closes = false;
    guarded([&] {
        // The tab and the tax switch are stored together or not at all.
        std::optional<Transaction> t;
        // Opening the transaction can itself fail, so it is guarded like a save. Each return
        // before commit() drops t uncommitted and leaves closes false, which keeps the screen
        // open.
        if (!guardedSave([&] { t.emplace(m_model->db()); })) return;
        if (m_model->currentTab() != 0 && mfunSaveTab(SaveAction::Close) == SaveResult::Refused)
            return;
        if (!guardedSave([&] {
                m_model->storeTaxSwitch();
                t->commit();
            }))
            return;
        closes = true;
    });
    return closes;
}

// ---- commands ----

void ItemEditor::lblIDClick(int i) {
    // Marks are kept by buffer row, so they stay with their items when the window scrolls. The
    // repaint shows the mark and updates F1.
    m_swap.click(bufferRow(i));
    mprcDispList();
}

void ItemEditor::cmdF1Click() {
    if (!Screen::isActive(m_f1)) return;
    // Leaving the box may still write its formatted text to the buffer, and that has to land on
    // its row before the rows change places.
    focusHolder()->setFocus();
    m_model->swapRows(m_swap.first, m_swap.second);
    m_swap.clear();
    mprcDispList();
}

void ItemEditor::cmdClearClick(int i) {
    focusHolder()->setFocus();
    if (msgBox(m_texts.clearQuestion, vbYesNo | vbQuestion, QStringLiteral("削除確認")) != vbYes)
        return;
    const int r = bufferRow(i);
    // SID 0 means the row holds no stored item, so there is no use to look up. An item with sales
    // or reservations leaves the row as it was.
    if (const qint16 sid = m_model->row(r).SID) {
        switch (m_model->usage(sid)) {
        case ItemTabModel::Usage::Sales:
            msgBox(QStringLiteral("売上データが存在するため削除できません。"), vbOKOnly,
                   QStringLiteral("削除不可"));
            return;
        case ItemTabModel::Usage::Reservations:
            msgBox(QStringLiteral("予約データが存在するため削除できません。"), vbOKOnly,
                   QStringLiteral("削除不可"));
            return;
        case ItemTabModel::Usage::None: break;
        }
    }
    // The row keeps its item number: the next save deletes the item, checking its use again.
    for (int f = 0; f < ItemTabModel::kBaseFields; ++f) field(f, i)->setText(QString());
    rowCleared(i, r);
}

void ItemEditor::cmdF4Click() {
    if (!Screen::isActive(m_f4)) return;
    focusHolder()->setFocus();
    if (msgBox(
            QStringLiteral(
                "現在表示されている分類の消費税額を\r現在の設定されている税率で一括再計算します。\r"
                "よろしいですか？"),
            vbYesNo | vbQuestion, QStringLiteral("消費税再計算")) != vbYes)
        return;
    // Covers the whole tab, not just the ten rows in the window, and overwrites taxes typed by
    // hand. A price that is no number in range gets an empty tax. Only the buffer changes here;
    // the next save stores it.
    if (m_model->taxAuto) {
        for (int r = 1; r <= ItemTabModel::kRows; ++r) {
            const QString price = m_model->text(r, ItemTabModel::FKingaku);
            m_model->setText(r, ItemTabModel::FTax,
                             isNumberIn(price, kAmountMin, kAmountMax)
                                 ? m_model->taxText(storedNumber(price))
                                 : QString());
        }
    }
    mprcDispList();
}

// Changes no tax already in the rows; the switch takes effect at the next changed price or F4. It
// lives in the model until the CSV output or closing stores it.
void ItemEditor::taxSwitchClick(int n) {
    m_model->taxAuto = n == 1;
    m_f4->setEnabled(m_model->taxAuto);
    m_switch[1]->setChosen(n == 1, vbColor(kFill));
    m_switch[2]->setChosen(n == 2, vbColor(kFill));
}

// ---- fields ----

bool ItemEditor::eventFilter(QObject* obj, QEvent* event) {
    // Finds the display row and column the event belongs to by comparing pointers. False is
    // returned for our labels and boxes so that they still handle the event themselves.
    for (int i = 1; i <= kDisplayRows; ++i) {
        if (obj == m_id[i]) {
            if (event->type() == QEvent::MouseButtonRelease && m_id[i]->isEnabled() &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                lblIDClick(i);
            return false;
        }
        for (int f = 0; f < m_fields.size(); ++f) {
            if (obj != m_fields[f][i]) continue;
            switch (event->type()) {
            case QEvent::FocusIn: fieldEntered(f, i); break;
            case QEvent::FocusOut: {
                // A box of ours or of another program on top is no leaving of the field.
                const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
                if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                    fieldLeft(f, i);
                break;
            }
            default: break;
            }
            return false;
        }
    }
    return Screen::eventFilter(obj, event);
}

void ItemEditor::entryError(int f) {
    if (f == ItemTabModel::FName) {
        msgBox(tooLongMessage(50), vbOKOnly | vbCritical, QStringLiteral("文字数エラー"));
        return;
    }
    // The field number picks the message, so the entries must keep the order of the base fields.
    // The empty first entry stands in the place of the name, dealt with above. There is no entry
    // for fields from kBaseFields up.
    static const char* const lines[][2] = {
        {},
        {"金額が正しくありません。", "-99999999～999999999以内で入力してください。"},
        {"消費税が正しくありません。", "-99999999～999999999以内で入力してください。"},
        {"ポイントが正しくありません。", "-99999～999999以内で入力してください。"},
        {"査定が正しくありません。", "-99999～999999以内で入力してください。"},
    };
    msgBox(QString::fromUtf8(lines[f][0]) + QStringLiteral("\r\n") + QString::fromUtf8(lines[f][1]),
           vbOKOnly | vbCritical, QStringLiteral("入力値エラー"));
}

// Decides whether Enter may leave box f of display row i. The price has its own virtual check
// because it also fills other boxes; extra columns pass here and are checked by the derived
// editor. An empty number is allowed.
bool ItemEditor::enterCheck(int f, int i) {
    if (f == ItemTabModel::FKingaku) return priceEnter(i);
    if (f >= ItemTabModel::kBaseFields) return true;
    const QString text = field(f, i)->text();
    bool passes = false;
    switch (f) {
    case ItemTabModel::FName: passes = gfunCheckByteLen(text, 0, 50); break;
    case ItemTabModel::FTax:
        passes = text.isEmpty() || isNumberIn(text, kAmountMin, kAmountMax);
        break;
    default: passes = text.isEmpty() || isNumberIn(text, kPointMin, kPointMax); break;
    }
    if (!passes) entryError(f);
    return passes;
}

bool ItemEditor::priceEnter(int i) {
    const QString text = field(ItemTabModel::FKingaku, i)->text();
    if (!text.isEmpty()) {
        if (!isNumberIn(text, kAmountMin, kAmountMax)) {
            entryError(ItemTabModel::FKingaku);
            return false;
        }
        const qint64 price = storedNumber(text);
        // Tax and points follow only a changed price; afterwards both may be typed over.
        if (price != mlKingakuMoto) {
            field(ItemTabModel::FTax, i)
                ->setText(m_model->taxAuto ? m_model->taxText(price) : QStringLiteral("0"));
            field(ItemTabModel::FPoint, i)->setText(m_model->pointsText(price));
        }
    }
    return true;
}

void ItemEditor::fieldEntered(int f, int i) {
    if (f != ItemTabModel::FKingaku) return;
    const QString text = field(f, i)->text();
    // The price to compare with in priceEnter. Text that is no number in range counts as 0, so
    // typing 0 over it leaves tax and points alone. The upper limit of 999999999 fits a qint32.
    mlKingakuMoto = isNumberIn(text, kAmountMin, kAmountMax) ? qint32(storedNumber(text)) : 0;
}

// Formats the text on leaving, and setText carries the result into the buffer. Numbers out of
// range stay as typed for a later check to report.
void ItemEditor::fieldLeft(int f, int i) {
    QLineEdit* box = field(f, i);
    const QString text = box->text();
    switch (f) {
    case ItemTabModel::FName:
        box->setCursorPosition(0);  // the start of a long name shows
        break;
    case ItemTabModel::FKingaku:
        // The price is rounded by wholeHalfAway, the other numbers by storedNumber; keep the two
        // apart when changing the rounding.
        if (isNumberIn(text, kAmountMin, kAmountMax)) box->setText(formatYen(wholeHalfAway(text)));
        break;
    case ItemTabModel::FTax:
        if (isNumberIn(text, kAmountMin, kAmountMax)) box->setText(formatYen(storedNumber(text)));
        break;
    case ItemTabModel::FPoint:
    case ItemTabModel::FSatei:
        if (isNumberIn(text, kPointMin, kPointMax)) box->setText(formatYen(storedNumber(text)));
        break;
    default: break;
    }
}
