/*
 * Turns the register's label texts, the bill lines and the stored data into a page of placed
 * texts, rules and squares. receiptPage starts from blankPage, which creates the labels with their
 * boxes and type, then fills them by name, collects the table rows, adds the vertical rules that
 * depend on the number of rows and copies out the labels not hidden. Only readReceiptStored uses
 * the database; the layout takes the day and the text measure as arguments. While filling, an
 * unknown label name throws, whereas the finished page's lookups return nullptr.
 */
#include "register/receiptlayout.h"

#include "common/era.h"
#include "common/helpers.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/recordset.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kIdeographicSpace = QStringLiteral("\u3000");
constexpr double kDefaultPoints = 9;
constexpr double kSmallPoints = 8.25;
constexpr double kLargePoints = 14.25;

// The grid figures depend on each other: the rule below row 16 lies at 2130 + 210 × 16 = 5490,
// which is kTableBottom. A new pitch or row count needs a new kTableBottom, or the side rules end
// short of the last row or past it.
constexpr int kRowTop = 2160;
constexpr int kRowPitch = 210;
constexpr int kRowHeight = 165;
constexpr int kRuleLeft = 60, kRuleRight = 5400;
constexpr int kTableBottom = 5490;
constexpr int kItemLeft = 120, kItemWidth = 3315;
constexpr int kKosuuLeft = 3540, kKosuuWidth = 315;
constexpr int kKinLeft = 3960, kKinWidth = 675;
constexpr int kTaxLeft = 4740, kTaxWidth = 615;
// Where the shop's lower lines end, left of the seal square.
constexpr int kShopLinesEnd = 4620;

// Rule j is the lower edge of the first j rows, and rule 0 the top of the table at 2130. Callers
// can therefore pass a count of rows to get the height where those rows end.
int rowRuleY(int j) { return 2130 + kRowPitch * j; }

