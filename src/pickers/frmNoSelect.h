#pragma once
// The member-number pad "会員No.検索" that the customer screen opens to choose a
// customer by number: the digits keyed on the pad or the keyboard, the name of the
// shop's customer with that number as it is keyed, Enter to look it up, 決定 to hand
// it back in glPickedUser (0 after 戻る).
#include "common/commandrow.h"
#include "common/screen.h"

class DigitPad;
class QLineEdit;

class frmNoSelect : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmNoSelect"};
    frmNoSelect();

private:
    void showName();
    void enter();
    void confirm();

    CommandRow m_keys;
    QLineEdit* txtNo = nullptr;
    QLineEdit* txtName = nullptr;
    DigitPad* m_pad = nullptr;
    bool mbTyping = false;  // digit keys append; false: the next one starts a new number
};
