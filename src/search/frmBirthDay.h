#pragma once
// The birthday condition "誕生日検索": one date, a range of dates, one month or a range
// of months, with or without the birth year, typed in an era or as a Western year.
// Opens on today's date in today's era.
#include "search/conditiondialog.h"

#include <array>

class ClickLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;

class frmBirthDay : public ConditionDialog {
public:
    static constexpr QLatin1StringView screen{"frmBirthDay"};
    frmBirthDay();

private:
    void decide() override;
    void rewrite();
    void chooseEra(int era);
    void chooseDay(int day);
    void chooseFlag(int flag);
    void chooseWay(int way);
    void makeActive(ClickLabel* side);
    void paintSides();
    QString eraCaption() const;

    std::array<LabelButton*, 3> lblNenFlg{};
    std::array<LabelButton*, 7> lblNengou{};  // 1..6: 明治 大正 昭和 平成 令和 西暦
    std::array<LabelButton*, 32> lblDay{};
    std::array<QRadioButton*, 5> optFlg{};
    QLineEdit* txtNen = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QLineEdit* txtMonthForm = nullptr;
    ClickLabel* lblDaySitei = nullptr;
    ClickLabel* lblDaySiteiFrom = nullptr;
    ClickLabel* lblDaySiteiTo = nullptr;
    ClickLabel* lblMonth = nullptr;
    ClickLabel* lblMonthFrom = nullptr;
    ClickLabel* lblMonthTo = nullptr;
    ClickLabel* m_active = nullptr;
    int m_era = 0, m_day = 0, m_way = 1;
    bool m_withYear = true;
    bool mbLoading = false;
};
