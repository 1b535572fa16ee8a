/*
 * Builds the daily sales report as drawing items placed in millimetres: a first page of slot
 * figures and averages, then, when asked for, pages of item rows. nippouDocument sets the global
 * print offset first, because the drawing helpers add it to positions at the moment an item is
 * made. Texts go through gprcPrintAlign, which fits them to their box with the TextMeasure passed
 * in, so the layout depends on those metrics. The figures arrive ready in the day and month
 * records; what is added here is rounding, brackets and ratios against a base row.
 */
#include "reports/ledger/nippouprint.h"

#include "common/captionbreak.h"
#include "common/vbformat.h"
#include "register/receiptprint.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>

double gdOffsetY = 0;
double gdOffsetX = 0;

// The vertical offset comes first, the reverse of the x, y order used elsewhere here. A change
// affects what is drawn afterwards; items already on a page keep the offset they were placed with.
void gprcSetPrintOffset(double top, double left) {
    gdOffsetY = top;
    gdOffsetX = left;
}

void gprcPrintAlign(PrintCursor& c, const QString& text, double x, double y, int align,
                    double width, double height) {
    // The two directions are read from the decimal digits: 21 ends in 1 and starts with 2, so it
    // is right and middle, while 2 is a single digit and so centred at the top.
    const QString code = QString::number(align);
    const QChar horizontal = code.back();
    // A text aligned in a box keeps inside it: a figure wider than its column is set
    // down in size rather than printed over its neighbour.
    const double room = horizontal == QLatin1Char('1') ? width - 1 : width;
    // The size found goes into this text alone. c.points is left as it was, so one shrunken figure
    // does not make the following texts smaller.
    const double points =
        width > 0 && (horizontal == QLatin1Char('0') || horizontal == QLatin1Char('1') ||
                      horizontal == QLatin1Char('2'))
            ? fittedSize(c.points, c.points / 2, 0.25,
                         [&](double p) { return c.measure.width(text, p) <= room; })
            : c.points;
    // The stored position already contains the offset of the last print, so a code that leaves a
    // direction alone must not add it again.
    double px = c.position.x();
    double py = c.position.y();
    switch (horizontal.unicode()) {
    case '0': px = x + gdOffsetX; break;
    // With x 35, width 22 and a text 15 mm wide this gives 35 + 22 - 15 - 1 = 41 before the
    // offset. The same 1 mm is taken off the room when fitting, or a fitted text could start left
    // of its box.
    case '1': px = x + width - c.measure.width(text, points) - 1 + gdOffsetX; break;
    case '2': px = x + (width - c.measure.width(text, points)) / 2 + gdOffsetX; break;
    default: break;
    }
    if (align < 10) {
        py = y + gdOffsetY;
    } else if (code.front() == QLatin1Char('1')) {
        py = y + height - c.measure.height(points) - 0.5 + gdOffsetY;
    } else if (code.front() == QLatin1Char('2')) {
        py = y + (height - c.measure.height(points)) / 2 + gdOffsetY;
    }
    const QPointF at(px, py);
    // Without a page nothing is stored, but the position below still moves on as if the text had
    // been printed.
    if (c.page)
        c.page->items.push_back(
            PrintText{.text = text, .pos = at, .family = c.family, .points = points});
    c.position = QPointF(at.x() + c.measure.width(text, points), at.y());
}

