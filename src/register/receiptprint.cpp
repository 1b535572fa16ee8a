/*
 * Prints the receipt of the register screen it is given. printReceipt copies the label texts,
 * reads the stored data, has receiptPage lay the page out in twips and receiptDocument turn it
 * into millimetres from the printer's origin, then sends it to the current printer. A missing
 * printer, a database error or a failed print shows a message and returns false. Measuring and
 * printing both choose their font through receiptFamily, so the shop block is sized in the family
 * it is printed in.
 */
#include "register/receiptprint.h"

#include "common/failures.h"
#include "common/globals.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "platform/printers.h"
#include "register/contracts.h"
#include "register/receiptlayout.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QWidget>

#include <cmath>

namespace {

// 1440 twips make an inch of 25.4 mm, so the page width of 5460 is about 96.3 mm.
constexpr double mm(double twips) { return twips * 25.4 / 1440; }
// One pixel of the old screens: the width of the page's rules and squares.
constexpr double kRuleTwips = 15;
// Measured at a large size, so that rounding to device pixels does not show.
constexpr int kMeasurePixels = 1000;
// The old faces put the top of the em box at the top of the label; the installed ones
// carry more room above it, which would push the text onto the row's rule.
constexpr double kEmTopBelowAscent = 0.88;

QFont receiptFont(const QString& face, double points, bool bold) {
    QFont f(receiptFamily(face));
    f.setPointSizeF(points);
    f.setBold(bold);
    // Unhinted advances grow in proportion to the size, which lets a width measured at 1000 pixels
    // be scaled down to the printed size.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// How far above the label's top the printer must start the text, in twips.
double raiseOf(const QString& face, double points, bool bold) {
    QFont f = receiptFont(face, points, bold);
    // Replaces the point size, so the metrics divided by kMeasurePixels are in ems; the points
    // come back in as a factor, at 20 twips to the point.
    f.setPixelSize(kMeasurePixels);
    const QFontMetricsF fm(f);
    // An ascent of 1.16 em at 9 points gives 0.28 × 180 = 50.4 twips. A font with an ascent below
    // 0.88 em gives 0 and is not moved down.
    return std::max(0.0, fm.ascent() / kMeasurePixels - kEmTopBelowAscent) * points * 20;
}

ReceiptRegister registerTexts(const QWidget& rezi) {
    using C = frmReziContract;
    const auto text = [&](const Control& c, int index = -1) {
        return controlText(&rezi, c, index);
    };
    ReceiptRegister r;
    r.date = text(C::lblDate);
    r.reziTime = text(C::lblReziTime);
    r.userId = text(C::lblUserID);
    r.reziTan = text(C::lblReziTan);
    r.name = text(C::lblName);
    r.point = text(C::lblPoint);
    r.kingaku11 = text(C::lblKingaku, 11);
    r.kingaku12 = text(C::lblKingaku, 12);
    r.kingaku13 = text(C::lblKingaku, 13);
    for (int c = 0; c < 2; ++c) {
        // The discount labels are numbered 1 and 2, the array 0 and 1.
        r.nebiki[c] = text(C::lblNebiki, c + 1);
        r.nebikiTax[c] = text(C::lblNebikiTax, c + 1);
    }
    r.kurejitto = text(C::lblKurejitto);
    r.genkin = text(C::lblGenkin);
    r.nyukin = text(C::lblNyukin);
    r.turiSen = text(C::lblTuriSen);
    r.reziBunId = text(C::lblReziBunID, 0);
    return r;
}

}  // namespace

QString receiptFamily(const QString& face) {
    static const QStringList mincho = {"Noto Serif CJK JP", "IPAPMincho", "IPAexMincho",
                                       "IPAMincho"};
    static const QStringList gothic = {"Noto Sans CJK JP", "IPAPGothic", "IPAexGothic",
                                       "IPAGothic"};
    // Anything but the Mincho face is treated as Gothic. The first installed family in list order
    // wins; with none installed the face's own name is returned and Qt's font matching decides.
    const QStringList& wanted = face == receiptFace(0) ? mincho : gothic;
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : wanted)
        if (installed.contains(family)) return family;
    return face;
}

