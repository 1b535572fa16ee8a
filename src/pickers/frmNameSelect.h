#pragma once
// The kana picker "顧客選択": a customer of the shop found by the beginning of the
// reading, typed on the kana pad or the keyboard, and chosen for the screen that
// opened it (gfrmCaller):
// - the reception board (giRow, glID = the row's sale): the customer put on that row,
//   or, with 顧客新規登録, a customer registered for it on the customer screen,
// - the customer screen: glPickedUser,
// - the joint-name groups: glID,
// - the customer search: a referrer condition line.
// 戻る hands back glPickedUser = 0 and gbRefresh false.
#include "common/commandrow.h"
#include "common/screen.h"

#include <QPointer>

class KanaPad;
class QLabel;

class frmNameSelect : public Screen {
    Q_OBJECT
public:
    frmNameSelect();

private:
    void load();
    void decide();
    void decideForBoard(qint32 member, const QString& name);
    void newCustomer();
    bool forBoard() const;

    CommandRow m_keys;
    KanaPad* m_pad = nullptr;
    QLabel* txtShinki = nullptr;
    bool m_loaded = false;
    // The opener and the board row as they were handed over, kept while screens opened
    // from here use the hand-over values for their own openings.
    QPointer<QWidget> m_opener;
    QString m_openerName;
    qint16 m_row = 0;
    qint32 m_sale = 0;
};