namespace {

// Three printer dots at 600 dots to the inch.
constexpr double kRule = 3 * 25.4 / 600;

QString amount(double v) { return formatYen(roundHalfEven(v)) + QStringLiteral("円"); }
QString count(double v) { return cstrDouble(v) + QStringLiteral("人"); }

// One page being drawn. The cursor keeps the address of the last element of doc.pages, so a Page
// must be finished with before another is added to the same document.
class Page {
public:
    Page(PrintDocument& doc, const QString& family, const TextMeasure& measure) {
        doc.pages.push_back({});
        m_cursor.page = &doc.pages.back();
        m_cursor.family = family;
        m_cursor.measure = measure;
    }
    void size(double points) { m_cursor.points = points; }
    void text(const QString& t, double x, double y, int align, double w, double h) {
        gprcPrintAlign(m_cursor, t, x, y, align, w, h);
    }
    // These three share a row 5 mm high with the text in its middle. The width of 0 switches
    // fitting off, so a label keeps its full size and may run into the next column; headings and
    // figures are fitted to w.
    void label(const QString& t, double x, double y) { text(t, x, y, 20, 0, 5); }
    void heading(const QString& t, double x, double y, double w) { text(t, x, y, 22, w, 5); }
    void figure(const QString& t, double x, double y, double w) { text(t, x, y, 21, w, 5); }
    // Lines and boxes do not pass through gprcPrintAlign, so they add the offset themselves;
    // without it they would stand apart from the texts they frame.
    void line(double x1, double y1, double x2, double y2) {
        m_cursor.page->items.push_back(PrintLine{.from = {x1 + gdOffsetX, y1 + gdOffsetY},
                                                 .to = {x2 + gdOffsetX, y2 + gdOffsetY},
                                                 .width = kRule});
    }
    void box(double x1, double y1, double x2, double y2) {
        m_cursor.page->items.push_back(
            PrintRect{.rect = QRectF(QPointF(x1 + gdOffsetX, y1 + gdOffsetY),
                                     QPointF(x2 + gdOffsetX, y2 + gdOffsetY)),
                      .frameWidth = kRule});
    }
    void doubleRule(double y) {
        line(0, y, 190, y);
        line(0, y + 1, 190, y + 1);
    }

private:
    PrintCursor m_cursor;
};

// The head of every page: the title, the date box and the columns of the upper part.
void head(Page& p, const NippouPrint& n) {
    // Only the title is set at 16 points. The size must drop to 10 straight after it, because the
    // rest of the page is drawn without setting a size again.
    p.size(16);
    p.text(QStringLiteral("売上日報"), 0, 0, 2, 190, 0);
    p.size(10);
    // The box ends at 186 either way. A single day starts it at 140, which leaves 28 mm right of
    // the divider at 158; a range starts it at 112, which leaves 56 mm for its longer text.
    const double left = n.perDay ? 140 : 112;
    const double divider = left + 18;
    p.box(left, 12, 186, 18);
    p.line(divider, 12, divider, 18);
    p.text(QStringLiteral("対象日付"), left, 12, 22, 18, 6);
    p.text(n.perDay ? nippouDateText(n.date) : n.rangeText, divider, 12, 22, 186 - divider, 6);
    p.heading(QStringLiteral("本日"), 35, 20, 90);
    p.heading(QStringLiteral("当月"), 126, 20, 64);
    const QString amountHead = QStringLiteral("金額"), share = QStringLiteral("構成比"),
                  ratio = QStringLiteral("当月比"), people = QStringLiteral("人数");
    // The six day columns, 22 + 14 + 14 + 12 + 14 + 14, fill the 90 mm from 35 to 125. slotRow and
    // analysisPages repeat these positions and widths as plain numbers, so a column moved here has
    // to be moved there too.
    p.heading(amountHead, 35, 25, 22);
    p.heading(share, 57, 25, 14);
    p.heading(ratio, 71, 25, 14);
    p.heading(people, 85, 25, 12);
    p.heading(share, 97, 25, 14);
    p.heading(ratio, 111, 25, 14);
    p.heading(amountHead, 126, 25, 22);
    p.heading(share, 148, 25, 14);
    p.heading(people, 162, 25, 12);
    p.heading(share, 174, 25, 14);
}

// One row of the upper part: slot i against its section's base slot b.
void slotRow(Page& p, const NippouPrint& n, int i, int b, double y, bool counts) {
    // A day figure is compared twice: with base slot b of the same day for its share, and with the
    // same slot of the month for its ratio. The month gets the share alone. Both records are
    // dereferenced unchecked, so the caller must set them.
    const typNippou& d = *n.day;
    const typNippou& m = *n.month;
    const auto k = [](const typNippou& r, int s) { return r.Kingaku[size_t(s)]; };
    const auto c = [](const typNippou& r, int s) { return r.Ninzuu[size_t(s)]; };
    // The same slots are the ones mainPage sets further in, so a change to this list concerns the
    // captions there as well.
    const bool bracketed = i == 5 || i == 13 || i == 15 || i == 17 || i == 20;
    const auto yen = [&](double v) { return bracketed ? '(' + amount(v) + ')' : amount(v); };
    const auto heads = [&](double v) {
        return bracketed ? '(' + cstrDouble(v) + QStringLiteral("人)") : count(v);
    };
    p.figure(yen(k(d, i)), 35, y, 22);
    p.figure(mfunRituStr(i, k(d, i), k(d, b)), 57, y, 14);
    p.figure(mfunRituStr(i, k(d, i), k(m, i)), 71, y, 14);
    if (counts) {
        p.figure(heads(c(d, i)), 85, y, 12);
        p.figure(mfunRituStr(i, c(d, i), c(d, b)), 97, y, 14);
        p.figure(mfunRituStr(i, c(d, i), c(m, i)), 111, y, 14);
    }
    p.figure(yen(k(m, i)), 126, y, 22);
    p.figure(mfunRituStr(i, k(m, i), k(m, b)), 148, y, 14);
    if (counts) {
        p.figure(heads(c(m, i)), 162, y, 12);
        p.figure(mfunRituStr(i, c(m, i), c(m, b)), 174, y, 14);
    }
}

void mainPage(Page& p, const NippouPrint& n) {
    head(p, n);
    const QString total = QStringLiteral("合計"), designated = QStringLiteral("（指名）");
    p.label(QStringLiteral("売上"), 0, 25);
    const QString sales[] = {QStringLiteral("分類1売上"),         QStringLiteral("分類1値引"),
                             QStringLiteral("分類1消費税"),       QStringLiteral("分類2売上"),
                             QStringLiteral("（内　分類2のみ）"), QStringLiteral("分類2値引"),
                             QStringLiteral("分類2消費税")};
    // Slot s has its caption at index s - 1 and its row at 25 + 5 * s, so the rows run from 30 to
    // 60. Slot 8, the total drawn below the rule, is the base of their shares.
    for (int s = 1; s <= 7; ++s) {
        // The bracketed row's caption stands further in and keeps clear of the amounts.
        if (s == 5)
            p.text(sales[s - 1], 8, 25 + 5 * s, 20, 35 - 8, 5);
        else
            p.label(sales[s - 1], 4, 25 + 5 * s);
        slotRow(p, n, s, 8, 25 + 5 * s, true);
    }
    p.doubleRule(67);
    p.label(total, 4, 70);
    slotRow(p, n, 8, 8, 70, true);

    p.label(QStringLiteral("レジ精算金額"), 0, 80);
    p.label(QStringLiteral("現金"), 4, 85);
    slotRow(p, n, 9, 11, 85, false);  // the register keeps no count of cash payers
    p.label(QStringLiteral("クレジット"), 4, 90);
    slotRow(p, n, 10, 11, 90, true);
    p.doubleRule(97);
    p.label(total, 4, 100);
    slotRow(p, n, 11, 11, 100, true);

    p.label(QStringLiteral("区分別分析"), 0, 110);
    // Printing the two new-return rows at 125 and 130 pushes everything after them down by 10 mm.
    // The last row then moves from 150 to 160, still above the averages, which start at 170 in
    // both cases.
    const int s10 = n.sairai != 0 ? 10 : 0;
    struct Row {
        int slot;
        QString label;
        double y;
    };
    QVector<Row> rows{{12, QStringLiteral("新規"), 115}, {13, designated, 120}};
    if (n.sairai != 0) rows << Row{14, QStringLiteral("新規再来"), 125} << Row{15, designated, 130};
    rows << Row{16, QStringLiteral("再来"), 125.0 + s10} << Row{17, designated, 130.0 + s10}
         << Row{18, QStringLiteral("フリー"), 135.0 + s10} << Row{19, total, 145.0 + s10}
         << Row{20, designated, 150.0 + s10};
    for (const Row& r : rows) {
        const bool isDesignated = r.slot == 13 || r.slot == 15 || r.slot == 17 || r.slot == 20;
        p.label(r.label, isDesignated ? 8 : 4, r.y);
        // Designated rows take their share of the designated total, slot 20, and the others of the
        // overall total, slot 19; each total is therefore its own base.
        slotRow(p, n, r.slot, isDesignated ? 20 : 19, r.y, true);
    }
    p.doubleRule(142 + s10);

    // ---- the averages ----
    p.heading(QStringLiteral("本日"), 35, 170, 80);
    p.heading(QStringLiteral("当月"), 116, 170, 66);
    const QString nuki = QStringLiteral("税抜"), tax = QStringLiteral("消費税"),
                  komi = QStringLiteral("税込");
    p.heading(nuki, 35, 175, 22);
    p.heading(tax, 57, 175, 22);
    p.heading(komi, 79, 175, 22);
    p.heading(QStringLiteral("当月比"), 101, 175, 14);
    p.heading(nuki, 116, 175, 22);
    p.heading(tax, 138, 175, 22);
    p.heading(komi, 160, 175, 22);
    p.label(QStringLiteral("平均客単価"), 0, 175);
    p.label(QStringLiteral("スタッフ一人当り"), 0, 205);
    p.label(QStringLiteral("技術者一人当り"), 0, 240);
    const QString averageLabels[] = {{},
                                     QStringLiteral("来店客数"),
                                     QStringLiteral("分類1売上平均"),
                                     QStringLiteral("分類2売上平均"),
                                     QStringLiteral("総売上平均"),
                                     QStringLiteral("スタッフ数"),
                                     QStringLiteral("分類1売上平均"),
                                     QStringLiteral("分類2売上平均"),
                                     QStringLiteral("総売上平均"),
                                     QStringLiteral("平均客数"),
                                     QStringLiteral("技術者数"),
                                     QStringLiteral("分類1売上平均"),
                                     QStringLiteral("分類2売上平均"),
                                     QStringLiteral("総売上平均"),
                                     QStringLiteral("平均客数")};
    const typNippou& d = *n.day;
    const typNippou& m = *n.month;
    for (int u = 1; u <= 14; ++u) {
        // The jump from 175 to 185 to 195 opens a gap between the three blocks: rows 1 to 4 stand
        // at 180 to 195, rows 5 to 9 at 210 to 230 and rows 10 to 14 at 245 to 265.
        const double y = (u <= 4 ? 175 : u <= 9 ? 185 : 195) + 5 * u;
        const size_t s = size_t(u);
        p.label(averageLabels[u], 4, y);
        if (u == 5 || u == 10) {  // the settings' counts, for the day only
            p.figure(count(d.Nuki[s]), 35, y, 22);
        } else if (u == 1 || u == 9 || u == 14) {
            p.figure(count(d.Nuki[s]), 35, y, 22);
            p.figure(count(m.Nuki[s]), 116, y, 22);
            p.figure(mfunRituStr(1, d.Nuki[s], m.Nuki[s]), 101, y, 14);
        } else {
            p.figure(amount(d.Nuki[s]), 35, y, 22);
            p.figure(amount(d.Tax[s]), 57, y, 22);
            p.figure(amount(d.Komi[s]), 79, y, 22);
            p.figure(amount(m.Nuki[s]), 116, y, 22);
            p.figure(amount(m.Tax[s]), 138, y, 22);
            p.figure(amount(m.Komi[s]), 160, y, 22);
            // For the money rows the ratio to the month is taken from the amounts with tax, not
            // from the net ones.
            p.figure(mfunRituStr(1, d.Komi[s], m.Komi[s]), 101, y, 14);
        }
    }
}

// The base row of a by-item row's shares: the totals are their own base, the classes
// that of their block.
const typNippouBunrui& baseOf(const QVector<typNippouBunrui>& rows, const typNippouBunrui& row,
                              qsizetype s1, qsizetype s2, qsizetype last) {
    // An index outside the list falls back to element 0, so rows must hold at least one element.
    const auto at = [&](qsizetype i) -> const typNippouBunrui& {
        return i >= 0 && i < rows.size() ? rows[i] : rows[0];
    };
    switch (row.DID) {
    case 1: return at(s1);
    case 2: return at(s2);
    case 3: return at(last);
    // Within classes 4 and 5 a row with a TID is measured against the last row of the list, and
    // the row whose TID is 0 against the block's own base, s1 or s2.
    case 4: return at(row.TID != 0 ? last : s1);
    case 5: return at(row.TID != 0 ? last : s2);
    default: return row;  // 0 and 9, the totals
    }
}

void analysisPages(PrintDocument& doc, const NippouPrint& n, const QString& family,
                   const TextMeasure& measure) {
    const QVector<typNippouBunrui>& day = n.day->Bunrui;
    const QVector<typNippouBunrui>& month = n.month->Bunrui;
    // Element 0 is never printed as a row of its own, so last is also the number of rows to print.
    const qsizetype last = day.size() - 1;
    qsizetype s1 = 0, s2 = 0;
    // Finds the first two rows of kind 1: the first goes to s1, the next to s2, which ends the
    // loop. Starting at 1 lets 0 mean not found, and baseOf then uses element 0.
    for (qsizetype i = 1; i <= last && s2 == 0; ++i)
        if (day[i].Syubetu == 1) (s1 == 0 ? s1 : s2) = i;
    // Rounds up: 48 rows take one page and 49 take two. A list with nothing to print still gets
    // one page with its head.
    const qsizetype pages =
        std::max<qsizetype>(1, (last + kNippouRowsPerPage - 1) / kNippouRowsPerPage);
    for (qsizetype page = 0; page < pages; ++page) {
        Page p(doc, family, measure);
        head(p, n);
        p.label(QStringLiteral("種目別分析"), 0, 25);
        for (int r = 1; r <= kNippouRowsPerPage; ++r) {
            const qsizetype k = page * kNippouRowsPerPage + r;
            if (k > last) break;
            const double y = 25 + 5 * r;
            const int mode = 20 + r;
            const typNippouBunrui& d = day[k];
            // Day and month rows are paired by index alone, and s1, s2 and last, found in the
            // day's list, are used on the month's too. Both lists must therefore have the same
            // rows in the same order.
            const typNippouBunrui& t = k < month.size() ? month[k] : month[0];
            // Kinds up to 1 carry figures, 2 to 4 become a double rule across the page, and higher
            // ones leave the day's half empty. The month's half is decided below by its own row.
            if (d.Syubetu <= 1) {
                const typNippouBunrui& base = baseOf(day, d, s1, s2, last);
                p.label(d.Name, 4, y);
                p.figure(amount(d.Kingaku), 35, y, 22);
                p.figure(count(d.Ninzuu), 85, y, 12);
                p.figure(mfunRituStr(mode, d.Kingaku, base.Kingaku), 57, y, 14);
                p.figure(mfunRituStr(mode, d.Kingaku, t.Kingaku), 71, y, 14);
                // A kind 1 row shows its share of the head count only when counting by lines; the
                // month's half follows the same rule.
                if (d.Syubetu != 1 || n.byLines)
                    p.figure(mfunRituStr(mode, d.Ninzuu, base.Ninzuu), 97, y, 14);
                p.figure(mfunRituStr(mode, d.Ninzuu, t.Ninzuu), 111, y, 14);
                if (d.DID == 9) p.label(QStringLiteral("値引明細"), 0, y + 10);
            } else if (d.Syubetu <= 4) {
                p.line(0, y + 2, 190, y + 2);
                p.line(0, y + 3, 190, y + 3);
            }
            if (t.Syubetu <= 1) {
                const typNippouBunrui& base = baseOf(month, t, s1, s2, last);
                p.figure(amount(t.Kingaku), 126, y, 22);
                p.figure(count(t.Ninzuu), 162, y, 12);
                p.figure(mfunRituStr(mode, t.Kingaku, base.Kingaku), 148, y, 14);
                if (t.Syubetu != 1 || n.byLines)
                    p.figure(mfunRituStr(mode, t.Ninzuu, base.Ninzuu), 174, y, 14);
            }
        }
    }
}

}  // namespace

