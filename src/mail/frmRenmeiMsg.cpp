#include "mail/frmRenmeiMsg.h"

#include "common/vbformat.h"
#include "common/widgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr quint32 kHighlight = 0xFFFF80;

const char* const kValueNames[15] = {nullptr,
                                     "lblRenmeiNinzu",
                                     "lblRenmeiGroup",
                                     "lblRenmeiHeightNinzu",
                                     "lblRenmeiHeightGroup",
                                     "lblRenmeiWidthNinzu",
                                     "lblRenmeiWidthGroup",
                                     "lblRenmeiAddNinzu",
                                     "lblRenmeiAddGroup",
                                     "lblRenmeiKobetu",
                                     "lblRenmeiKobetuWidth",
                                     "lblRenmeiKobetuAdd",
                                     "lblKobetuNinzu",
                                     "lblKobetuWidthNinzu",
                                     "lblKobetuAddNinzu"};

}  // namespace

frmRenmeiMsg::frmRenmeiMsg() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("連名ハガキ印刷"));
    setFixedSize(560, 470);
    m_registered = new QGroupBox(this);
    m_registered->setObjectName(QStringLiteral("Frame1"));
    m_registered->setGeometry(12, 8, 536, 290);
    m_unregistered = new QGroupBox(this);
    m_unregistered->setObjectName(QStringLiteral("Frame2"));
    m_unregistered->setGeometry(12, 306, 536, 106);

    auto label = [](QWidget* parent, const QString& text, const QRect& r,
                    Qt::Alignment a = Qt::AlignLeft) {
        return placeLabel(parent, QString(), r, a, text);
    };
    auto value = [](QWidget* parent, int element, const QRect& r) {
        QLabel* l = placeLabel(parent, QLatin1String(kValueNames[element]), r, Qt::AlignRight,
                               QStringLiteral("0"));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return l;
    };
    auto toggle = [this](QWidget* parent, int index, const char* name, const char* back, int x,
                         int y) {
        Toggle& t = m_toggles[index];
        t.value = index == 0 ? 1 : index == 1 ? 10 : 100;
        t.on = new LabelButton(parent, controlName(QLatin1String(name), 0),
                               controlName(QLatin1String(back), 0), QStringLiteral("する"));
        t.on->setGeometry(x, y, 56, 24);
        t.off = new LabelButton(parent, controlName(QLatin1String(name), 1),
                                controlName(QLatin1String(back), 1), QStringLiteral("しない"));
        t.off->setGeometry(x + 60, y, 56, 24);
        connect(t.on, &LabelButton::clicked, this, [this, index] { set(m_toggles[index], true); });
        connect(t.off, &LabelButton::clicked, this,
                [this, index] { set(m_toggles[index], false); });
    };

    QWidget* r = m_registered;
    label(r, QStringLiteral("連名印刷可能"), QRect(12, 24, 150, 20));
    label(r, QStringLiteral("人数"), QRect(170, 24, 70, 20), Qt::AlignCenter);
    label(r, QStringLiteral("グループ数"), QRect(250, 24, 80, 20), Qt::AlignCenter);
    label(r, QStringLiteral("印刷"), QRect(340, 24, 116, 20), Qt::AlignCenter);
    value(r, 1, QRect(170, 46, 70, 24));
    value(r, 2, QRect(250, 46, 80, 24));
    toggle(r, 0, "lblRenmeiPrn", "lblRenmeiPrnBak", 340, 46);

    label(r, QStringLiteral("連名印刷不可"), QRect(12, 80, 150, 20));
    const char* rows[] = {"縦幅オーバー", "横幅オーバー", "住所なし"};
    for (int k = 0; k < 3; ++k) {
        label(r, QString::fromUtf8(rows[k]), QRect(40, 102 + 28 * k, 120, 24));
        value(r, 3 + 2 * k, QRect(170, 102 + 28 * k, 70, 24));
        value(r, 4 + 2 * k, QRect(250, 102 + 28 * k, 80, 24));
    }
    label(r, QStringLiteral("連名印刷不可で個別印刷可能"), QRect(12, 190, 220, 20));
    value(r, 9, QRect(250, 190, 80, 24));
    toggle(r, 1, "lblRenmeiKobetuPrn", "lblRenmeiKobetuBak", 340, 190);
    label(r, QStringLiteral("連名印刷不可で個別印刷不可"), QRect(12, 222, 220, 20));
    label(r, QStringLiteral("横幅オーバー"), QRect(40, 244, 120, 20));
    value(r, 10, QRect(170, 244, 70, 20));
    label(r, QStringLiteral("住所なし"), QRect(40, 266, 120, 20));
    value(r, 11, QRect(170, 266, 70, 20));

    QWidget* u = m_unregistered;
    label(u, QStringLiteral("個別印刷可能"), QRect(12, 24, 150, 24));
    value(u, 12, QRect(170, 24, 70, 24));
    toggle(u, 2, "lblKobetuPrn", "lblKobetuPrnBak", 340, 24);
    label(u, QStringLiteral("個別印刷不可"), QRect(12, 54, 150, 20));
    label(u, QStringLiteral("横幅オーバー"), QRect(40, 54, 120, 20));
    value(u, 13, QRect(170, 54, 70, 20));
    label(u, QStringLiteral("住所なし"), QRect(40, 78, 120, 20));
    value(u, 14, QRect(170, 78, 70, 20));

    auto* go = functionButton(this, QStringLiteral("cmdGo"), QStringLiteral("確    認"),
                              QRect(300, 420, 116, 40));
    connect(go, &QPushButton::clicked, this, [this] {
        qint32 code = 0;
        for (const Toggle& t : m_toggles)
            if (t.on->isChosen()) code += t.value;
        answer(code);
    });
    auto* cancel = functionButton(this, QStringLiteral("cmdCancel"), QStringLiteral("キャンセル"),
                                  QRect(428, 420, 116, 40));
    connect(cancel, &QPushButton::clicked, this, [this] { answer(0); });
}

void frmRenmeiMsg::set(Toggle& t, bool on) {
    t.on->setChosen(on, vbColor(kHighlight));
    t.off->setChosen(!on, vbColor(kHighlight));
}

bool frmRenmeiMsg::gfunSetData(const std::array<qint32, 15>& c) {
    m_registered->setTitle(QStringLiteral("連名登録されているお客様：") +
                           QString::number(qint64(c[1]) + c[3] + c[5] + c[7]) +
                           QStringLiteral("名"));
    m_unregistered->setTitle(QStringLiteral("連名登録されていないお客様：") +
                             QString::number(qint64(c[12]) + c[13] + c[14]) + QStringLiteral("名"));
    for (int e = 1; e <= 14; ++e)
        findChild<QLabel*>(QLatin1String(kValueNames[e]))->setText(formatYen(c[e]));
    const int elements[3] = {1, 9, 12};
    for (int k = 0; k < 3; ++k) {
        Toggle& t = m_toggles[k];
        if (c[elements[k]] != 0) {
            set(t, true);
        } else {
            t.on->setEnabled(false);
            t.off->setEnabled(false);
        }
    }
    return true;
}

void frmRenmeiMsg::answer(qint32 code) {
    if (m_receiver) m_receiver(code);
    leave();
}
