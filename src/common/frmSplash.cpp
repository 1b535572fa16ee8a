#include "common/frmSplash.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
QLabel* label(QWidget* parent, const char* name, const QRect& geometry,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    place(l, geometry);
    l->setAlignment(align);
    return l;
}
}  // namespace

frmSplash::frmSplash() {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("進行状況"));
    // No close box: the window has no close action; its job unloads it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    placeFixedSize(this, 400, 150);

    lblMsg1 = label(this, "lblMsg1", QRect(16, 12, 368, 22));
    lblMsg2 = label(this, "lblMsg2", QRect(16, 36, 368, 22));
    // The step the count belongs to, when the work names one ("データを書き出しています").
    lblStep = label(this, "lblStep", QRect(16, 62, 180, 20));
    lblNow = label(this, "lblNow", QRect(200, 62, 80, 20), Qt::AlignRight | Qt::AlignVCenter);
    lblBar = label(this, "lblBar", QRect(284, 62, 16, 20), Qt::AlignCenter);
    lblBar->setText(QStringLiteral("/"));
    lblTotal = label(this, "lblTotal", QRect(304, 62, 80, 20));

    prgBar = new QProgressBar(this);
    prgBar->setObjectName(QStringLiteral("prgBar"));
    place(prgBar, 16, 86, 368, 20);
    prgBar->setRange(0, 100);
    prgBar->setValue(0);
    prgBar->setTextVisible(false);

    cmdESC = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdESC->setObjectName(QStringLiteral("cmdESC"));
    place(cmdESC, 150, 114, 100, 28);
    cmdESC->hide();
    // Only raises the flag; the job decides when it stops.
    connect(cmdESC, &QPushButton::clicked, this, [this] { m_tag.clear(); });
}

bool frmSplash::functionKey(int key) {
    if (key != Qt::Key_Escape || cmdESC->isHidden() || !cmdESC->isEnabled()) return false;
    cmdESC->click();
    return true;
}
