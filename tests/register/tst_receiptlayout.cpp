// The receipt as data: the labels' texts by the options, the table's rows and the
// item/quantity rule beside them, the shop block's placement, and what is read from
// the database.
#include "common/globals.h"
#include "data/connection.h"
#include "register/receiptlayout.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

#include <functional>
#include <optional>

namespace {

// Checks the receipt as placed texts and rules, before anything is drawn. cashSale(), threeLines()
// and storedWith() supply one ordinary sale, a table case changes only what it is about, and
// pageOf() lays the result out with receiptPage(). The date and the text measure are fixed, so
// texts and positions can be worked out by hand. The last case reads the stored parts from a
// database instead of making them up.
const QDate kToday(2026, 12, 15);  // a Tuesday

// A fixed measure: 100 twips a character, whatever the face and size.
int hundredEach(const QString& text, const QString&, double, bool) {
    // Makes widths countable: "Tel : 03-1234" has 13 characters and so measures 1300.
    return int(text.size()) * 100;
}

typMeisai line(qint16 did, const QString& name, qint32 price, qint32 tax, qint16 kosuu = 1) {
    typMeisai m;
    m.DID = did;
    m.Name = name;
    m.Kingaku = price;
    m.Tax = tax;
    m.Kosuu = kosuu;
    return m;
}

// Three lines: 4,000 + 2 × 1,500 + 500 before tax, 400 + 2 × 120 + 40 of tax.
std::array<typMeisai, 12> threeLines() {
    // The nine slots after these stay empty, and the first empty slot ends the items on the
    // receipt.
    std::array<typMeisai, 12> lines{};
    lines[0] = line(1, "カット", 4000, 400);
    // Price and tax are for one piece, while the receipt prints the line with tax: 2 × (1,500 +
    // 120) = 3,240, of which 240 is tax.
    lines[1] = line(3, "シャンプー", 1500, 120, 2);
    lines[2] = line(3, "ブロー", 500, 40);
    return lines;
}

// A cash sale of the three lines by a member.
ReceiptRegister cashSale() {
    // The amounts are the register's label texts, with yen marks and separators, and agree with
    // threeLines(): 7,500 + 680 = 8,180, and 10,000 - 8,180 = 1,820 of change. A case that changes
    // the lines or discounts has to change these labels too if it wants matching totals.
    ReceiptRegister r;
    // Date and time share one text; the layout takes them apart to put the weekday between them.
    r.date = "令和8年12月14日 14時5分";
    r.reziTime = "14時30分";
    r.userId = "15";
    r.reziTan = "レジ : 佐藤 花子";
    r.name = "山田 花子 様";
    // One text feeds two labels: the part before the full-width space gives today's points, the
    // part after it the running total.
    r.point = "本日 : 12P　累積 : 345P";
    r.kingaku11 = "¥7,500";
    r.kingaku12 = "¥680";
    r.kingaku13 = "¥8,180";
    r.genkin = "8,180";
    r.nyukin = "10,000";
    r.turiSen = "1,820";
    return r;
}

// Without an argument all options are 0. The second address line and the mail address are blank on
// purpose, to show how a blank line is laid out.
ReceiptStored storedWith(const ReceiptOptions& options = {}) {
    ReceiptStored s;
    s.options = options;
    s.shop = {"ルミサロ", "東京都", "", "03-1234", ""};
    s.mainStaff = "鈴木";
    return s;
}

ReceiptPage pageOf(const ReceiptRegister& r, const ReceiptStored& s,
                   const std::array<typMeisai, 12>& lines = threeLines()) {
    // kToday stands in for the clock, so the option that prints the current date gives the same
    // text whenever the test runs.
    return receiptPage(r, lines, s, kToday, hundredEach);
}

// Row k as "item|quantity|amount|tax".
QString row(const ReceiptPage& page, int k) {
    // The four labels must exist in empty rows as well; such a row reads "|||".
    QStringList cells;
    for (const char* cell : {"lblKoumoku", "lblKosuu", "lblKin", "lblTax"})
        cells << page.text(QStringLiteral("%1_%2").arg(cell).arg(k))->text;
    return cells.join('|');
}

// The upper edge of row j + 1, counted from 2130 in steps of 210: ruleY(0) is the top of the table
// and ruleY(16) = 5490 its bottom. A row's text starts 30 below its edge.
int ruleY(int j) { return 2130 + 210 * j; }

}  // namespace

class ReceiptLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void theLabelsSayWhatTheOptionsAsk() {
        struct Case {
            const char* name;
            ReceiptOptions options;
            // May be left empty, which keeps the ordinary sale as it is.
            std::function<void(ReceiptRegister&, ReceiptStored&)> change;
            // Label → text; a null text: the label is hidden.
            QVector<std::pair<QString, QString>> expected;
        };
        // A null string, unlike "": null asks for the label to be hidden, "" for a visible label
        // without text.
        const QString hidden;
        // An option hides a label, while missing data leaves it visible but blank: .tantou = 2
        // hides lblTantou, an empty main staff gives "". The shop block does both: .tenpo = 1
        // hides the name but leaves a full-width space in lblAdd1 and lblTel.
        const Case cases[] = {
            {"every option 0",
             {},
             {},
             {{"Label1", "領　収　証"},
              {"lblDate", "令和8年12月14日　月曜日　14時5分"},
              {"lblUserID", "会員番号：15"},
              {"lblUserName", "山田 花子 様"},
              {"lblTantou", "本日の担当：鈴木"},
              {"lblKonkaiPoint", "今回ポイント：12P"},
              {"lblRuikeiPoint", "累計ポイント：345P"},
              {"lblKingakuTitle", "現金計"},
              {"lblKingaku", "¥8,180-"},
              {"lblKingakuTax", "（内消費税 ¥680-）"},
              {"lblTenmei", "ルミサロ"},
              {"lblAdd1", "東京都"},
              {"lblAdd2", ""},
              {"lblTel", "Tel : 03-1234"},
              {"lblMail", "　"},
              {"lblReziBun1", ""}}},
            {"the print date with the time the register opened",
             {.date = 1},
             {},
             {{"lblDate", "令和8年12月15日　火曜日　14時30分"}}},
            {"a walk-in with the member number printed",
             {},
             [](ReceiptRegister& r, ReceiptStored& s) {
                 // User 0 is the walk-in. The number label stays but is blank, and a points text
                 // with no second part leaves the running total blank.
                 r.userId = "0";
                 r.name = "上 様";
                 r.point = "本日 : 3P";
                 s.mainStaff.clear();
             },
             {{"lblUserID", ""},
              {"lblUserName", "上 様"},
              {"lblTantou", ""},
              {"lblKonkaiPoint", "今回ポイント：3P"},
              {"lblRuikeiPoint", ""}}},
            {"a member whose main staff has no family name",
             {},
             [](ReceiptRegister&, ReceiptStored& s) { s.mainStaff = "　"; },
             {{"lblTantou", ""}}},
            {"the member number, the points and the shop not printed",
             {.no = 1, .point = 1, .tenpo = 1},
             {},
             {{"lblUserID", hidden},
              {"lblKonkaiPoint", hidden},
              {"lblRuikeiPoint", hidden},
              {"lblTenmei", hidden},
              {"lblAdd1", "　"},
              {"lblTel", "　"}}},
            {"the register staff", {.tantou = 1}, {}, {{"lblTantou", "本日の担当：佐藤"}}},
            {"no staff line", {.tantou = 2}, {}, {{"lblTantou", hidden}}},
            {"the bill total as the amount",
             {.kingaku = 1},
             {},
             {{"lblKingakuTitle", "御買上計"}, {"lblKingaku", "¥8,180-"}}},
            {"a blank cash part counts as the bill total",
             {},
             [](ReceiptRegister& r, ReceiptStored&) { r.genkin = ""; },
             {{"lblKingaku", "¥8,180-"}}},
            {"the cash part of a card sale",
             {},
             [](ReceiptRegister& r, ReceiptStored&) {
                 // 5,000 by card and 3,180 in cash make up the 8,180; only the cash part is
                 // printed as the amount.
                 r.kurejitto = "5,000";
                 r.genkin = "3,180";
             },
             {{"lblKingaku", "¥3,180-"}}},
            {"the chosen message",
             {},
             [](ReceiptRegister&, ReceiptStored& s) {
                 // Blank message lines keep their place: the third text stays in lblReziBun3 and
                 // does not move up.
                 s.message = {"またのご来店を", "", "お待ちしております", "", "5行目"};
             },
             {{"lblReziBun1", "またのご来店を"},
              {"lblReziBun2", ""},
              {"lblReziBun3", "お待ちしております"},
              {"lblReziBun5", "5行目"}}},
        };
        for (const Case& c : cases) {
            // New copies for each case, so one case's changes can't reach the next.
            ReceiptRegister r = cashSale();
            ReceiptStored s = storedWith(c.options);
            // Calling an empty std::function would throw, and several cases have none.
            if (c.change) c.change(r, s);
            const ReceiptPage page = pageOf(r, s);
            for (const auto& [name, text] : c.expected) {
                const ReceiptText* label = page.text(name);
                const QString what = QString("%1: %2").arg(c.name, name);
                // Has to ask isNull(), not isEmpty(), which would also take the expected "" for a
                // hidden label.
                if (text.isNull()) {
                    QVERIFY2(!label, qPrintable(what + " is shown"));
                } else {
                    QVERIFY2(label, qPrintable(what + " is hidden"));
                    QVERIFY2(label->text == text, qPrintable(what + " reads " + label->text));
                }
            }
        }
    }

    void everyLabelIsInTheChosenFace() {
        QCOMPARE(pageOf(cashSale(), storedWith()).face, QString("ＭＳ Ｐ明朝"));
        QCOMPARE(pageOf(cashSale(), storedWith({.font = 1})).face, QString("ＭＳ Ｐゴシック"));
    }

    void theRowsFollowTheBillTheDiscountsAndThePayment() {
        struct Case {
            const char* name;
            std::function<void(ReceiptRegister&, std::array<typMeisai, 12>&)> change;
            // Each row reads as row() writes it: item, quantity, amount with tax, and the tax in
            // brackets.
            QStringList rows;  // from row 1; the rows after them are empty
            // The item/quantity rule's three pieces, from and to y; none: not drawn.
            std::optional<std::pair<int, int>> tate1, tate2, tate3;
        };
        // The rule breaks at the total row and at the tendered row, whose texts run across it.
        // Piece 1 covers the items and discounts, piece 2 the card and cash rows between the two
        // breaks, piece 3 the rest down to ruleY(16). In the first case the total is row 4 and the
        // tendered row 5, so piece 1 ends at ruleY(3), piece 2 has nothing to cover, and piece 3
        // starts at ruleY(5).
        const Case cases[] = {
            {"three lines paid in cash",
             {},
             {"カット|1|4,400|(400)", "シャンプー|2|3,240|(240)", "ブロー|1|540|(40)",
              "小計 7,500　　消費税 680　　合計御買上||8,180|", "お預り 10,000　　お釣り 1,820|||"},
             std::pair(ruleY(0), ruleY(3)),
             std::nullopt,
             std::pair(ruleY(5), ruleY(16))},
            {"both register discounts and a card part",
             [](ReceiptRegister& r, std::array<typMeisai, 12>&) {
                 // Discounts come off subtotal and tax separately: 7,500 - 500 - 1,000 = 6,000 and
                 // 680 - 50 - 100 = 530, together 6,530. Their own rows show both added: 500 + 50
                 // = 550.
                 r.nebiki = {"500", "1,000"};
                 r.nebikiTax = {"50", "100"};
                 r.kingaku13 = "¥6,530";
                 // The card part adds two rows, the card's 6,000 and the cash left over: 6,530 -
                 // 6,000 = 530. The change is 1,000 - 530 = 470.
                 r.kurejitto = "6,000";
                 r.genkin = "530";
                 r.nyukin = "1,000";
                 r.turiSen = "470";
             },
             {"カット|1|4,400|(400)", "シャンプー|2|3,240|(240)", "ブロー|1|540|(40)",
              "値引（分類１）||-550|(-50)", "値引（分類２）||-1,100|(-100)",
              "小計 6,000　　消費税 530　　合計御買上||6,530|", "クレジット精算額||6,000|",
              "現金御買上額||530|", "お預り 1,000　　お釣り 470|||"},
             std::pair(ruleY(0), ruleY(5)),
             std::pair(ruleY(6), ruleY(8)),
             std::pair(ruleY(9), ruleY(16))},
            {"a discount of no amount but with tax still has its row",
             [](ReceiptRegister& r, std::array<typMeisai, 12>&) {
                 // Amount or tax alone is enough for a row, here -(0 + 30); the second discount
                 // has neither and gets none. The tax falls to 680 - 30 = 650, but the total is
                 // the register's own label and still reads 8,180.
                 r.nebiki = {"0", ""};
                 r.nebikiTax = {"30", ""};
             },
             {"カット|1|4,400|(400)", "シャンプー|2|3,240|(240)", "ブロー|1|540|(40)",
              "値引（分類１）||-30|(-30)", "小計 7,500　　消費税 650　　合計御買上||8,180|",
              "お預り 10,000　　お釣り 1,820|||"},
             std::pair(ruleY(0), ruleY(4)),
             std::nullopt,
             std::pair(ruleY(6), ruleY(16))},
            {"an empty slot ends the items; a discount item prints negative",
             [](ReceiptRegister&, std::array<typMeisai, 12>& lines) {
                 lines[1] = line(3, "会員割引", -500, -40);
                 // The item in the slot after this one is not printed, though it is filled. The
                 // subtotal still reads 7,500 because it comes from the register's label and not
                 // from the lines.
                 lines[2].DID = 0;
                 lines[3] = line(1, "パーマ", 8000, 800);
             },
             {"カット|1|4,400|(400)", "会員割引|1|-540|(-40)",
              "小計 7,500　　消費税 680　　合計御買上||8,180|", "お預り 10,000　　お釣り 1,820|||"},
             std::pair(ruleY(0), ruleY(2)),
             std::nullopt,
             std::pair(ruleY(4), ruleY(16))},
            {"ten lines, both discounts and a card part fill all sixteen rows",
             [](ReceiptRegister& r, std::array<typMeisai, 12>& lines) {
                 // Ten items, two discounts, the total, card, cash and tendered rows make 16, with
                 // nothing to spare. The third piece of the rule then starts and ends at
                 // ruleY(16): it is still there, with no length.
                 for (int s = 0; s < 10; ++s) lines[s] = line(3, QString("品目%1").arg(s), 100, 10);
                 r.nebiki = {"10", "20"};
                 r.nebikiTax = {"1", "2"};
                 // 1,000 - 30 = 970 and 100 - 3 = 97 make 1,067; less 1,000 by card that leaves 67
                 // in cash, and 100 - 67 = 33 of change.
                 r.kingaku11 = "¥1,000";
                 r.kingaku12 = "¥100";
                 r.kingaku13 = "¥1,067";
                 r.kurejitto = "1,000";
                 r.genkin = "67";
                 r.nyukin = "100";
                 r.turiSen = "33";
             },
             {"品目0|1|110|(10)", "品目1|1|110|(10)", "品目2|1|110|(10)", "品目3|1|110|(10)",
              "品目4|1|110|(10)", "品目5|1|110|(10)", "品目6|1|110|(10)", "品目7|1|110|(10)",
              "品目8|1|110|(10)", "品目9|1|110|(10)", "値引（分類１）||-11|(-1)",
              "値引（分類２）||-22|(-2)", "小計 970　　消費税 97　　合計御買上||1,067|",
              "クレジット精算額||1,000|", "現金御買上額||67|", "お預り 100　　お釣り 33|||"},
             std::pair(ruleY(0), ruleY(12)),
             std::pair(ruleY(13), ruleY(15)),
             std::pair(ruleY(16), ruleY(16))},
        };
        for (const Case& c : cases) {
            ReceiptRegister r = cashSale();
            std::array<typMeisai, 12> lines = threeLines();
            if (c.change) c.change(r, lines);
            const ReceiptPage page = pageOf(r, storedWith(), lines);
            QStringList rows;
            for (int k = 1; k <= kReceiptRows; ++k) rows << row(page, k);
            // Filled up with empty rows to the full table, so that text left over below the last
            // expected row fails as well.
            QStringList expected = c.rows;
            while (expected.size() < kReceiptRows) expected << "|||";
            QVERIFY2(rows == expected, qPrintable(QString(c.name) + ":\n" + rows.join('\n')));
            const auto piece = [&](const char* name) -> std::optional<std::pair<int, int>> {
                const ReceiptRule* r = page.rule(name);
                if (!r) return std::nullopt;
                // A piece away from x 3480 answers (-1, -1), which no case expects, so a shifted
                // rule fails like a wrong length.
                if (r->line.x1() != 3480 || r->line.x2() != 3480) return std::pair(-1, -1);
                return std::pair(r->line.y1(), r->line.y2());
            };
            QVERIFY2(piece("linTate_1") == c.tate1, c.name);
            QVERIFY2(piece("linTate_2") == c.tate2, c.name);
            QVERIFY2(piece("linTate_3") == c.tate3, c.name);
            // The total and the tendered rows reach across the quantity column, to the right.
            for (int k = 1; k <= int(c.rows.size()); ++k) {
                const ReceiptText* item = page.text(QString("lblKoumoku_%1").arg(k));
                const bool wide =
                    c.rows[k - 1].contains("合計御買上") || c.rows[k - 1].startsWith("お預り");
                // The narrow box ends at 120 + 3315 = 3435, short of the rule at 3480; the wide
                // one ends at 3855, beyond it. That is why the rule has to break at these rows.
                // Row 4 starts at 2160 + 3 × 210 = 2790.
                QCOMPARE(item->box, QRect(120, 2160 + 210 * (k - 1), wide ? 3735 : 3315, 165));
                QCOMPARE(item->align, wide ? ReceiptAlign::Right : ReceiptAlign::Left);
            }
        }
    }

    void theShopBlockIsCentredUnlessALowerLineWouldReachTheSeal() {
        struct Case {
            const char* name;
            ReceiptShop shop;
            // The left edge shared by the five lines of the block. It is 2730 less half the shop
            // name's width, unless a lower line starting there would pass 4620; then it is 4620
            // less the longest lower line. For the long address, 2530 + 3000 = 5530 is too far, so
            // 4620 - 3000 = 1620. The long name itself reaches 730 + 4000 = 4730, but only the
            // lower lines count.
            int left;
        };
        const Case cases[] = {
            // 2730 − 400 / 2; the longest lower line (Tel, 1300) ends well before 4620.
            {"short lines", {"ルミサロ", "東京都", "", "03-1234", ""}, 2530},
            // The address of 30 characters ends at 4620.
            {"a long address", {"ルミサロ", QString(30, QChar(0x3042)), "", "03-1234", ""}, 1620},
            // Blank telephone and mail lines keep a full-width space of one character.
            {"a long shop name", {QString(40, QChar(0x3042)), "", "", "", ""}, 730},
        };
        for (const Case& c : cases) {
            ReceiptStored s = storedWith();
            s.shop = c.shop;
            const ReceiptPage page = pageOf(cashSale(), s);
            for (const char* name : {"lblTenmei", "lblAdd1", "lblAdd2", "lblTel", "lblMail"}) {
                const ReceiptText* t = page.text(name);
                QVERIFY2(t->box.left() == c.left,
                         qPrintable(QString("%1: %2 at %3").arg(c.name, name).arg(t->box.left())));
                QCOMPARE(t->box.width(), int(t->text.size()) * 100);
            }
        }
    }

    void theStoredPartsAreReadForTheShopsCustomer() {
        DataFolder folder;
        gcnDB->exec("DELETE FROM TblSysRezi");
        // The 7 is no known staff choice and must be read as 2, no staff line, which is also what
        // the settings screen saves for it.
        gcnDB->exec("INSERT INTO TblSysRezi VALUES (1, 1, 0, 0, 7, 0, 0, 1)");
        // The NULL columns must come back as empty texts.
        gcnDB->exec("UPDATE TblSystem SET System_ShopName = 'ルミサロ', System_ShopAddress1 = "
                    "'東京都', System_ShopAddress2 = NULL, System_ShopTEL = '03-1', "
                    "System_ShopMail = NULL");
        addStaff({.shop = 1, .id = 3, .sei = "鈴木"});
        // The same staff number in another shop: a lookup by number alone could answer this name
        // instead of 鈴木.
        addStaff({.shop = 2, .id = 3, .sei = "他店"});
        addCustomer({.shop = 1, .id = 15, .tantou = 3});
        // This customer has a main staff member, but in shop 2, so asking for 16 in shop 1 must
        // find none.
        addCustomer({.shop = 2, .id = 16, .tantou = 3});
        // Texts 2, 4 and 5 are not given; they must be read as empty and leave "又" in third place.
        gcnDB->exec("INSERT INTO TblReziBun (ReziBun_ID, ReziBun_Title, ReziBun_Text1, "
                    "ReziBun_Text3, ReziBun_Default) VALUES (4, 'お礼', 'ありがとう', '又', 0)");

        // Shop, customer and message number, in that order.
        const ReceiptStored s = readReceiptStored(*gcnDB, 1, 15, 4);
        QCOMPARE(s.options, (ReceiptOptions{.date = 1, .tantou = 2, .font = 1}));
        QCOMPARE(s.shop.name, QString("ルミサロ"));
        QCOMPARE(s.shop.address2, QString(""));
        QCOMPARE(s.shop.tel, QString("03-1"));
        QCOMPARE(s.mainStaff, QString("鈴木"));
        QCOMPARE(s.message, (std::array<QString, 5>{"ありがとう", "", "又", "", ""}));
        // A customer of another shop, a walk-in, and no message or an unknown one.
        QCOMPARE(readReceiptStored(*gcnDB, 1, 16, 0).mainStaff, QString());
        // Customer 0 is the walk-in, and there is no message 9: both give empty parts, not an
        // error.
        QCOMPARE(readReceiptStored(*gcnDB, 1, 0, 9).mainStaff, QString());
        QCOMPARE(readReceiptStored(*gcnDB, 1, 0, 9).message, (std::array<QString, 5>{}));
        gcnDB->exec("DELETE FROM TblSysRezi");
        // Without a row all options are 0, the same choices the settings screen shows then.
        QCOMPARE(readReceiptStored(*gcnDB, 1, 0, 0).options, ReceiptOptions{});
    }
};

// Makes no application object; hundredEach() does the measuring, so the layout needs no fonts.
QTEST_APPLESS_MAIN(ReceiptLayoutTest)
#include "tst_receiptlayout.moc"
