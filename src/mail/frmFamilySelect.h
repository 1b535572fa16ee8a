#pragma once
// "連名グループ選択": the group a member of the group editor moves to. glID comes in
// as the editor's own group (never listed) and goes back as the chosen group on
// 決定, unchanged on 戻る.
#include "common/commandrow.h"
#include "common/screen.h"
#include "mail/familygroup.h"

#include <array>

class ClickLabel;
class KanaPad;
class QLabel;

class frmFamilySelect : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmFamilySelect"};
    static constexpr int kRows = 30;
    frmFamilySelect();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    struct Row {
        QLabel* back = nullptr;
        QLabel* name = nullptr;
        ClickLabel* select = nullptr;
    };
    void fill();
    void choose(int row);
    void decide();

    CommandRow m_keys;
    KanaPad* m_pad = nullptr;
    std::array<Row, kRows + 1> m_rows{};
    QLabel* m_cover = nullptr;
    QList<FamilyHit> m_listed;
    int m_chosen = 0;
    qint32 m_own = 0;
    bool m_loaded = false;
};