QString numbered(const char* name, int index) {
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

// Mid$ of a text from a character counted from 1.
QString fromCharacter(const QString& text, int position) { return text.mid(position - 1); }

// The weekday in full, 月曜日; empty for a day that is not one.
QString weekdayName(const QDate& day) {
    return day.isValid() ? weekdayChar(day) + QStringLiteral("曜日") : QString();
}

// The page as laid out, before a word of the visit is filled in.
struct Blank {
    QVector<ReceiptText> texts;
    QVector<ReceiptRule> rules;

    // The reference points into texts and is invalid after the next add(), since push_back may
    // move the elements. References from at() hold throughout receiptPage because it adds rules
    // but no further texts.
    ReceiptText& add(const QString& name, QRect box, double points, bool bold, ReceiptAlign align,
                     const QString& text = {}) {
        texts.push_back({name, text, box, points, bold, align});
        return texts.back();
    }
    // Throws rather than returning null, so a misspelt name or a row number beyond the table stops
    // the layout instead of dropping a text.
    ReceiptText& at(const QString& name) {
        for (ReceiptText& t : texts)
            if (t.name == name) return t;
        throw std::logic_error("no such receipt label");
    }
    void rule(const QString& name, int x1, int y1, int x2, int y2) {
        rules.push_back({name, QLine(x1, y1, x2, y2)});
    }
};

Blank blankPage() {
    using A = ReceiptAlign;
    Blank p;
    p.add("Label1", {0, 60, 5355, 435}, 18, false, A::Centre, QStringLiteral("領　収　証"));
    p.add("lblDate", {120, 540, 5235, 195}, kDefaultPoints, false, A::Left);
    p.add("lblUserID", {120, 780, 5235, 195}, kDefaultPoints, false, A::Left);
    p.add("lblUserName", {120, 1020, 5235, 315}, kLargePoints, true, A::Left);
    p.add("lblTantou", {3120, 1140, 2235, 195}, kDefaultPoints, false, A::Right);
    p.add("lblKonkaiPoint", {120, 1380, 2115, 195}, kDefaultPoints, false, A::Left);
    p.add("lblRuikeiPoint", {2280, 1380, 2115, 195}, kDefaultPoints, false, A::Left);

    p.add("lblKingakuTitle", {120, 1630, 1335, 315}, kLargePoints, true, A::Left);
    p.add("lblKingaku", {1560, 1620, 1635, 315}, kLargePoints, true, A::Right);
    p.add("lblKingakuTax", {3300, 1710, 2055, 195}, 9, true, A::Left);
    p.add("Label2", {120, 1950, 3315, 165}, kSmallPoints, false, A::Centre,
          QStringLiteral("お　買　い　上　げ　品　目"));
    p.add("Label3", {3480, 1950, 435, 165}, kSmallPoints, false, A::Centre, QStringLiteral("数量"));
    p.add("Label6", {3960, 1950, 675, 165}, kSmallPoints, false, A::Centre,
          QStringLiteral("税込金額"));
    p.add("Label7", {4740, 1950, 615, 165}, kSmallPoints, false, A::Centre,
          QStringLiteral("消費税"));
    // Labels are numbered from 1. Row 16 starts at 2160 + 210 × 15 = 5310 and ends at 5475, 15
    // twips above the bottom rule.
    for (int k = 1; k <= kReceiptRows; ++k) {
        const int top = kRowTop + kRowPitch * (k - 1);
        p.add(numbered("lblKoumoku", k), {kItemLeft, top, kItemWidth, kRowHeight}, kSmallPoints,
              false, A::Left);
        p.add(numbered("lblKosuu", k), {kKosuuLeft, top, kKosuuWidth, kRowHeight}, kSmallPoints,
              false, A::Right);
        p.add(numbered("lblKin", k), {kKinLeft, top, kKinWidth, kRowHeight}, kSmallPoints, false,
              A::Right);
        p.add(numbered("lblTax", k), {kTaxLeft, top, kTaxWidth, kRowHeight}, kSmallPoints, false,
              A::Right);
    }
    for (int i = 1; i <= 5; ++i)
        p.add(QStringLiteral("lblReziBun%1").arg(i), {120, 5610 + 180 * (i - 1), 3795, 195},
              kDefaultPoints, false, A::Left);
    p.add("Label4", {4560, 6030, 555, 195}, kDefaultPoints, false, A::Centre,
          QStringLiteral("収入"));
    p.add("Label5", {4560, 6270, 555, 195}, kDefaultPoints, false, A::Centre,
          QStringLiteral("印紙"));
    // The shop block sizes itself to its texts and is placed once they are known.
    p.add("lblTenmei", {0, 6720, 0, 375}, 15.75, true, A::Left, kIdeographicSpace);
    // The full-width space is a placeholder. It stays when receiptPage sets no text, as with a
    // blank telephone number, and is then what gets measured.
    p.add("lblAdd1", {0, 7140, 0, 165}, kSmallPoints, false, A::Left, kIdeographicSpace);
    p.add("lblAdd2", {0, 7320, 0, 165}, kSmallPoints, false, A::Left, kIdeographicSpace);
    p.add("lblTel", {0, 7500, 0, 165}, kSmallPoints, false, A::Left, kIdeographicSpace);
    p.add("lblMail", {0, 7680, 0, 165}, kSmallPoints, false, A::Left, kIdeographicSpace);

    p.rule("Line1_0", 60, 1620, 5400, 1620);
    p.rule("Line1_1", 60, 1620, 60, kTableBottom);
    p.rule("Line1_2", 5400, 1620, 5400, kTableBottom);
    p.rule("Line1_4", 60, 1920, 5400, 1920);
    // These three divide the heading row only. Below it the rules at 3900 and 4680 run the full
    // height of the table, but the one at 3480 is left to receiptPage, which draws it in pieces
    // because wide rows cross it.
    p.rule("Line1_5", 3480, 1920, 3480, 2130);
    p.rule("Line1_6", 3900, 1920, 3900, 2130);
    p.rule("Line1_7", 4680, 1920, 4680, 2130);
    for (int j = 0; j <= kReceiptRows; ++j)
        p.rule(numbered("linYoko", j), kRuleLeft, rowRuleY(j), kRuleRight, rowRuleY(j));
    p.rule("Line2", 3900, 2130, 3900, kTableBottom);
    p.rule("Line1_3", 4680, 2130, 4680, kTableBottom);
    return p;
}

// The date line: its parts joined by full-width spaces.
QString dateLine(const ReceiptRegister& rezi, int dateOption, const QDate& today) {
    QStringList parts;
    if (dateOption == 0) {
        // "令和6年5月1日 10時5分" splits into the text up to and including 日, the weekday worked out from
        // it, and "10時5分" after the blank. A missing part becomes an empty string, but the join
        // still puts in both full-width spaces.
        const qsizetype day = rezi.date.indexOf(QStringLiteral("日"));
        const QString date = day < 0 ? QString() : rezi.date.left(day + 1);
        const qsizetype blank = rezi.date.indexOf(QLatin1Char(' '));
        parts << date << weekdayName(parseWareki(date))
              << (blank < 0 ? QString() : rezi.date.mid(blank + 1));
    } else {
        // The date comes from the today argument, while the time is the register's label text and
        // not a reading of the clock.
        parts << formatWareki(today) << weekdayName(today) << rezi.reziTime;
    }
    return parts.join(kIdeographicSpace);
}

// One line of the table before it gets its number; an empty field leaves its column blank. A wide
// row must leave kosuu empty, because its item text is laid over that column.
struct Row {
    QString item, kosuu, kin, tax;
    bool wide = false;  // right-aligned across the quantity column
};

}  // namespace

