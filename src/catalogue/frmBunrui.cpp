#include "catalogue/frmBunrui.h"

#include "catalogue/middleclasses.h"
#include "common/typedlimit.h"
#include "common/basTidewell.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/widgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const quint32 kClassColour[] = {0, 0xFFFF80, 0xFFFF00, 0xFFFF00};

bool caretAtStart(const QLineEdit* box) {
    return (box->hasSelectedText() ? box->selectionStart() : box->cursorPosition()) == 0;
}
bool caretAtEnd(const QLineEdit* box) {
    return (box->hasSelectedText() ? box->selectionStart() : box->cursorPosition()) ==
           box->text().size();
}
}  // namespace

frmBunrui::frmBunrui() {
    setObjectName(QStringLiteral("frmBunrui"));
    setWindowTitle(QStringLiteral("分類登録"));
    setChecksCanUnload(true);
    setFixedSize(720, 340);
    gbCanUnload = false;

    auto* key = new QLabel(QStringLiteral("ESC"), this);
    key->setGeometry(20, 4, 96, 16);
    key->setAlignment(Qt::AlignCenter);
    auto* esc = new QPushButton(QStringLiteral("戻　　る"), this);
    esc->setObjectName(QStringLiteral("cmdESC"));
    esc->setGeometry(20, 20, 96, 44);
    esc->setFocusPolicy(Qt::NoFocus);
    connect(esc, &QPushButton::clicked, this, [this] {
        focusHolder()->setFocus();
        leave();
    });

    auto* over = new QPushButton(QStringLiteral("メ　ニ　ュ　ー　選　択"), this);
    over->setObjectName(QStringLiteral("Command1"));
    over->setGeometry(20, 74, 680, 24);
    over->setEnabled(false);
    over->setFocusPolicy(Qt::NoFocus);

    static const char* const captions[] = {"", "分類１メニュー", "分類２メニュー",
                                           "来店動機・値引"};
    for (int n = 1; n <= 3; ++n) {
        auto* b = new LabelButton(this, controlName(QStringLiteral("lblDai"), n),
                                  controlName(QStringLiteral("lblDaiKubomi"), n),
                                  QString::fromUtf8(captions[n]));
        b->setGeometry(20 + (n - 1) * 230, 102, 220, 36);
        b->setChosen(false, vbColor(kClassColour[n]));
        connect(b, &LabelButton::clicked, this, [this, n] { lblDaiClick(n); });
        m_dai[n] = b;
    }

    m_focus3 = new FocusHolder(this, [this] { focusHolder()->setFocus(); });
    m_focus3->setObjectName(QStringLiteral("PicFocus3"));
    QWidget* prev = m_focus3;
    for (int n = 1; n <= kMiddleClasses; ++n) {
        // Four columns of five, slots 1 to 5 down the first column.
        const int x = 20 + (n - 1) / 5 * 175;
        const int y = 154 + (n - 1) % 5 * 34;
        auto* id = new QLabel(QString::number(n), this);
        id->setObjectName(controlName(QStringLiteral("lblID"), n));
        id->setGeometry(x, y, 26, 28);
        id->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* box = new QLineEdit(this);
        box->setObjectName(controlName(QStringLiteral("txtName"), n));
        box->setGeometry(x + 30, y, 136, 28);
        limitTypedChars(box, 14);
        box->setEnabled(false);
        box->installEventFilter(this);
        setTabOrder(prev, box);
        prev = box;
        m_name[n] = box;
    }
    m_focus2 = new FocusHolder(this, [this] { m_name[1]->setFocus(); });
    m_focus2->setObjectName(QStringLiteral("PicFocus2"));
    m_focus2->setEnabled(false);
    setTabOrder(prev, m_focus2);
}

void frmBunrui::lengthError() {
    msgBox(QStringLiteral("入力文字が長すぎます。\r\n15文字以内（半角換算）で入力してください。"),
           vbOKOnly | vbCritical, QStringLiteral("文字数エラー"));
}

bool frmBunrui::checkShown() {
    MiddleClassNames names;
    for (int n = 1; n <= kMiddleClasses; ++n) names[n] = m_name[n]->text();
    if (const int bad = firstTooLongName(names)) {
        lengthError();
        m_name[bad]->setFocus();
        return false;
    }
    return true;
}

void frmBunrui::saveShown() {
    MiddleClassNames names;
    for (int n = 1; n <= kMiddleClasses; ++n) names[n] = m_name[n]->text();
    const QStringList kept = saveMiddleClassNames(*gcnDB, qint16(miDai), names);
    if (!kept.isEmpty())
        msgBox(keptSlotsMessage(kept), vbOKOnly | vbCritical, QStringLiteral("削除不可"));
}

void frmBunrui::lblDaiClick(int n) {
    guarded([&] {
        if (miDai != 0 && n != miDai) {
            if (!checkShown()) return;
            saveShown();
        } else {
            m_focus2->setEnabled(true);
        }
        if (n == miDai) return;
        for (int k = 1; k <= kMiddleClasses; ++k) m_name[k]->clear();
        miDai = n;
        for (int k = 1; k <= kMiddleClasses; ++k) m_name[k]->setEnabled(true);
        m_name[1]->setFocus();
        for (int k = 1; k <= 3; ++k) m_dai[k]->setChosen(k == n, vbColor(kClassColour[k]));
        const MiddleClassNames names = loadMiddleClassNames(*gcnDB, qint16(n));
        for (int k = 1; k <= kMiddleClasses; ++k) m_name[k]->setText(names[k]);
    });
}

bool frmBunrui::queryUnload() {
    bool closes = false;
    guarded([&] {
        if (miDai != 0) {
            if (!checkShown()) return;
            saveShown();
        }
        closes = true;
    });
    return closes;
}

bool frmBunrui::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return Screen::eventFilter(obj, event);
    int n = 0;
    for (int k = 1; k <= kMiddleClasses; ++k)
        if (obj == m_name[k]) n = k;
    if (n == 0) return Screen::eventFilter(obj, event);
    QLineEdit* box = m_name[n];
    int target = 0;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (gfunCheckByteLen(box->text(), 0, kMiddleClassNameUnits))
            m_name[n % kMiddleClasses + 1]->setFocus();
        else
            lengthError();
        return true;
    // The arrows wrap within each column and across the four columns.
    case Qt::Key_Up: target = (n - 1) % 5 == 0 ? n + 4 : n - 1; break;
    case Qt::Key_Down: target = n % 5 == 0 ? n - 4 : n + 1; break;
    case Qt::Key_Left:
        if (!caretAtStart(box)) return false;
        target = n <= 5 ? n + 15 : n - 5;
        break;
    case Qt::Key_Right:
        if (!caretAtEnd(box)) return false;
        target = n > 15 ? n - 15 : n + 5;
        break;
    default: return false;
    }
    m_name[target]->setFocus();
    return true;
}