PrintDocument nippouDocument(const NippouPrint& n, const QString& family,
                             const TextMeasure& measure) {
    PrintDocument doc;
    doc.title = QStringLiteral("売上日報");
    // 8 mm down and 5 mm to the right, set before the first item because positions are fixed as
    // they are drawn.
    gprcSetPrintOffset(8, 5);
    {
        Page main(doc, family, measure);
        mainPage(main, n);
    }
    if (n.analysis) analysisPages(doc, n, family, measure);
    return doc;
}

QString nippouFamily() { return receiptFamily(QStringLiteral("ＭＳ Ｐゴシック")); }

TextMeasure nippouMeasure(const QString& family) {
    // Measured large and scaled, so the widths do not depend on a screen's pixels.
    constexpr int kPixels = 1000;
    QFont font(family);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(kPixels);
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.height() / kPixels;
    const auto mmOf = [](double points) { return points * 25.4 / 72; };
    // The advance at 1000 pixels is turned into multiples of the font size: a text 5000 wide is 5
    // sizes, and at 10 points, or 3.53 mm, measures about 17.6 mm. The metrics are captured by
    // value, so the measure outlives this call.
    return {[metrics, mmOf](const QString& text, double points) {
                return metrics.horizontalAdvance(text) / kPixels * mmOf(points);
            },
            [lineHeight, mmOf](double points) { return lineHeight * mmOf(points); }};
}
