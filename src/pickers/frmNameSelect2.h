#pragma once
// The new-visit kana picker "顧客選択", which the board's F3 opens: a customer of the
// shop found by the beginning of the reading and received for a new visit on the
// board's date (来店), or the customer's visit history (履歴表示) or record (詳細表示)
// opened; a double-click on a cell asks which of the three. 戻る hands back
// glPickedUser = 0 and gbRefresh false.
#include "common/commandrow.h"
#include "common/screen.h"

#include <QDate>

class KanaPad;
class QLabel;

class frmNameSelect2 : public Screen {
    Q_OBJECT
public:
    frmNameSelect2();

private:
    void load();
    void act(int command);
    QDate boardDay() const;

    CommandRow m_keys;
    KanaPad* m_pad = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblNameSelect2_Sub = nullptr;
    bool m_loaded = false;
};
