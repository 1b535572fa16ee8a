// Label sheets: the layout check, the preview's cells in twips, where each label and
// its lines go on the page, and the joint-name label tests, on the shop's usual sheet.
#include "mail/jointnames.h"
#include "mail/labels.h"
#include "support/rulesupport.h"
#include "mail/dmfixture.h"

#include <QTest>

Q_DECLARE_METATYPE(TackTexts)

namespace {

// Builds the input of the layout check, the lengths as text. The parameters do not follow the
// struct's order: height stands before dmrg, and lmrg, width and rmrg come last with defaults.
// Seven of them are strings, so two swapped ones still compile and merely test something else.
TackTexts texts(const QString& name, const QString& tmrg, const QString& height,
                const QString& dmrg, int men, int retu, const QString& lmrg = "0",
                const QString& width = "50", const QString& rmrg = "0") {
    return {.name = name,
            .tmrg = tmrg,
            .dmrg = dmrg,
            .lmrg = lmrg,
            .rmrg = rmrg,
            .height = height,
            .width = width,
            .men = men,
            .retu = retu};
}

QString at(const QPointF& p) {
    return QString("%1,%2").arg(p.x(), 0, 'f', 2).arg(p.y(), 0, 'f', 2);
}

}  // namespace

class LabelsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

private slots:
    // Runs before each test and before each row of a data table, so what one test inserts does not
    // reach the next.
    void init() { folder = std::make_unique<DataFolder>(); }
    void cleanup() { folder.reset(); }

    void theLayoutCheck_data() {
        QTest::addColumn<TackTexts>("t");
        QTest::addColumn<QString>("message");
        // 27 labels in 3 columns make 9 rows, each taking its height and its gap: 10 + 9 × (30 +
        // 1) = 289.
        QTest::newRow("nine rows of 31 fit") << texts("x", "10", "30", "1", 27, 3) << "";
        // 10 + 9 × (30 + 2) = 298 is past the 297 of an A4 sheet. The last row's gap counts too:
        // with gaps only between the rows the sum would be 296.
        QTest::newRow("nine rows of 32 do not")
            << texts("x", "10", "30", "2", 27, 3) << "縦幅の指定が用紙サイズを超えています。";
        QTest::newRow("200 wide fits") << texts("x", "0", "30", "0", 3, 3, "5", "65") << "";
        QTest::newRow("210.2 wide does not") << texts("x", "0", "30", "0", 3, 3, "5", "68.4")
                                             << "横幅の指定が用紙サイズを超えています。";
        QTest::newRow("exactly 210 fits") << texts("x", "0", "30", "0", 3, 3, "0", "70") << "";
        // 21 full-width letters count two units each, 42 against the 40 allowed, though the string
        // has only 21 characters.
        QTest::newRow("a name of 42 units")
            << texts(QString(21, QChar(u'名')), "0", "30", "0", 1, 1)
            << "タックシール名の入力文字が長すぎます。\r\n40文字以内（半角換算）で入力してください"
               "。";
        QTest::newRow("a name of blanks")
            << texts("　 ", "0", "30", "0", 1, 1) << "タックシール名は必須です。";
        QTest::newRow("a new layout's height")
            << texts("x", "0", "0", "0", 1, 1, "0", "0")
            << "ラベルの高さが正しくありません。\r\n30～999.9以内で入力してください。";
        QTest::newRow("a gap that is no number")
            << texts("x", "0", "30", "1,5", 1, 1)
            << "ラベルとラベルの間隔が正しくありません。\r\n0～999.9以内で入力してください。";
    }
    void theLayoutCheck() {
        QFETCH(TackTexts, t);
        const auto failed = checkTack(t);
        QTEST(failed ? failed->text : QString(), "message");
    }

    void lengthsAndFacesAsTheEditorShowsThem() {
        // One decimal is kept. A leading zero goes (.5), a typed point stays even with nothing
        // after it (12.), and a text without a point gets none (7).
        QCOMPARE(formatLengthText("12.34"), QString("12.3"));
        QCOMPARE(formatLengthText("0.5"), QString(".5"));
        QCOMPARE(formatLengthText("12.0"), QString("12."));
        QCOMPARE(formatLengthText("7"), QString("7"));
        // 12 labels divide into 3 columns and stay; 8 do not and become 3. 27 in one column
        // becomes 9 although 27 divides by 1, so divisibility is not the only condition.
        QCOMPARE(facesForColumns(8, 3), 3);
        QCOMPARE(facesForColumns(27, 1), 9);
        QCOMPARE(facesForColumns(12, 3), 12);
    }

    void thePreviewSnapsToScreenPixels() {
        const QList<PreviewCell> cells = previewCells(kSheet24);
        QCOMPARE(cells.size(), 24);
        // A millimetre is 56.7 twips and the preview draws at a quarter of that. 10 mm give
        // 141.75, snapped to 135, the nearest multiple of a 15-twip pixel, and 8 are added: 143.
        QCOMPARE(cells[0].top, 143);
        QCOMPARE(cells[0].left, 83);
        QCOMPARE(cells[0].height, 480);
        QCOMPARE(cells[0].width, 930);
        // Later cells add up lengths that are already snapped: 83 + 930 + 30 for the gap = 1043,
        // and the last cell stands at 83 + 2 × 960 = 2003. Snapping the summed millimetres instead
        // would put that one at 2018.
        QCOMPARE(cells[1].left, 1043);
        QCOMPARE(cells[3].top, 623);
        QCOMPARE(cells[3].left, 83);
        QCOMPARE(cells[23].top, 3503);
        QCOMPARE(cells[23].left, 2003);
        TackLayout edge = kSheet24;
        edge.tmrg = 0.2;  // 2.835 twips: 3, snapped to 0
        edge.lmrg = 0;
        const QList<PreviewCell> e = previewCells(edge);
        QCOMPARE(e[0].top, 0);
        // With a margin that snaps to 0 the cell starts at the edge and takes in the 8 twips
        // itself, 480 + 8, so the next row starts at 488.
        QCOMPARE(e[0].height, 488);
        QCOMPARE(e[0].left, 0);
        QCOMPARE(e[0].width, 938);
        QCOMPARE(e[3].top, 480 + 8);
        // Each number halfway down the snapped height, the widened cells' too.
        QCOMPARE(cells[0].numberTop, 143 + 120);
        QCOMPARE(e[0].numberTop, 0 + 120);
        // A sheet of one label.
        const QList<PreviewCell> one = previewCells({.name = "1面",
                                                     .men = 1,
                                                     .retu = 1,
                                                     .tmrg = 10,
                                                     .lmrg = 10,
                                                     .height = 277,
                                                     .width = 190});
        QCOMPARE(one.size(), 1);
        QCOMPARE(one[0].top, 143);
        QCOMPARE(one[0].width, snapToPixels(56.7 * 190 / 4));
        QVERIFY(previewCells(TackLayout{}).isEmpty());
    }

    void onlySlotsOneTo99AreRead() {
        for (int id : {-3, 0, 1, 99, 100})
            gcnDB->exec("INSERT INTO TblTack VALUES (?, ?, 2, 2, 0, 0, 0, 0, 30, 50)",
                        {id, QString::number(id)});
        const auto layouts = loadTackSlots(*gcnDB);
        QCOMPARE(layouts[1].name, QString("1"));
        QCOMPARE(layouts[99].name, QString("99"));
        QVERIFY(layouts[0].empty());
        QCOMPARE(layouts[1].men, 2);
    }

    void individualLabelsGoWhereTheSheetSays() {
        const QStringList twoLines{"東京都渋谷区", "神宮前1-1", "", ""};
        const QStringList oneLine{"東京都渋谷区", "", "", ""};
        const QList<IndividualLabel> labels{{"〒 150-0001", "山田 花子 様", twoLines},
                                            {"〒 150-0001", "山田 花子 様", oneLine}};
        // Cells count from 1, so 5 is the second column of the second row. 1.5 moves the print
        // down and -0.5 moves it left.
        const TackPages p = placeIndividualLabels(labels, kSheet24, 5, 1.5, -0.5, fixedPitchMm);
        QCOMPARE(p.pages.size(), 1);
        const QList<TackText>& t = p.pages[0];
        // X is 5 − 0.5 + 68.5 + 5 = 78. Y is 10 + 1.5 + 33.9 = 45.4 for the cell, plus 2.95 that
        // centres a block 28 high in the 33.9 mm label: 48.35.
        QCOMPARE(at(t[0].pos), QString("78.00,48.35"));
        QCOMPARE(t[0].points, 9.0);
        // The address lines stand 5 and 9 mm below the postcode and the name 23 mm below it. Empty
        // address lines produce no text, which is why index 3 is already the name.
        QCOMPARE(at(t[1].pos), QString("78.00,53.35"));
        QCOMPARE(at(t[2].pos), QString("78.00,57.35"));
        QCOMPARE(t[3].text, QString("山田 花子 様"));
        QCOMPARE(t[3].pos.y(), 71.35);
        QVERIFY(qAbs(t[3].pos.x() + fixedPitchMm("山田 花子 様", 12) / 2 - 106.0) < 1e-9);
        // The one-line address is lifted 2 mm: cell 6.
        QCOMPARE(at(t[4].pos), QString("146.50,50.35"));
        // Without a second address line the block is 24 mm high instead of 28. Centring it puts
        // the postcode 2 mm lower in its cell, 50.35 against 48.35, and the name 2 mm higher,
        // 69.35 against 71.35.
        QCOMPARE(at(t[5].pos), QString("146.50,55.35"));
        QCOMPARE(t[6].pos.y(), 69.35);

        // Start cell 23 and five labels: 23, 24, then 1, 2, 3 of a second sheet.
        const TackPages five = placeIndividualLabels(QList<IndividualLabel>(5, labels[0]), kSheet24,
                                                     23, 1.5, -0.5, fixedPitchMm);
        QCOMPARE(five.pages.size(), 2);
        QCOMPARE(at(five.pages[1][0].pos), QString("9.50,14.45"));  // X 4.5, Y 11.5, o 2.95
        // 24 labels from cell 1: one sheet, no empty page after it.
        QCOMPARE(placeIndividualLabels(QList<IndividualLabel>(24, labels[0]), kSheet24, 1, 0, 0,
                                       fixedPitchMm)
                     .pages.size(),
                 1);
        // A name too wide for the label takes no cell and is counted.
        const QList<IndividualLabel> wide{{"", QString(20, QChar(u'長')) + " 様", oneLine},
                                          labels[1]};
        const TackPages w = placeIndividualLabels(wide, kSheet24, 1, 0, 0, fixedPitchMm);
        QCOMPARE(w.leftOut, 1);
        QCOMPARE(w.pages[0][0].pos.x(), 5.0 + 5);
    }

    void addressesBreakOnceBeforeTheWidthIsPassed() {
        // 9 points: 1.5875 mm a half-width unit; a 56 mm line holds 35 units.
        const QString a(20, QChar(u'住'));
        // Each address has two lines of its own. 20 letters are 40 units, so 17 letters (34 units)
        // stay on the first line and 3 go to the second; the two blanks after the second address
        // take no part.
        const SetAddress set = wrapAddress(a, a + "  ", 56, 9, fixedPitchMm);
        QCOMPARE(set.lines, QStringList({QString(17, QChar(u'住')), QString(3, QChar(u'住')),
                                         QString(17, QChar(u'住')), QString(3, QChar(u'住'))}));
        QCOMPARE(set.points, 9.0);
        QCOMPARE(wrapAddress("", "　", 56, 9, fixedPitchMm).lines, QStringList(4, QString()));
        // A column two lines cannot hold at 9 points is set smaller, never cut.
        const SetAddress small = wrapAddress(QString(40, QChar(u'住')), "", 56, 9, fixedPitchMm);
        QCOMPARE(small.lines.join(QString()), QString(40, QChar(u'住')));
        // 20 letters a line are 40 units in 56 mm, 1.4 mm each. At 8 points they would need 56.4
        // mm; 7.75 is the next quarter-point step and fits.
        QCOMPARE(small.points, 7.75);
    }

    // Where an address column breaks into lines, the fixed-pitch Gothic at 12 points in the
    // card's 63.75 mm, which hold 15 full-width letters (4.23 mm each) or 30 half-width.
    void anAddressBreaksWhereAReaderBreaksIt_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("width");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("numberParted");
        // 14 letters come before the number, so only its １ would still fit in the 15; the break
        // moves back to where the number starts.
        QTest::newRow("a number after kanji kept whole")
            << "東京都世田谷区三軒茶屋二丁目１０２" << 63.75
            << QStringList{"東京都世田谷区三軒茶屋二丁目", "１０２"} << false;
        QTest::newRow("half-width figures kept whole")
            << "東京都世田谷区三軒茶屋二丁目1024番地" << 63.75
            << QStringList{"東京都世田谷区三軒茶屋二丁目", "1024番地"} << false;
        QTest::newRow("after a dash")
            << "東京都世田谷区三軒茶１２−１２３４" << 63.75
            << QStringList{"東京都世田谷区三軒茶１２−", "１２３４"} << false;
        // 40 mm hold 9 letters and the column has 10. ー between figures counts as a dash, so the
        // line ends after the second one.
        QTest::newRow("after the long mark typed as a dash")
            << "三軒茶屋１ー５ー１２" << 40.0 << QStringList{"三軒茶屋１ー５ー", "１２"} << false;
        QTest::newRow("after blanks, dropped")
            << "世田谷区三軒茶屋　 太子堂四丁目六番" << 63.75
            << QStringList{"世田谷区三軒茶屋", "太子堂四丁目六番"} << false;
        QTest::newRow("where kanji and kana meet")
            << "東京都港区六本木ヒルズレジデンス" << 63.75
            << QStringList{"東京都港区六本木", "ヒルズレジデンス"} << false;
        QTest::newRow("a word of kanji: where the line ends")
            << "北海道札幌市中央区北一条西二十丁目" << 63.75
            << QStringList{"北海道札幌市中央区北一条西二十", "丁目"} << false;
        QTest::newRow("nothing but a number: parted")
            << "１２３４５６" << 20.0 << QStringList{"１２３４", "５６"} << true;
        // 𠮷 (beyond Shift_JIS: one unit) is one character, never parted.
        QTest::newRow("a character of two code units")
            << QStringLiteral("ab𠮷") << 4.5 << QStringList{"ab", QStringLiteral("𠮷")} << false;
    }
    void anAddressBreaksWhereAReaderBreaksIt() {
        QFETCH(QString, column);
        QFETCH(double, width);
        const AddressBreak b = breakAddressColumn(column, width, 12, fixedPitchMm);
        QTEST(b.lines, "lines");
        QTEST(b.numberParted, "numberParted");
    }

    // The rule a postcard and a label set an address column by, in boxes that hold lines
    // of half a millimetre a point (12 points: 6 mm) up to their height.
    void anAddressIsSetWholeInItsBox_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<double>("points");
        const QString address = QStringLiteral("東京都世田谷区三軒茶屋１−５−１２");
        // 12 points: 4.23 mm a full-width letter, so the card's 63.75 mm hold 15 of them.
        QTest::newRow("it fits") << "東京都世田谷区" << 63.75 << 8.7
                                 << QStringList{"東京都世田谷区"} << 12.0;
        // 17 letters in 63.75 mm leave 3.75 mm each, 10.63 points, so 10.5. Wrapping at 12 points
        // is no way out: two lines need 12 mm and the box has 8.7.
        QTest::newRow("a box of one line: smaller as far as it must")
            << address << 63.75 << 8.7 << QStringList{address} << 10.5;
        QTest::newRow("a box of two lines: wrapped at its size")
            << address << 63.75 << 12.0 << QStringList{"東京都世田谷区三軒茶屋１−５−", "１２"}
            << 12.0;
        // Two lines hold it at 12 points only with its number parted: at 11.25, 16 letters
        // a line, the number is whole on the second.
        QTest::newRow("a number set smaller rather than parted")
            << QString(14, QChar(u'住')) + QString(16, QChar(u'１')) << 63.75 << 12.0
            << QStringList{QString(14, QChar(u'住')), QString(16, QChar(u'１'))} << 11.25;
        // At 7.5 points 15 letters take 39.7 of the 40 mm, and two lines are 7.5 mm high. At 7.75
        // a line holds only 14, which makes a third line and 11.6 mm in a box of 8.
        QTest::newRow("wrapped and smaller")
            << QString(30, QChar(u'住')) << 40.0 << 8.0
            << QStringList{QString(15, QChar(u'住')), QString(15, QChar(u'住'))} << 7.5;
        QTest::newRow("blanks at the end dropped")
            << "東京都　 " << 63.75 << 8.7 << QStringList{"東京都"} << 12.0;
        QTest::newRow("a blank column") << "　" << 63.75 << 8.7 << QStringList{} << 12.0;
        // 𠮷 (beyond Shift_JIS: one unit) is one character, never parted.
        QTest::newRow("a character of two code units")
            << QStringLiteral("ab𠮷") << 4.5 << 12.0 << QStringList{"ab", QStringLiteral("𠮷")}
            << 12.0;
    }
    void anAddressIsSetWholeInItsBox() {
        QFETCH(QString, column);
        QFETCH(double, width);
        QFETCH(double, height);
        // The caller decides what fits: setAddress hands over the lines and a size, and this box
        // answers whether lines × size / 2 stays within its height.
        const SetAddress set =
            setAddress(column, width, 12, fixedPitchMm, [&](const QStringList& lines, double p) {
                return lines.size() * p / 2 <= height;
            });
        QTEST(set.lines, "lines");
        QTEST(set.points, "points");
    }

    void jointLabelsFitByTheirBlock() {
        TackLayout l = kSheet24;
        l.height = 30;
        const JointTests t = labelTests(l, fixedPitchMm);
        // The block is 3.5 mm a name plus 19: three names make 29.5 and fit in 30, four make 33. A
        // second address line costs the room of one name.
        QVERIFY(!t.tooTall(3, "東京都", ""));
        QVERIFY(t.tooTall(4, "東京都", ""));
        QVERIFY(!t.tooTall(2, "東京都", "一丁目"));
        QVERIFY(t.tooTall(3, "東京都", "一丁目"));
        l.height = 70;
        QVERIFY(!labelTests(l, fixedPitchMm).tooTall(13, "東京都", ""));
        // 10 points: 1.7639 mm a unit, so 36 units fit in 66 − 2 mm and 37 do not.
        QVERIFY(!t.tooWide(QString(36, QChar('a'))));
        QVERIFY(t.tooWide(QString(37, QChar('a'))));
    }

    void jointLabelsThenTheSinglesShareTheCells() {
        addDm({.id = 1, .renmei = 1, .zip = "1234567", .address1 = "東京都"});
        // Customer 2 is outside the result, yet the family's label below still carries 山田 一郎, with
        // the くん given for him in place of 様.
        addDm({.id = 2, .renmei = 1, .inResult = false});
        addFamilyMember(1, 1, 1, "山田", "花子");
        addFamilyMember(1, 2, 2, "山田", "一郎", "くん");
        addDm({.id = 3, .name = "佐藤 次郎", .renmei = 2});
        const JointRun run = classifyJoint(*gcnDB, 1, 0, labelTests(kSheet24, fixedPitchMm));
        const TackPages p = placeJointLabels(*gcnDB, 1, run, 101, kSheet24, 24, 0, 0, fixedPitchMm);
        QCOMPARE(p.pages.size(), 2);
        // The group in the last cell: block 2 × 3.5 + 19 high, centred in 33.9 mm.
        const QList<TackText>& g = p.pages[0];
        const double o = 33.9 / 2 - (2 * 3.5 + 19) / 2;
        QCOMPARE(g[0].text, QString("〒 123-4567"));
        QCOMPARE(at(g[0].pos), at(QPointF(2 * 68.5 + 5 + 5, 7 * 33.9 + 10 + o)));
        QCOMPARE(g[2].text, QString("山田  花子 様"));
        QCOMPARE(g[3].text, QString("山田  一郎 くん"));
        QCOMPARE(g[2].pos.x(), g[3].pos.x());
        QCOMPARE(g[3].pos.y() - g[2].pos.y(), 3.5);
        // The single customer starts the next sheet.
        QCOMPARE(p.pages[1].last().text, QString("佐藤 次郎 様"));
        QCOMPARE(p.pages[1][0].pos.x(), 5.0 + 5);
    }
};

// Makes no application object, which is enough while the tests only compute and use the database.
// A test that shows a widget or needs an event loop would need another main macro.
QTEST_APPLESS_MAIN(LabelsTest)
#include "tst_labels.moc"
