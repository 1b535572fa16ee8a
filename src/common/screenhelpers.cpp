#include "common/screenhelpers.h"

#include "common/basTidewell.h"
#include "common/dateanswer.h"
#include "common/helpers.h"
#include "common/screen.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "platform/printers.h"
#include "search/contracts.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QWidget>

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
    // screen sits on the visible desktop whatever side the panel is on.
    return areaOrigin + int(roundHalfEven(double(areaSize - screenSize)) / 2);
}

bool gfunCenterForm(QWidget* screen) {
    QScreen* s = screen->screen() ? screen->screen() : QGuiApplication::primaryScreen();
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize size = screen->frameGeometry().size();
    screen->move(centredPosition(area.left(), area.width(), size.width()),
                 centredPosition(area.top(), area.height(), size.height()));
    screen->update();
    return true;
}
