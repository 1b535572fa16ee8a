#include "catalogue/frmSyouhin.h"

#include "common/basTidewell.h"

#include "catalogue/classtabs.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/vbformat.h"
#include "common/widgets.h"

#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kZaiko = ProductTabModel::FZaiko;

ItemEditorTexts productTexts() {
    ItemEditorTexts t;
    t.screenName = QStringLiteral("frmSyouhin");
    t.caption = QStringLiteral("分類２登録");
    t.title = QStringLiteral("分類２登録");
    t.nameHeading = QStringLiteral("分　類　２　名");
    t.tabsCaption = QStringLiteral("小　分　類　選　択");
    t.switchName = QStringLiteral("lblStaxK");
    t.switchCompanion = QStringLiteral("lblSTaxKKubomi");
    t.masterOutChoice = QStringLiteral("3");
    t.clearQuestion = QStringLiteral("分類２情報を削除します。よろしいですか？");
    return t;
}

bool isStock(const QString& text) { return gfunCheckNumRange(text, kPointMin, kPointMax); }
}  // namespace

frmSyouhin::frmSyouhin()
    : ItemEditor(productTexts(), std::make_unique<ProductTabModel>(*gcnDB, giTenpoCD)) {
    // Every stock box is shown and can take the focus: the save's check may send it there.
    // Left and Right lead out of it to the assessment box and the row's name; the other
    // boxes' moves pass it over, and its Enter goes on to the next row's name.
    addField(kZaiko, QStringLiteral("txtZaiko"), QStringLiteral("lblZaiko"), QString(), 80, 7,
             true);
    auto* heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("lblTSiiresaki"));
    heading->hide();
    for (int i = 1; i <= kDisplayRows; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(controlName(QStringLiteral("lblSiiresaki"), i));
        label->hide();
        m_siiresaki[i] = label;
    }
}

ProductTabModel& frmSyouhin::products() { return static_cast<ProductTabModel&>(model()); }

bool frmSyouhin::enterCheck(int f, int i) {
    if (f != kZaiko) return ItemEditor::enterCheck(f, i);
    const QString text = field(f, i)->text();
    if (text.isEmpty() || isStock(text)) return true;
    msgBox(QStringLiteral("正しい値を入力してください。"), vbOKOnly | vbCritical,
           QStringLiteral("入力値エラー"));
    return false;
}

void frmSyouhin::fieldLeft(int f, int i) {
    if (f != kZaiko) {
        ItemEditor::fieldLeft(f, i);
        return;
    }
    QLineEdit* box = field(f, i);
    if (isStock(box->text())) box->setText(formatYen(storedNumber(box->text())));
}

void frmSyouhin::paintRowExtras(int i, int r) {
    m_siiresaki[i]->setText(products().product(r).SiiresakiName);
}

void frmSyouhin::rowCleared(int i, int r) {
    field(kZaiko, i)->setText(QString());
    products().clearProduct(r);
    m_siiresaki[i]->clear();
}