// The pointer leads into texts, so it is good only while the page exists and its texts are
// unchanged.
const ReceiptText* ReceiptPage::text(const QString& name) const {
    for (const ReceiptText& t : texts)
        if (t.name == name) return &t;
    return nullptr;
}

const ReceiptRule* ReceiptPage::rule(const QString& name) const {
    for (const ReceiptRule& r : rules)
        if (r.name == name) return &r;
    return nullptr;
}

QString receiptFace(int fontOption) {
    // Any value but 0 gives the Gothic face. receiptFamily recognises Mincho by comparing with
    // receiptFace(0), so the two have to stay in step.
    return fontOption == 0 ? QStringLiteral("ＭＳ Ｐ明朝") : QStringLiteral("ＭＳ Ｐゴシック");
}

// Database errors are not handled here; printReceipt catches DbError and refuses the receipt.
ReceiptStored readReceiptStored(Connection& db, qint16 shop, qint64 memberNo, qint64 reziBunId) {
    ReceiptStored s;
    s.options = receiptOptions(db);
    const Recordset sys =
        db.query(QStringLiteral("SELECT System_ShopName, System_ShopAddress1, System_ShopAddress2, "
                                "System_ShopTEL, System_ShopMail FROM TblSystem LIMIT 1"));
    // Without a settings row the shop's texts stay empty and the receipt is still laid out.
    if (sys.recordCount() > 0)
        s.shop = {gfunNullToEmpty(sys.value(0, 0)), gfunNullToEmpty(sys.value(0, 1)),
                  gfunNullToEmpty(sys.value(0, 2)), gfunNullToEmpty(sys.value(0, 3)),
                  gfunNullToEmpty(sys.value(0, 4))};
    // The staff member is joined on shop and number together, so the same number in another shop
    // does not match.
    if (memberNo != 0)
        s.mainStaff = gfunNullToEmpty(db.scalar(
            QStringLiteral("SELECT t.Tantou_Sei FROM TblUser u JOIN TblTantou t "
                           "ON t.Tantou_TenpoCD = u.User_TenpoCD AND t.Tantou_ID = u.User_Tantou "
                           "WHERE u.User_TenpoCD = ? AND u.User_ID = ?"),
            {shop, memberNo}));
    // Messages are numbered 1 to 99; anything else is none.
    if (reziBunId >= 1 && reziBunId <= 99) s.message = receiptMessageLines(db, int(reziBunId));
    return s;
}

