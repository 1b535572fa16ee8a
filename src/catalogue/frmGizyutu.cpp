/*
 * Sets up the shared item editor for first-level class 1: servicesTexts supplies the wording and
 * control names, a plain ItemTabModel holds the rows, and with no overrides here the behaviour is
 * that of ItemEditor itself.
 */
#include "catalogue/frmGizyutu.h"

#include "common/basTidewell.h"

namespace {
ItemEditorTexts servicesTexts() {
    ItemEditorTexts t;
    t.screenName = QStringLiteral("frmGizyutu");
    t.caption = QStringLiteral("分類１小分類登録");
    t.title = QStringLiteral("分類１メニュー登録");
    t.nameHeading = QStringLiteral("分　類　１　名");
    t.tabsCaption = QStringLiteral("小　分　類　選　択");
    t.switchName = QStringLiteral("lblGtaxK");
    t.switchCompanion = QStringLiteral("lblGTaxKKubomi");
    t.masterOutChoice = QStringLiteral("2");
    t.clearQuestion = QStringLiteral("分類１メニューを削除します。よろしいですか？");
    return t;
}
}  // namespace

frmGizyutu::frmGizyutu()
    : ItemEditor(servicesTexts(),
                 std::make_unique<ItemTabModel>(*gcnDB, giTenpoCD, 1, QStringLiteral("分類１名"))) {
}
