#pragma once
// The member-number picker "顧客選択": a customer of the shop found by the leading
// digits of the member number, typed on its digit pad or the keyboard, for the
// reception board:
// - giRow 0 (the board's 番号検索): 来店 receives a new visit of the customer on the
//   board's day; 履歴表示 and 詳細表示 open the customer's history and record;
// - giRow a board row (its member-number cell, glID the row's sale): 決定 puts the
//   customer on that visit; 顧客新規登録 registers a customer for it.
// A customer who stands on any visit of the board's day is refused, the row's own too.
// 戻る hands back glPickedUser = 0 and gbRefresh false.
#include "common/commandrow.h"
#include "common/screen.h"

#include <QDate>
#include <QPointer>

class DigitPad;
class KanaPad;
class QLabel;
class QLineEdit;

class frmNameSelect3 : public Screen {
    Q_OBJECT
public:
    frmNameSelect3();

private:
    enum class Outcome { Refused, Failed, Done };
    bool assignMode() const { return m_row != 0; }
    QDate boardDay() const;
    void search();
    // After a change of the box (searchAgain) or a pad key: the focus back in the box.
    void boxChanged(bool searchAgain);
    bool chosen();
    Outcome decide();
    void showHistory();
    void showDetail();
    void newCustomer();
    void doubleClicked();

    CommandRow m_keys;
    QLineEdit* txtFilter = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblNameSelect2_Sub = nullptr;
    KanaPad* m_cells = nullptr;
    DigitPad* m_pad = nullptr;
    // The opener and the board row as they were handed over, kept while the screens
    // opened from here use the hand-over values for their own openings.
    QPointer<QWidget> m_opener;
    qint16 m_row = 0;
    qint32 m_sale = 0;
};
