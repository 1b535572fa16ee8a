#include "common/screenhelpers.h"

#include "common/basTidewell.h"
#include "common/dateanswer.h"
#include "common/helpers.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "platform/printers.h"
#include "search/contracts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

void gprcSetJyouken(const QString& newLine, const QString& editedLine) {
    auto* list = ctl<QListWidget>(findScreen(frmKokyakuSurchContract::screen),
                                  frmKokyakuSurchContract::lstJyouken);
    if (!list) throw std::runtime_error("the customer search screen is not open");
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    list->clear();
    list->addItems(setJyoukenLines(lines, newLine, editedLine));
    list->setCurrentRow(-1);
}

void applyDateAnswer(QWidget* opener, const DateAnswer& answer) {
    for (const LabelText& l : answer.labels) setControlText(opener, l.label, l.text);
    if (answer.hideFromMarker)
        if (QWidget* red = ctl(opener, PeriodLabels::lblFromRed)) red->hide();
    if (!answer.condition.isEmpty()) gprcSetJyouken(answer.condition, gsCondition);
}

bool gfunPrinterExists() { return !printerNames().isEmpty(); }

int centredPosition(int areaOrigin, int areaSize, int screenSize) {
    // Halves as the old screens did; the work area's own origin is added so the
    // screen sits on the visible desktop whatever side the panel is on. A screen larger
    // than the area starts at its edge, so that its title bar stays in reach.
    return areaOrigin + std::max(0, int(roundHalfEven(double(areaSize - screenSize)) / 2));
}

QMargins windowFrame() {
    // A screen's, not a message box's: some window managers hang dialogs under their
    // opener's title bar without one of their own.
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const QRect frame = w->frameGeometry(), inside = w->geometry();
        if (qobject_cast<const Screen*>(w) && w->isVisible() && frame != inside)
            return {inside.left() - frame.left(), inside.top() - frame.top(),
                    frame.right() - inside.right(), frame.bottom() - inside.bottom()};
    }
    // The allowance is in the desktop's pixels; the program's are smaller by its scale.
    const double scale = programScale();
    return {qRound(kFrameAllowance.left() / scale), qRound(kFrameAllowance.top() / scale),
            qRound(kFrameAllowance.right() / scale), qRound(kFrameAllowance.bottom() / scale)};
}

bool gfunCenterForm(QWidget* screen) {
    QScreen* s = screen->screen() ? screen->screen() : QGuiApplication::primaryScreen();
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    // A window's position is its frame's: the window manager puts the frame's corner
    // where it is moved, so the frame is counted in what is centred.
    const QMargins frame = windowFrame();
    const QSize whole = screen->size().grownBy(frame);
    QPoint at(centredPosition(area.left(), area.width(), whole.width()),
              centredPosition(area.top(), area.height(), whole.height()));
    // A screen made ahead has its window already, framed by nothing yet: Qt then moves the
    // window's inside, not its frame, and its title bar would sit that much higher (under
    // a top panel on a desktop that does not push windows out from under it).
    if (screen->testAttribute(Qt::WA_WState_Created) && !screen->isVisible() &&
        screen->frameGeometry() == screen->geometry())
        at += QPoint(frame.left(), frame.top());
    screen->move(at);  // not a control
    screen->update();
    return true;
}
