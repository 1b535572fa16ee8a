#pragma once
// 担当者別売上分析表: one staff member's settled sales of a range, item by item with a
// subtotal per middle class, beside their figures of services and products against
// the shop's and the visits of their own customers; sorted, narrowed to the
// subtotals, charted and printed.
#include "reports/analysis/categoryscreen.h"
#include "reports/analysis/staffanalysis.h"
#include "reports/analysis/staffoptiongroups.h"

#include <QMap>

class frmResult5 : public CategoryScreen {
    Q_OBJECT
public:
    frmResult5();

protected:
    void print() override;
    void show_() override;
    void newSearch() override;
    void chart() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void pickStaff();
    void setCaptions(bool result);

    QLabel *lblTanCall, *lblTantou, *lblTantouID;
    StaffOptionGroups m_options;
    QMap<QString, QLabel*> m_figures;  // the summary block and the visit counts
    QLabel *txtKakushi, *txtKakushi2;
    StaffFigures m_shown;
};
