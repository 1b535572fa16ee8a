#pragma once
// The receipt message master "レシート文面登録": 99 numbered messages, ten rows at a
// time, each a title and five lines, one marked as the register's default. Editing
// happens in memory; 登録して戻る writes the table in one pass, 登録せず戻る nothing.
#include "common/screen.h"
#include "register/receipttables.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class frmReziBun : public Screen {
    Q_OBJECT
public:
    frmReziBun();

    // The messages as edited so far, and the message being edited (0: none).
    const ReceiptMessages& messages() const { return m_messages; }
    int editNo() const { return miEditNo; }

private:
    struct Row {
        QLabel* back = nullptr;
        QLabel* id = nullptr;
        QLabel* name = nullptr;
        QLabel* defaultBack = nullptr;
        QLabel* mark = nullptr;
    };

    int slotOfRow(int i) const;
    void mprcDispList();
    void openMessage(int i);
    void markDefault(int i);
    void backToList();
    void decide();
    void deleteMessage();
    void leaveWithoutSaving();
    void saveAndLeave();
    bool checkLength(int box);

    ReceiptMessages m_messages;
    int miEditNo = 0;
    std::array<Row, 11> m_rows{};         // 1..10
    std::array<QLineEdit*, 6> m_boxes{};  // the title, lines 1..5
    QScrollBar* m_bar = nullptr;
    QPushButton* m_decide = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
};
