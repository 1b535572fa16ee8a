#include "app/apptitle.h"

#include "app/inifile.h"
#include "common/cp932.h"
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
    QFont f = label->font();
    const QString face = get("FontName");
    if (!face.isEmpty()) f.setFamily(face);
    if (const auto size = iniFontSize(get("FontSize"))) f.setPointSizeF(*size);
    if (const auto bold = iniFlag(get("FontBold"))) f.setBold(*bold);
    if (const auto italic = iniFlag(get("FontItalic"))) f.setItalic(*italic);
    label->setFont(f);
}

bool saveTitleLook(const QLabel* label, const QString& path) {
    const QColor c = label->palette().color(QPalette::WindowText);
    const QFont f = label->font();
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
    label->adjustSize();
    label->move(pixelsOf(centredTwips(frame->width() * 15, label->width() * 15)),
                pixelsOf(centredTwips(frame->height() * 15, label->height() * 15)));
}
