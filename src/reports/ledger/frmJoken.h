#pragma once
// 条件指定: the year-on-year report's chooser of its grouping keys. Of the eight keys the
// user puts one in the 集計 box (the inner key, the rows of every group) and any number,
// in order, in the 集計分類 list (the groups); 決定 writes the chain into the report's
// lblSyukei, 戻る leaves it as it was. Opened modally by the report as gfrmCaller.
#include "common/commandrow.h"
#include "common/screen.h"
#include "reports/ledger/groupkeys.h"

#include <QPointer>

class QLabel;
class QListWidget;

class frmJoken : public Screen {
    Q_OBJECT
public:
    frmJoken();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void fillKeyLists();
    void targetTheBox();  // lblSyukei_Click
    void add();
    void remove();
    void move(bool up);
    void confirm();

    CommandRow m_keys;
    QListWidget* lstList;
    QListWidget* lstBunrui;
    QLabel* lblSyukei;
    QPointer<QWidget> m_report;
    GroupKeyChoice m_choice;
    int miTarget = 0;  // 0 none yet, 1 the 集計 box, 2 the 集計分類 list
};
