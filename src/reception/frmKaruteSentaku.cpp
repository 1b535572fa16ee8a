/*
 * Lets the user tick which of three photos to print, with a box enabled only where the
 * constructor's array says the slot is filled. The answer travels through the global
 * giKarutePrint: print() and cancel() both write all three entries before they leave the screen,
 * so the caller reads it after the dialog has closed. The first activation ends the dialog by way
 * of cancel() when no box is enabled.
 */
#include "reception/frmKaruteSentaku.h"

#include "common/globals.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr quint32 kButtonColour = 0xFFF0DF;

QRect tw(int left, int top, int width, int height) {
    return {twips(left), twips(top), twips(width), twips(height)};
}

void setPoints(QWidget* w, double points) {
    QFont f = ownType(w);
    f.setPointSizeF(points);
    setType(w, f);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& g) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    place(b, g);
    b->setAutoDefault(false);
    setPoints(b, 11.25);
    setBackColour(b, kButtonColour);
    return b;
}

}  // namespace

frmKaruteSentaku::frmKaruteSentaku(const std::array<bool, 3>& filled) {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("カルテ写真選択"));
    setChecksCanUnload(true);
    placeFixedSize(this, twips(4680), twips(3195));
    setBackColour(this, 0xFFFFFF);

    auto* prompt = new QLabel(QStringLiteral("印刷する写真Noを選択してください"), this);
    prompt->setObjectName(QStringLiteral("Label1"));
    place(prompt, tw(120, 600, 4455, 300));  // the 12-point line's foot needs 300
    prompt->setAlignment(Qt::AlignCenter);
    setPoints(prompt, 12);

    const int lefts[] = {360, 1800, 3240};
    for (int n = 0; n < 3; ++n) {
        auto* c = new QCheckBox(QStringLiteral("写真%1").arg(n + 1), this);
        c->setObjectName(controlName(QStringLiteral("chkPicture"), n + 1));
        place(c, tw(lefts[n], 1320, 975, 375));
        setPoints(c, 12);
        setBackColour(c, 0xFFFFFF);
        // A disabled box stays unticked, so print() need not look at the filled slots again.
        c->setEnabled(filled[n]);
        chkPicture[n] = c;
    }

    QPushButton* printButton =
        button(this, "cmdPrint", QStringLiteral("印刷"), tw(2040, 2520, 1215, 615));
    QPushButton* cancelButton =
        button(this, "cmdCancel", QStringLiteral("キャンセル"), tw(3360, 2520, 1215, 615));
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(this, &Screen::activated, this, &frmKaruteSentaku::onActivate);
}

void frmKaruteSentaku::onActivate() {
    // The flag is set before the message box opens, because closing that box can activate this
    // screen again, which would otherwise bring up the same message once more.
    if (m_checked) return;
    m_checked = true;
    for (const QCheckBox* c : chkPicture)
        if (c->isEnabled()) return;
    msgBox(QStringLiteral("カルテ写真がありません"), vbOKOnly | vbCritical);
    cancel();
}

void frmKaruteSentaku::print() {
    int ticked = 0;
    for (const QCheckBox* c : chkPicture) ticked += c->isChecked() ? 1 : 0;
    // With nothing ticked the dialog stays open and giKarutePrint is left untouched.
    if (ticked == 0) {
        msgBox(QStringLiteral("カルテ写真が選択されていません"), vbOKOnly | vbCritical);
        return;
    }
    // Unticked slots are written as 0 too, so ticks from an earlier print do not linger: photos 1
    // and 3 ticked give 1, 0, 1.
    for (int n = 0; n < 3; ++n) giKarutePrint[n] = chkPicture[n]->isChecked() ? 1 : 0;
    leave();
}

void frmKaruteSentaku::cancel() {
    giKarutePrint = {};
    leave();
}