int receiptTextWidth(const QString& text, const QString& face, double points, bool bold) {
    QFont f = receiptFont(face, points, bold);
    f.setPixelSize(kMeasurePixels);
    const double em = QFontMetricsF(f).horizontalAdvance(text) / kMeasurePixels;
    // Rounded up so that the box is not narrower than its text: 2.5 em at 8.25 points is 412.5
    // twips and becomes 413.
    return int(std::ceil(em * points * 20));
}

PrintDocument receiptDocument(const ReceiptPage& page, const QPointF& originMm) {
    const auto at = [&](double x, double y) {
        return QPointF(originMm.x() + mm(x), originMm.y() + mm(y));
    };
    PrintDocument doc;
    doc.title = QStringLiteral("領収証");
    doc.pageSize = QSizeF(mm(kReceiptWidth), mm(kReceiptHeight));
    PrintPage& out = doc.pages.emplace_back();
    for (const QRect& r : page.squares)
        out.items.push_back(
            PrintRect{.rect = QRectF(at(r.x(), r.y()), QSizeF(mm(r.width()), mm(r.height()))),
                      .frameWidth = mm(kRuleTwips)});
    for (const ReceiptRule& r : page.rules)
        out.items.push_back(PrintLine{.from = at(r.line.x1(), r.line.y1()),
                                      .to = at(r.line.x2(), r.line.y2()),
                                      .width = mm(kRuleTwips)});
    const QString family = receiptFamily(page.face);
    for (const ReceiptText& t : page.texts) {
        // Unused table rows and unfilled labels end here; a placeholder space is not empty and
        // goes through.
        if (t.text.isEmpty()) continue;
        const double top = t.box.y() - raiseOf(page.face, t.points, t.bold);
        PrintText p{.text = t.text, .family = family, .points = t.points, .bold = t.bold};
        // pos is the left edge, middle or right edge of the box, to suit the alignment. Left sets
        // none and relies on PrintText's default.
        switch (t.align) {
        case ReceiptAlign::Left: p.pos = at(t.box.x(), top); break;
        case ReceiptAlign::Centre:
            p.pos = at(t.box.x() + t.box.width() / 2.0, top);
            p.align = PrintAlign::Centre;
            break;
        case ReceiptAlign::Right:
            p.pos = at(t.box.x() + t.box.width(), top);
            p.align = PrintAlign::Right;
            break;
        }
        out.items.push_back(p);
    }
    return doc;
}

bool printReceipt(const QWidget& rezi) {
    // A receipt that cannot be printed is told and refused; the visit being settled
    // stays on the register.
    if (!gfunPrinterExists()) {
        msgBox(QStringLiteral("プリンタが存在しません。"), vbOKOnly | vbExclamation);
        return false;
    }
    const ReceiptRegister texts = registerTexts(rezi);
    ReceiptStored stored;
    try {
        // Empty label texts read as 0, which stands for no member and no message.
        stored = readReceiptStored(*gcnDB, giTenpoCD, labelAmount(texts.userId),
                                   labelAmount(texts.reziBunId));
    } catch (const DbError& e) {
        msgBox(QStringLiteral("レシート印刷できませんでした\n") + dbFailureReason(e),
               vbOKOnly | vbExclamation);
        return false;
    }
    // Reads the bill from the global gtMeisai, so the receipt has to be printed before those lines
    // are cleared.
    const ReceiptPage page = receiptPage(texts, gtMeisai, stored, today(), receiptTextWidth);
    // Asked once, so the origin and the print job belong to the same printer.
    const QString printer = currentPrinter();
    const PrintDocument doc = receiptDocument(
        page, printableOrigin(printer, QSizeF(mm(kReceiptWidth), mm(kReceiptHeight))));
    const PrintResult printed = printDocument(doc, printer);
    if (!printed.ok()) {
        msgBox(printed.reason, vbOKOnly | vbExclamation);
        return false;
    }
    return true;
}
