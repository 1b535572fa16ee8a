#include "mail/dmprint.h"

#include "common/era.h"
#include "common/vbformat.h"
#include "mail/jointnames.h"

namespace {

QPointF at(const QPointF& origin, double left, double top) {
    return origin + QPointF(twipsToMm(left), twipsToMm(top));
}

PrintText text(const QString& s, const QPointF& pos, double points, const QString& face) {
    return PrintText{.text = s, .pos = pos, .family = face, .points = points};
}

// The width of a label that sizes itself to its longest line, in twips.
double widestLine(const QStringList& lines, double points) {
    double w = 0;
    for (const QString& l : lines) w = std::max(w, fixedPitchTwips(l, points));
    return w;
}

// An address line of the card in its box, 3615 twips wide and 495 high, set by the labels'
// rule as the Gothic draws it: a second line only where it fits the box, a smaller size
// only as far as the address needs, nothing cut off (a house number cut is mail that
// never arrives).
PrintText addressText(const QString& column, const QPointF& pos, const QString& face) {
    PrintText box = text(QString(), pos, 12, face);
    box.width = twipsToMm(3615);
    box.height = twipsToMm(495);
    const auto measure = [&face](const QString& s, double points) {
        return printInk(text(s, {}, points, face)).right();
    };
    const auto holds = [&box](const QStringList& lines, double points) {
        PrintText t = box;
        t.text = lines.join(QLatin1Char('\n'));
        t.points = points;
        return printBox(t).contains(printInk(t));
    };
    const SetAddress set = setAddress(column, box.width, box.points, measure, holds);
    box.text = set.lines.join(QLatin1Char('\n'));
    box.points = set.points;
    return box;
}

}  // namespace

QString dmProportionalFace() { return QStringLiteral("Noto Sans CJK JP"); }
// Its half-width characters are half as wide as its full-width ones, as ＭＳ ゴシック's were.
QString dmFixedFace() { return QStringLiteral("Noto Sans Mono CJK JP"); }

PostcardFace singleFace(const QString& zipLine, const QString& address1, const QString& address2,
                        const QString& name) {
    return {.zipLine = zipLine,
            .address1 = address1,
            .address2 = address2,
            .surnames = {name.isEmpty() ? QString() : name + QStringLiteral(" 様")}};
}

PrintPage postcardPage(const PostcardFace& face, const QPointF& origin) {
    PrintPage page;
    const QString p = dmProportionalFace();
    auto add = [&](PrintText t) {
        if (!t.text.isEmpty()) page.items << t;
    };
    // The code's line reaches down to the first address line: a 12-point line of the
    // Gothic needs more than the old 255 twips to keep the foot of its digits.
    PrintText zip = text(face.zipLine, at(origin, 960, 2160), 12, p);
    zip.width = twipsToMm(1335);
    zip.height = twipsToMm(360);
    add(fittedToBox(zip));
    for (int k = 0; k < 2; ++k)
        add(addressText(k == 0 ? face.address1 : face.address2, at(origin, 960, 2520 + 480 * k),
                        p));
    constexpr double kNamePoints = 12.75;
    if (!face.joint) {
        add(text(face.surnames.value(0), at(origin, 1320, 3600), kNamePoints, p));
        return page;
    }
    // Line k of the three columns is member k; the given names start 240 twips after
    // the widest surname, the honorifics 120 after the widest given name.
    const QString f = dmFixedFace();
    const double left2 = 1320 + widestLine(face.surnames, kNamePoints) + 240;
    const double left3 = left2 + widestLine(face.givenNames, kNamePoints) + 120;
    add(text(face.surnames.join(QLatin1Char('\n')), at(origin, 1320, 3600), kNamePoints, f));
    add(text(face.givenNames.join(QLatin1Char('\n')), at(origin, left2, 3600), kNamePoints, f));
    add(text(face.honorifics.join(QLatin1Char('\n')), at(origin, left3, 3600), kNamePoints, f));
    return page;
}

