#pragma once
// 金額訂正: corrects the unit price and the unit tax of one bill line (giMeisaiIdx).
// The two values are taken as typed; the tax is not worked out from the price.
#include "common/screen.h"
#include "entry/contracts.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmTeisei : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen = frmTeiseiContract::screen;
    frmTeisei();

    // The dialog has no function keys.
    bool functionKey(int key) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdGo_Click();

    QLabel* lblKoumoku = nullptr;
    QLabel* lblKingaku = nullptr;
    QLabel* lblTax = nullptr;
    QLineEdit* txtKingaku = nullptr;
    QLineEdit* txtTax = nullptr;
    QPushButton* cmdGo = nullptr;
    QPushButton* cmdCancel = nullptr;
};
