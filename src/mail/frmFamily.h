#pragma once
// "連名グループ": the joint-name group of one customer, opened modally by the customer
// screen with glID set to the member number. Every change stays in the group model
// until 登録して戻る saves it; 登録せず戻る leaves the stored rows as they were.
#include "common/commandrow.h"
#include "common/screen.h"
#include "mail/familygroup.h"

#include <array>
#include <memory>

class ClickLabel;
class GridNavigator;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;

class frmFamily : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmFamily"};
    static constexpr int kRows = 10;
    frmFamily();
    ~frmFamily() override;

    const FamilyGroup& group() const { return *m_group; }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    struct Row {
        ClickLabel* select = nullptr;
        QLabel* no = nullptr;
        QLabel* back = nullptr;
        QLineEdit* name1 = nullptr;
        QLineEdit* name2 = nullptr;
        QComboBox* keisyou = nullptr;
        QComboBox* zokugara = nullptr;
    };
    void load();
    void paint(int first);
    void resetBar(int value);
    int rowOf(QObject* box) const;
    void storeFrom(int row);
    void chooseRow(int row);
    bool lengthOk(const QString& text, int limit, const QString& message);
    bool rowEnter(int row);
    void showCheck(const FamilyCheck& check);
    void addMember();
    void removeMember();
    void moveMember(int step);
    void queueMember();
    void save();

    std::unique_ptr<FamilyGroup> m_group;
    CommandRow m_keys;
    QLineEdit* txtFamilyName = nullptr;
    QLineEdit* txtFamilyKana = nullptr;
    std::array<Row, kRows + 1> m_rows{};
    QScrollBar* vsbBar = nullptr;
    GridNavigator* m_grid = nullptr;
    int m_shown = 1;  // the position shown in row 1 when the rows were last painted
    bool m_painting = false;
};
