/*
 * Builds the settings dialog from a table of captions and choices: a choice is a clickable label
 * over a backing label whose fill marks the selection. The constructor ends by passing the stored
 * settings through choose(), so the first state and a later click take the same path. Clicks
 * change only m_chosen and the fills; the database is written by save() alone.
 */
#include "register/frmReziPrintCfg.h"

#include "common/basTidewell.h"
#include "common/commandrow.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "register/contracts.h"

#include <QLabel>

namespace {

constexpr quint32 kChosen = 0xFFFFC0;

struct RowText {
    const char* name;  // lbl<name>Select, lbl<name>Bak
    const char* caption;
    // Null past receiptChoiceCount(row), which is what the loops go by. A further choice needs
    // that count raised too, and m_bak has room for three.
    const char* choices[3];
};

// In the order of ReceiptSettingRow.
const RowText kRows[kReceiptSettingRows] = {
    {"Auto", "自動レシート印刷", {"する", "しない", nullptr}},
    {"Date", "日　時", {"来店日時", "印刷日時", nullptr}},
    {"No", "会員番号", {"印刷する", "印刷しない", nullptr}},
    {"Point", "ポイント", {"印刷する", "印刷しない", nullptr}},
    {"Tan", "本日の担当", {"主担当", "レジ担当", "印刷しない"}},
    {"Tenpo", "店舗名", {"印刷する", "印刷しない", nullptr}},
    {"Font", "フォント", {"明朝", "ゴシック", nullptr}},
    {"Kin", "金　額", {"現金御買上額", "御買上合計額", nullptr}},
};

}  // namespace

frmReziPrintCfg::frmReziPrintCfg() {
    setObjectName(frmReziPrintCfgContract::screen);
    setWindowTitle(QStringLiteral("レシート印刷設定"));
    placeFixedSize(this, twips(7830), twips(6000));
    setChecksCanUnload(true);

    for (int row = 0; row < kReceiptSettingRows; ++row) {
        const RowText& r = kRows[row];
        const int top = twips(1740 + 540 * row);
        // A caption wider than its twips is set slightly smaller.
        auto* caption = new CaptionLabel(QString::fromUtf8(r.caption), this);
        ::place(caption, twips(180), top, twips(1875), twips(375));
        caption->setAlignment(Qt::AlignCenter);
        QFont f = ownType(caption);
        f.setPointSize(12);
        setType(caption, f);
        for (int i = 0; i < receiptChoiceCount(row); ++i) {
            // Choices are 1755 twips wide but 1740 apart, so neighbouring frames overlap by 15
            // twips and share a border.
            const QRect place(twips(2280 + 1740 * i), top, twips(1755), twips(375));
            // Made before the click label because Qt stacks later siblings on top: the text stays
            // above the fill and gets the mouse.
            auto* bak = new QLabel(this);
            bak->setObjectName(
                controlName(QStringLiteral("lbl%1Bak").arg(QLatin1String(r.name)), i));
            ::place(bak, place);
            bak->setFrameStyle(QFrame::Box | QFrame::Plain);
            m_bak[row][i] = bak;
            auto* select = new ClickLabel(this);
            select->setObjectName(
                controlName(QStringLiteral("lbl%1Select").arg(QLatin1String(r.name)), i));
            select->setText(QString::fromUtf8(r.choices[i]));
            ::place(select, place);
            select->setAlignment(Qt::AlignCenter);
            select->setCursor(Qt::PointingHandCursor);
            connect(select, &ClickLabel::clicked, this, [this, row, i] { choose(row, i); });
        }
    }

    const CommandRow keys(
        this,
        {.first = QRect(twips(180), twips(540), twips(1335), twips(780)), .pitch = twips(1455)},
        {{"ESC", QStringLiteral("更新して戻　　る")},
         {"F1"},
         {"F2"},
         {"F3"},
         {"F4", QStringLiteral("変更せず戻　　る")}});
    keys.onPress("ESC", [this] { save(); });
    keys.onPress("F4", [this] { leave(); });

    const ReceiptChoices shown =
        shownReceiptChoices(autoReziPrint(*gcnDB), storedReceiptOptions(*gcnDB));
    // Must follow the loop that fills m_bak, whose pointers choose() uses.
    for (int row = 0; row < kReceiptSettingRows; ++row) choose(row, shown[row]);
}

// An index matching no choice, such as -1, clears the row's fills but is still stored.
void frmReziPrintCfg::choose(int row, int index) {
    m_chosen[row] = index;
    for (int i = 0; i < receiptChoiceCount(row); ++i) setFilled(m_bak[row][i], i == index, kChosen);
}

void frmReziPrintCfg::save() {
    if (!guardedSave([&] { saveReceiptChoices(*gcnDB, m_chosen); })) return;
    leave();
}
