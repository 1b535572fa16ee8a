#pragma once
// The referral list "紹介者一覧": the customers whose referrer is the customer shown
// on the customer screen (glID), ten rows at a time. 詳細表示 asks whether to save the
// shown customer first and answers the chosen one in glPickedUser; glID becomes 0
// when the shown customer is not to be saved. 戻る changes neither.
#include "common/commandrow.h"
#include "common/screen.h"
#include "customers/referrals.h"

#include <QVector>

#include <array>

class ClickLabel;
class QLabel;
class QScrollBar;

class frmSyoukai : public Screen {
    Q_OBJECT
public:
    static constexpr int kRows = 10;
    frmSyoukai();

private:
    void mfunDispList();
    void clickRow(int row);
    void showDetail();

    struct Row {
        QLabel *no, *name, *zip, *add1, *add2, *tel, *back;
        ClickLabel* select;
    };

    CommandRow m_keys;
    QScrollBar* vsbBar = nullptr;
    std::array<Row, kRows + 1> m_rows{};  // 1..10
    QVector<Referral> mtSyoukai;          // entry k is element k - 1
    int m_chosen = 0;                     // the chosen entry, 0 for none
};
