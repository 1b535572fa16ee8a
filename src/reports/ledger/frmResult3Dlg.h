#pragma once
// まとめて印刷: the year-on-year report's groups (gaPrintGroups), fourteen to a screenful;
// a click marks or unmarks one, すべて選択 and すべて解除 all of them. 印刷 leaves the
// marks for the report to print; 戻る takes them all away.
#include "common/commandrow.h"
#include "common/screen.h"

#include <QVector>

class ClickLabel;
class QLabel;
class QScrollBar;

class frmResult3Dlg : public Screen {
    Q_OBJECT
public:
    frmResult3Dlg();

protected:
    bool queryUnload() override;

private:
    void mprcDispList();
    void markAll(bool marked);

    CommandRow m_keys;
    QScrollBar* vsbBar;
    QVector<ClickLabel*> m_rows;  // lblSelect_1 .. 14
    QVector<QLabel*> m_names;     // lblSyukei_1 .. 14
    bool mbPrint = false;
};
