#pragma once
// "タックシール選択": the label sheet layouts in their slots 1 to 99, the chosen
// layout's sheet at a quarter of real size with its cells numbered, the start cell,
// and printing: individual labels, or joint-name labels after the summary, by the
// mode gbTackRenmei the direct-mail menu set. Closing shows the menu again.
#include "common/commandrow.h"
#include "common/screen.h"
#include "mail/labels.h"

#include <array>

class ClickLabel;
class QLabel;
class QScrollBar;

class frmTackSelect : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmTackSelect"};
    frmTackSelect();

    // The summary's choice code for the joint-name run; its result is not used.
    bool gfunRetTackRenmeiMsg(qint32 code) {
        mlRenmeiRet = code;
        return false;
    }

private:
    void load();
    void paintList();
    void chooseRow(int row);
    void buildPreview();
    void chooseCell(int cell);
    void edit(bool isNew);
    void print();
    bool printJoint(const QString& printer);

    CommandRow m_keys;
    std::array<TackLayout, 100> mtTack{};
    int mlTackID = 0;
    int mlStartCell = 0;
    qint32 mlRenmeiRet = 0;
    std::array<QLabel*, 11> m_ids{}, m_backs{};
    std::array<ClickLabel*, 11> m_names{};
    QScrollBar* vsbBar = nullptr;
    QWidget* picYousi = nullptr;
    QList<ClickLabel*> m_cells;
    QList<ClickLabel*> m_numbers;
};