ReceiptPage receiptPage(const ReceiptRegister& rezi, const std::array<typMeisai, 12>& lines,
                        const ReceiptStored& stored, const QDate& today,
                        const ReceiptMeasure& measure) {
    // In these options 0 is the first choice: print the item, take the visit's date, the main
    // staff, the cash amount and the Mincho face.
    const ReceiptOptions& o = stored.options;
    Blank p = blankPage();
    QSet<QString> hidden;

    p.at("lblDate").text = dateLine(rezi, o.date, today);

    const qint64 member = labelAmount(rezi.userId);
    // Hiding takes the label off the page, so ReceiptPage::text gives nullptr. For a walk-in,
    // number 0, the label stays on the page with empty text.
    if (o.no != 0)
        hidden << "lblUserID";
    else if (member != 0)
        p.at("lblUserID").text = QStringLiteral("会員番号：") + rezi.userId;

    p.at("lblUserName").text = rezi.name;

    const QString staffHead = QStringLiteral("本日の担当：");
    if (o.tantou == 0) {
        if (member != 0 && !trimBlanks(stored.mainStaff).isEmpty())
            p.at("lblTantou").text = staffHead + stored.mainStaff;
    } else if (o.tantou == 1) {
        // After "レジ : ", up to the blank between the family and the given name.
        const QString after = fromCharacter(rezi.reziTan, 6);
        // The head "レジ : " is five characters long, so the name starts at the sixth. Without a
        // blank indexOf gives -1, and left(-1) returns the whole text, which keeps a family name
        // standing alone.
        p.at("lblTantou").text = staffHead + after.left(after.indexOf(QLatin1Char(' ')));
    } else {
        hidden << "lblTantou";
    }

    if (o.point == 0) {
        const QString& pt = rezi.point;
        const QString konkai = QStringLiteral("今回ポイント：");
        const qsizetype total = pt.indexOf(QStringLiteral("累積"));
        if (total >= 0) {
            const QString visit = fromCharacter(pt, 6);
            const qsizetype mark = visit.indexOf(QLatin1Char('P'));
            p.at("lblKonkaiPoint").text = konkai + (mark < 0 ? visit : visit.left(mark + 1));
            p.at("lblRuikeiPoint").text =
                QStringLiteral("累計ポイント：") + fromCharacter(pt.mid(total), 6);
        } else {
            p.at("lblKonkaiPoint").text = konkai + fromCharacter(pt, 6);
        }
    } else {
        hidden << "lblKonkaiPoint"
               << "lblRuikeiPoint";
    }

    const qint64 billTotal = labelAmount(rezi.kingaku13);
    if (o.kingaku == 0) {
        p.at("lblKingakuTitle").text = QStringLiteral("現金計");
        // The same rule as in changeOf: a blank cash part stands for the whole total, while "0" is
        // taken as an amount and prints as 0.
        const qint64 cash =
            trimBlanks(rezi.genkin).isEmpty() ? billTotal : labelAmount(rezi.genkin);
        p.at("lblKingaku").text = kYenMark + formatYen(cash) + QLatin1Char('-');
    } else {
        p.at("lblKingakuTitle").text = QStringLiteral("御買上計");
        p.at("lblKingaku").text = kYenMark + formatYen(billTotal) + QLatin1Char('-');
    }

    if (o.tenpo == 0) {
        const ReceiptShop& shop = stored.shop;
        p.at("lblTenmei").text = shop.name;
        p.at("lblAdd1").text = shop.address1;
        p.at("lblAdd2").text = shop.address2;
        if (!trimBlanks(shop.tel).isEmpty())
            p.at("lblTel").text = QStringLiteral("Tel : ") + shop.tel;
        if (!trimBlanks(shop.mail).isEmpty())
            p.at("lblMail").text = QStringLiteral("Mail : ") + shop.mail;
        const QString face = receiptFace(o.font);
        // Measures the text the label holds now, so it may run only after the shop's texts are
        // set. The face must be the one the page prints in, or the width would not match the
        // print.
        const auto sized = [&](const char* name) -> ReceiptText& {
            ReceiptText& t = p.at(name);
            t.box.setWidth(measure(t.text, face, t.points, t.bold));
            return t;
        };
        // The name centred, unless a lower line would then run into the seal square:
        // then the whole block moves left until the longest of them ends beside it.
        ReceiptText& name = sized("lblTenmei");
        // A name 2,000 wide would start at 2730 - 1000 = 1730. If the longest lower line is 3,200
        // wide, 4620 - 3200 = 1420 is smaller, and the five lines start there.
        int left = kReceiptWidth / 2 - name.box.width() / 2;
        for (const char* line : {"lblAdd1", "lblAdd2", "lblTel", "lblMail"})
            left = std::min(left, kShopLinesEnd - sized(line).box.width());
        for (const char* line : {"lblTenmei", "lblAdd1", "lblAdd2", "lblTel", "lblMail"})
            p.at(line).box.moveLeft(left);
    } else {
        // The other four lines stay on the page with their placeholder space and a width of 0.
        hidden << "lblTenmei";
    }

    for (int i = 0; i < 5; ++i)
        p.at(QStringLiteral("lblReziBun%1").arg(i + 1)).text = stored.message[i];

    // The table, row by row from the top.
    QVector<Row> rows;
    // The bill ends at the first slot whose DID is 0; a filled slot after a gap would not be
    // printed. Slots 10 and 11 are not read, as the discounts come from the register's labels.
    for (int s = 0; s < 10 && lines[s].DID != 0; ++s) {
        const typMeisai& m = lines[s];
        // Price and tax are per unit: 2 pieces at 1,000 with tax 50 print as 2,100 and (100). The
        // 64-bit type keeps the products from overflowing 32 bits.
        const qint64 kosuu = m.Kosuu;
        rows.push_back({m.Name, QString::number(kosuu),
                        formatYen(kosuu * (qint64(m.Kingaku) + m.Tax)),
                        QLatin1Char('(') + formatYen(kosuu * m.Tax) + QLatin1Char(')')});
    }
    qint64 discounts = 0, discountTaxes = 0;
    for (int c = 0; c < 2; ++c) {
        const qint64 d = labelAmount(rezi.nebiki[c]);
        const qint64 dt = labelAmount(rezi.nebikiTax[c]);
        discounts += d;
        discountTaxes += dt;
        // The labels hold positive amounts and the row shows them negated: 1,234 with tax 62
        // becomes minus 1,296 with minus 62 in brackets. A discount whose two parts are both 0
        // gets no row.
        if (d != 0 || dt != 0)
            rows.push_back(
                {c == 0 ? QStringLiteral("値引（分類１）") : QStringLiteral("値引（分類２）"),
                 QString(), formatYen(-(d + dt)),
                 QLatin1Char('(') + formatYen(-dt) + QLatin1Char(')')});
    }
    // Taken before the summary rows are added, so n counts only the rows that have a quantity
    // column; the positions of linTate_1 and linTate_2 rest on it.
    const int n = int(rows.size());
    p.rule("linTate_1", 3480, rowRuleY(0), 3480, rowRuleY(n));

    // The register's subtotal and tax are from before the discounts, so both are reduced here:
    // 12,344 and 617 less 1,234 and 62 leave 11,110 and 555. The total is not recomputed but taken
    // from kingaku13.
    const qint64 tax = labelAmount(rezi.kingaku12) - discountTaxes;
    const QString twoSpaces = kIdeographicSpace + kIdeographicSpace;
    rows.push_back({QStringLiteral("小計 ") + formatYen(labelAmount(rezi.kingaku11) - discounts) +
                        twoSpaces + QStringLiteral("消費税 ") + formatYen(tax) + twoSpaces +
                        QStringLiteral("合計御買上"),
                    QString(), formatYen(billTotal), QString(), true});
    p.at("lblKingakuTax").text =
        QStringLiteral("（内消費税 ") + kYenMark + formatYen(tax) + QStringLiteral("-）");

    const qint64 card = labelAmount(rezi.kurejitto);
    if (card != 0) {
        rows.push_back({QStringLiteral("クレジット精算額"), QString(), formatYen(card), QString()});
        rows.push_back({QStringLiteral("現金御買上額"), QString(),
                        formatYen(labelAmount(rezi.genkin)), QString()});
        // The subtotal lies between rules n and n + 1, so the two card rows reach from n + 1 to n
        // + 3, and the quantity column is ruled again for just these.
        p.rule("linTate_2", 3480, rowRuleY(n + 1), 3480, rowRuleY(n + 3));
    }
    rows.push_back({QStringLiteral("お預り ") + formatYen(labelAmount(rezi.nyukin)) + twoSpaces +
                        QStringLiteral("お釣り ") + formatYen(labelAmount(rezi.turiSen)),
                    QString(), QString(), QString(), true});
    // At most 10 bill lines, 2 discounts, the subtotal, 2 card rows and the payment row: 16,
    // exactly kReceiptRows. One more kind of row could make at() throw below.
    const int m = int(rows.size());
    // Rules the quantity column through the unused rows. With 5 rows it runs from 3180 to 5490;
    // with 16 it has no length.
    p.rule("linTate_3", 3480, rowRuleY(m), 3480, rowRuleY(kReceiptRows));

    for (int k = 1; k <= m; ++k) {
        const Row& r = rows[k - 1];
        ReceiptText& item = p.at(numbered("lblKoumoku", k));
        item.text = r.item;
        if (r.wide) {
            item.align = ReceiptAlign::Right;
            // 3540 + 315 - 120 = 3735, so the text ends at the right edge of the quantity column,
            // just before the amount.
            item.box.setWidth(kKosuuLeft + kKosuuWidth - kItemLeft);
        }
        p.at(numbered("lblKosuu", k)).text = r.kosuu;
        p.at(numbered("lblKin", k)).text = r.kin;
        p.at(numbered("lblTax", k)).text = r.tax;
    }

    ReceiptPage page;
    page.face = receiptFace(o.font);
    for (const ReceiptText& t : p.texts)
        if (!hidden.contains(t.name)) page.texts.push_back(t);
    page.rules = p.rules;
    // The first square encloses Label4 and Label5; the second, starting at 4740, is the one
    // kShopLinesEnd keeps the shop block clear of.
    page.squares = {QRect(4500, 5910, 675, 675), QRect(4740, 7200, 675, 675)};
    return page;
}
