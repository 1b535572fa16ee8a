#pragma once
// The label-printer settings "印刷設定", opened modally by the label screen
// (frmTackSelect) before it prints: the printer and the top and left margins,
// kept in the one row of tblSysPrint and handed back in gtSysPrint. 実行 sets
// gbRefresh True, 戻る False.
#include "common/screen.h"

#include <QStringList>

class QComboBox;
class QLineEdit;

class frmPrintDlg : public Screen {
    Q_OBJECT
public:
    frmPrintDlg();

private:
    void load();
    bool checkMargin(QLineEdit* box, const QString& what);
    void confirm();
    void back();

    QComboBox* m_printer;
    QLineEdit* m_top;
    QLineEdit* m_left;
    bool m_ownRow = false;  // the opener is the label screen, whose row this is
};

// The printer the platform names as its default when it is installed, else the
// first one listed; empty when there is none.
QString defaultLabelPrinter(const QStringList& installed);
