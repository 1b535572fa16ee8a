#pragma once
// The reading-range condition pad "顧客選択" of the customer search: a from reading and
// a to reading entered on the kana pad (or typed), either of which may stay empty, and
// 決定 to file the search's condition line. The keys write into the box that is red;
// below the pad the customers whose reading begins with that box's text are listed, as
// a guide only: nothing of the list goes into the condition.
#include "common/commandrow.h"
#include "common/screen.h"

class KanaPad;
class QLineEdit;

class frmNameSelect4 : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmNameSelect4"};
    frmNameSelect4();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void chooseBox(QLineEdit* box);
    void showActive(QLineEdit* box);
    void confirm();

    CommandRow m_keys;
    KanaPad* m_pad = nullptr;
    QLineEdit* txtFilter = nullptr;
    QLineEdit* txtFilter2 = nullptr;
};
