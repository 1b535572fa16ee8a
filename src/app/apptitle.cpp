#include "app/apptitle.h"

#include "app/inifile.h"
#include "common/cp932.h"
#include "common/placement.h"
#include "common/messages.h"

#include <QLabel>

#include <cmath>

namespace {
const QString kSection = QStringLiteral("AppTitle");

int pixelsOf(int tw) { return int(std::floor(tw / 15.0 + 0.5)); }
}  // namespace

int centredTwips(int frameTwips, int labelTwips) { return frameTwips / 2 - labelTwips / 2; }

void applyTitleStyle(QLabel* label, const IniFile& ini) {
    auto get = [&](const char* key) { return ini.value(kSection, QLatin1String(key)); };
    if (const auto c = iniColour(get("Color"))) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText,
                   QColor(int(*c & 0xff), int((*c >> 8) & 0xff), int((*c >> 16) & 0xff)));
        label->setPalette(p);
    }
    // The look as the screen sets it, drawn smaller on a small desktop.
    QFont f = ownType(label);
    const QString face = get("FontName");
    if (!face.isEmpty()) f.setFamily(face);
    if (const auto size = iniFontSize(get("FontSize"))) f.setPointSizeF(*size);
    if (const auto bold = iniFlag(get("FontBold"))) f.setBold(*bold);
    if (const auto italic = iniFlag(get("FontItalic"))) f.setItalic(*italic);
    setType(label, f);
}

bool saveTitleLook(const QLabel* label, const QString& path) {
    const QColor c = label->palette().color(QPalette::WindowText);
    // The type as set, never as drawn: a title saved on a small desktop keeps its size.
    const QFont f = ownType(label);
    const QString one = QStringLiteral("1"), zero = QStringLiteral("0");
    int replaced = 0;
    try {
        replaced = mprcPutIni(kSection,
                              {{QStringLiteral("Name"), label->text()},
                               {QStringLiteral("Color"),
                                QString::number(c.red() + 256 * c.green() + 65536 * c.blue())},
                               {QStringLiteral("FontName"), f.family()},
                               {QStringLiteral("FontSize"), iniFontSizeText(f.pointSizeF())},
                               {QStringLiteral("FontBold"), f.bold() ? one : zero},
                               {QStringLiteral("FontItalic"), f.italic() ? one : zero}},
                              path);
    } catch (const Failure& e) {
        msgBox(QStringLiteral("設定ファイルに書き込めませんでした。\r\n") + e.message(),
               vbOKOnly | vbCritical);
        return false;
    }
    setAppTitle(label->text());
    if (replaced > 0) msgBox(getaReplacementText(replaced), vbOKOnly | vbInformation);
    return true;
}

void centreTitleLabel(QLabel* label, const QWidget* frame) {
    // Reckoned in the screen's own pixels, whether or not it is drawn smaller yet: the size
    // its type needs as drawn, in those pixels, so that drawn again it holds the text.
    const QSize needs = ownSizeHolding(label->sizeHint());
    const QSize room = placed(frame).size();
    place(label, QRect(pixelsOf(centredTwips(room.width() * 15, needs.width() * 15)),
                       pixelsOf(centredTwips(room.height() * 15, needs.height() * 15)),
                       needs.width(), needs.height()));
}
