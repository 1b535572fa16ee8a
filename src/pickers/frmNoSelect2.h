#pragma once
// The member-number range condition pad "会員No.検索" of the customer search: a from
// number and a to number keyed on the digit pad (or the keyboard), either of which may
// stay empty, each with the name of the customer who holds it; 決定 files the search's
// condition line. The side that the keys write into is the one whose number box is
// red; Enter looks the number up and moves on (from to to, to to 決定).
#include "common/commandrow.h"
#include "common/screen.h"

class QLineEdit;

class frmNoSelect2 : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmNoSelect2"};
    frmNoSelect2();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    enum Side { None, From, To };
    void choose(Side side);
    void setActive(Side side);
    void enter();
    void confirm();
    QLineEdit* number(Side side) const { return side == From ? txtNo : txtNo2; }
    QLineEdit* name(Side side) const { return side == From ? txtName : txtName2; }

    CommandRow m_keys;
    QLineEdit* txtNo = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtNo2 = nullptr;
    QLineEdit* txtName2 = nullptr;
    Side m_side = None;    // the side with the red number box
    bool m_typed = false;  // a digit went in since the side became active: the next one appends
};
