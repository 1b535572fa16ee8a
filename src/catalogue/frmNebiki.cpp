/*
 * Sets up the shared item editor for first-level class 3 and replaces its price handling. Enter in
 * a price box gives a changed amount its sign and refills the tax, while leaving the box just
 * formats the amount.
 */
#include "catalogue/frmNebiki.h"

#include "common/basTidewell.h"

#include "catalogue/classtabs.h"
#include "common/helpers.h"
#include "common/vbformat.h"

#include <QLineEdit>

namespace {
ItemEditorTexts discountTexts() {
    ItemEditorTexts t;
    t.screenName = QStringLiteral("frmNebiki");
    t.caption = QStringLiteral("値引・来店動機 小分類登録");
    t.title = QStringLiteral("来店動機・値引登録");
    t.nameHeading = QStringLiteral("項　目　名");
    t.tabsCaption = QStringLiteral("大　分　類　選　択");
    t.switchName = QStringLiteral("lblDtaxK");
    t.switchCompanion = QStringLiteral("lblDTaxKKubomi");
    t.masterOutChoice = QStringLiteral("4");
    t.clearQuestion = QStringLiteral("値引情報を削除します。よろしいですか？");
    return t;
}

bool isAmount(const QString& text) { return gfunCheckNumRange(text, kAmountMin, kAmountMax); }
}  // namespace

frmNebiki::frmNebiki()
    : ItemEditor(discountTexts(), std::make_unique<DiscountTabModel>(*gcnDB, giTenpoCD)) {}

// Unlike the base version this leaves the points alone. mlKingakuMoto is the amount noted when the
// box was entered, so an unchanged amount keeps its sign and its tax.
bool frmNebiki::priceEnter(int i) {
    QLineEdit* price = field(ItemTabModel::FKingaku, i);
    const QString text = price->text();
    if (!text.isEmpty()) {
        if (!isAmount(text)) {
            entryError(ItemTabModel::FKingaku);
            return false;
        }
        const qint64 value = storedNumber(text);
        if (value != mlKingakuMoto) {
            // A discount unless marked positive; points are only ever typed here.
            const qint64 magnitude = value < 0 ? -value : value;
            // Typed 500 and -500 both become -500, and +500 becomes 500. The tax below is worked
            // out from the signed amount.
            const qint64 amount = text.startsWith(QLatin1Char('+')) ? magnitude : -magnitude;
            price->setText(QString::number(amount));
            field(ItemTabModel::FTax, i)
                ->setText(model().taxAuto ? model().taxText(amount) : QStringLiteral("0"));
        }
    }
    return true;
}

void frmNebiki::fieldLeft(int f, int i) {
    if (f != ItemTabModel::FKingaku) {
        ItemEditor::fieldLeft(f, i);
        return;
    }
    // A whole number, halves to even, and no sign rule.
    QLineEdit* price = field(f, i);
    // An amount outside the range stays as typed.
    if (isAmount(price->text())) price->setText(formatYen(storedNumber(price->text())));
}