PrintDocument customerListDocument(const QList<ListRow>& rows, const QStringList& conditions,
                                   const QDate& today, const QPointF& origin) {
    PrintDocument doc;
    doc.title = QStringLiteral("顧客一覧印刷");
    const QString p = dmProportionalFace();
    const int pages = rows.isEmpty() ? 1 : int((rows.size() - 1) / kListRowsPerPage + 1);
    // Heights in twips: the header's 12-point lines, the 11.25-point condition lines, and
    // the 8.25-point heads and rows down to the rule under them.
    constexpr int kHeadLine = 360, kConditionLine = 300, kRowLine = 232;
    struct Column {
        int left, titleLeft, titleWidth, rowWidth;
        PrintAlign align;
        const char* title;
    };
    // 「ポイント」 takes the room up to the page's edge and back to 来店回数's title.
    static const Column columns[10] = {{60, 60, 855, 855, PrintAlign::Right, "会員番号"},
                                       {1020, 1020, 3135, 3135, PrintAlign::Left, "お　客　様　名"},
                                       {4260, 4260, 555, 555, PrintAlign::Left, "担当"},
                                       {4920, 4920, 375, 315, PrintAlign::Right, "年齢"},
                                       {5340, 5340, 1215, 1215, PrintAlign::Left, "電話番号"},
                                       {6660, 6660, 1005, 1005, PrintAlign::Centre, "初回来店日"},
                                       {7740, 7740, 1005, 1005, PrintAlign::Centre, "最終来店日"},
                                       {8820, 8820, 915, 915, PrintAlign::Right, "金額"},
                                       {9840, 9840, 675, 615, PrintAlign::Right, "来店回数"},
                                       {10560, 10530, 675, 615, PrintAlign::Right, "ポイント"}};
    QStringList heads = conditions.mid(0, 5);
    if (conditions.size() > 5) heads[4] += QStringLiteral("他");
    for (int pg = 1; pg <= pages; ++pg) {
        PrintPage& page = doc.pages.emplace_back();
        auto add = [&](const QString& s, double left, double top, double w, double h, double pts,
                       PrintAlign align = PrintAlign::Left) {
            if (s.isEmpty()) return;
            PrintText t = text(s, at(origin, left, top), pts, p);
            t.width = twipsToMm(w);
            t.height = twipsToMm(h);
            t.align = align;
            page.items << fittedToBox(t);
        };
        PrintText title = text(QStringLiteral(" お 客 様 一 覧 "), at(origin, 4305, 240), 18, p);
        title.bold = title.italic = title.underline = true;
        page.items << title;
        // The Gothic's lines stand taller than the old face's: the boxes reach down as far
        // as the feet of their glyphs (the page line to 1080, a condition line into the
        // next line's leading), and 「Ｐａｇｅ：」 starts where its full-width letters fit.
        add(formatWareki(today), 240, 840, 4695, kHeadLine, 12);
        add(QStringLiteral("Ｐａｇｅ："), 8100, 720, 1215, kHeadLine, 12);
        add(formatYen(pg), 9420, 720, 615, kHeadLine, 12, PrintAlign::Right);
        add(QStringLiteral("／"), 10140, 720, 255, kHeadLine, 12);
        add(formatYen(pages), 10500, 720, 615, kHeadLine, 12);
        add(QStringLiteral("検索条件"), 240, 1440, 1335, kConditionLine, 11.25);
        for (int k = 0; k < heads.size(); ++k)
            add(heads[k], 240, 1680 + 240 * k, 4815, kConditionLine, 11.25);
        for (const Column& c : columns)
            add(QString::fromUtf8(c.title), c.titleLeft, 3360, c.titleWidth, kRowLine, 8.25,
                PrintAlign::Centre);
        const auto rule = [&](double top, double pixels) {
            page.items << PrintLine{.from = at(origin, 0, top),
                                    .to = at(origin, 11160, top),
                                    .width = twipsToMm(15 * pixels)};
        };
        rule(3600, 2);
        for (int i = 1; i <= kListRowsPerPage; ++i) {
            const int n = (pg - 1) * kListRowsPerPage + i;
            if (n <= rows.size())
                for (int c = 0; c < 10; ++c)
                    add(rows[n - 1][c], columns[c].left, 3660 + 300 * (i - 1), columns[c].rowWidth,
                        kRowLine, 8.25, columns[c].align);
            rule(3900 + 300 * (i - 1), i == kListRowsPerPage ? 2 : 1);
        }
    }
    return doc;
}

PrintDocument labelDocument(const TackPages& pages) {
    PrintDocument doc;
    doc.title = QStringLiteral("タックシール印刷");
    for (const QList<TackText>& p : pages.pages) {
        PrintPage& page = doc.pages.emplace_back();
        for (const TackText& t : p)
            page.items << PrintText{
                .text = t.text, .pos = t.pos, .family = dmFixedFace(), .points = t.points};
    }
    return doc;
}
