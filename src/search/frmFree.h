#pragma once
// The free-item condition (giFreeNo 1..3, titled by the item): texts typed or picked
// from the values customers already have, one line per text.
#include "search/conditiondialog.h"

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QScrollBar;

class frmFree : public ConditionDialog {
public:
    static constexpr QLatin1StringView screen{"frmFree"};
    static constexpr int kRows = 10;
    frmFree();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void decide() override;
    void paintValues();
    void storeTexts();
    void paintTexts();
    void scrollTextsTo(int value);
    void grow();
    void pick(int row);
    int boxIndex(QObject* box) const;

    int m_item;
    QString m_title;
    QStringList m_values;
    QStringList m_texts;  // the text list, at least ten entries
    std::array<LabelButton*, kRows + 1> lblSelect{};
    std::array<QLineEdit*, kRows + 1> txtFree{};
    QFrame* Shape1 = nullptr;
    QFrame* Shape2 = nullptr;
    QScrollBar* vsbBar = nullptr;
    QScrollBar* vsbBar2 = nullptr;
    bool m_painting = false;
};
