// A settled visit's board row as data: the item cells of a bill, and the board's rows
// as the visit takes or gives up its continuation row.
#include "entry/boardrewrite.h"

#include <QTest>

namespace {

typMeisai line(qint16 did, const QString& tyu, const QString& sei, qint16 kosuu = 1) {
    typMeisai l;
    l.DID = did;
    l.TyuName = tyu;
    l.Name = tyu;
    l.TantouSei = sei;
    l.Kosuu = kosuu;
    return l;
}

// "name/staff" per cell, "-" for Null, "*" after a discount's; cells after the last
// filled one left off.
QString describe(const BoardCells& cells) {
    QStringList out;
    for (const BoardCell& c : cells)
        out << (c.name.isNull() ? "-" : c.name.toString()) + '/' +
                   (c.tantou.isNull() ? "-" : c.tantou.toString()) + (c.discount ? "*" : "");
    while (!out.isEmpty() && out.last() == "-/-") out.removeLast();
    return out.join(',');
}

// A board from a plan: "A+" a visit with its continuation row, "B" one without, "."
// an empty row; the visits' sale IDs are 11, 12, ... in order.
BoardRows board(const QString& plan, int first) {
    BoardRows b;
    b.first = first;
    int r = 1;
    int sale = 10;
    for (const QString& v : plan.split(' ', Qt::SkipEmptyParts)) {
        if (v == ".") {
            b.rows[r++] = BoardGridRow{};
            continue;
        }
        ++sale;
        BoardGridRow& f = b.rows[r++];
        f.id = QString::number(sale);
        f.raiten = "10:00";
        f.no = "0";
        f.name = v.left(1);
        f.karute = "未";
        f.deleteEnabled = true;
        f.handRaiten = f.handNo = f.handName = f.handReziClick = f.handKarute = true;
        f.koumoku[0] = "分類1 " + v.left(1);
        f.marker[0] = true;
        if (v.endsWith('+')) {
            ++b.tobashi;
            BoardGridRow& c = b.rows[r++];
            c.id = f.id;
            c.line = false;
            c.handReziClick = true;
            c.koumoku[0] = "cont " + v.left(1);
            c.marker[0] = true;
        }
    }
    while (r <= 15) b.rows[r++] = BoardGridRow{};
    return b;
}

// Each row from the visit's first: "A" a first row, "a" a continuation row (with its
// first cell's text after ":" when it is not the stored one), "." empty.
QString describe(const BoardRows& b) {
    QStringList out;
    for (int r = b.first; r <= 15; ++r) {
        const BoardGridRow& row = b.rows[r];
        if (row.id.isEmpty()) {
            out << ".";
        } else if (!row.raiten.isEmpty()) {
            out << row.name;
        } else {
            const QString letter = QString(QChar(u'a' + (row.id.toInt() - 11)));
            const QString cell = row.koumoku[0];
            out << (cell == "cont " + letter.toUpper() ? letter : letter + ':' + cell);
        }
    }
    return out.join(' ');
}

}  // namespace

class TestBoardRewrite : public QObject {
    Q_OBJECT

private slots:
    void cells_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("class1");
        QTest::addColumn<bool>("class2");
        QTest::addColumn<QString>("cells");
        const QString l = "分類1 カット/佐藤";
        QTest::newRow("ten lines and both whole-bill discounts")
            << 10 << true << true << QStringList(10, l).join(',');
        QTest::newRow("nine and both: the first takes the last cell")
            << 9 << true << true << QStringList(9, l).join(',') + ",値 引  分類１割引/佐藤*";
        QTest::newRow("three and the class-2 discount without main staff")
            << 3 << false << true << QStringList(3, l).join(',') + ",値 引  分類２割引/-*";
        QTest::newRow("two and both")
            << 2 << true << true << l + ',' + l + ",値 引  分類１割引/佐藤*,値 引  分類２割引/-*";
    }
    void cells() {
        QFETCH(int, lines);
        QFETCH(bool, class1);
        QFETCH(bool, class2);
        QFETCH(QString, cells);
        BillSlots bill;
        emptyAll(bill, 0);
        for (int s = 0; s < lines; ++s) bill[s] = line(1, "カット", "佐藤");
        if (class1) bill[10] = line(4, "分類１割引", "佐藤");
        // Blank after trimming, full-width blanks too: Null.
        if (class2) bill[11] = line(5, "分類２割引", " \u3000");
        QCOMPARE(describe(boardCells(bill)), cells);
        QCOMPARE(filledSlots(bill), lines + int(class1) + int(class2));
    }

    void cellTexts() {
        BillSlots bill;
        emptyAll(bill, 0);
        bill[0] = line(2, "ヘアケア", "佐藤", 2);
        bill[1] = line(3, "会員割引", "鈴木");
        bill[2] = line(1, "カット", "");
        QCOMPARE(describe(boardCells(bill)),
                 QString("分類2 ヘアケア/2個,値 引  会員割引/鈴木*,分類1 カット/-"));
    }

    void rows_data() {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("tobashi");  // the change
        QTest::addColumn<QString>("saisyuGyou");
        const QString cell6 = ":分類1 L6";
        QTest::newRow("five: no continuation row")
            << "A B C" << 1 << 5 << "A B C . . . . . . . . . . . ." << 0 << "";
        QTest::newRow("six: the rows below move down")
            << "A B C+ D" << 2 << 6 << "B b" + cell6 + " C c D . . . . . . . . ." << 1 << "";
        QTest::newRow("six again: the continuation row is repainted")
            << "A+ B" << 1 << 7 << "A a" + cell6 + " B . . . . . . . . . . . ." << 0 << "";
        QTest::newRow("five again: the rows below move up")
            << "A B+ C D" << 2 << 5 << "B C D . . . . . . . . . . ." << -1 << "1";
        QTest::newRow("six on row 14: row 15 is taken")
            << ". . . . . . . . . . . . . A B" << 14 << 6 << "A a" + cell6 << 1 << "";
        QTest::newRow("five on row 14: row 15 stays for the board")
            << ". . . . . . . . . . . . . A+" << 14 << 5 << "A a" << -1 << "1";
        QTest::newRow("six on row 15: nothing below")
            << ". . . . . . . . . . . . . . A" << 15 << 6 << "A" << 0 << "";
        // The empty row under the last visit is no continuation row of it.
        QTest::newRow("five, the last visit")
            << "A B" << 2 << 5 << "B . . . . . . . . . . . . ." << 0 << "";
        QTest::newRow("six, the last visit")
            << "A B" << 2 << 6 << "B b" + cell6 + " . . . . . . . . . . . ." << 1 << "";
    }
    void rows() {
        QFETCH(QString, plan);
        QFETCH(int, first);
        QFETCH(int, filled);
        QFETCH(QString, after);
        QFETCH(int, tobashi);
        QFETCH(QString, saisyuGyou);
        BoardRows b = board(plan, first);
        const int tobashiBefore = b.tobashi;
        VisitRewrite v{.sale = b.rows[first].id.toInt(),
                       .filled = filled,
                       .reziSei = "鈴木",
                       .kingaku = 12600};
        for (int k = 0; k < filled && k < 10; ++k) {
            v.cells[k].name = QString("分類1 L%1").arg(k + 1);
            v.cells[k].tantou = QString("佐藤");
        }
        rewriteBoardRows(b, v);
        QCOMPARE(describe(b), after);
        QCOMPARE(b.tobashi - tobashiBefore, tobashi);
        QCOMPARE(b.saisyuGyou, saisyuGyou);
        // Every row keeps to its kind: a first row has its 削除 and the line above it.
        for (int r = first; r <= 15; ++r) {
            const BoardGridRow& row = b.rows[r];
            const bool firstRow = !row.raiten.isEmpty();
            QCOMPARE(row.deleteEnabled, firstRow);
            if (!row.id.isEmpty()) QCOMPARE(row.line, firstRow);
        }
        const BoardGridRow& mine = b.rows[first];
        QCOMPARE(mine.koumoku[0], QString("分類1 L1"));
        QCOMPARE(mine.rezi, QString(" ¥12,600"));
        QCOMPARE(mine.reziTan, QString("鈴木"));
        QVERIFY(mine.handReziTobi);
    }

    void theVisitsCells() {
        // Six items and a discount: the first row its five, the continuation row the rest.
        BoardRows b = board("A B", 1);
        b.rows[1].yoyaku = true;
        b.rows[1].koumoku[3] = "old";
        b.rows[1].marker[3] = true;
        VisitRewrite v{.sale = 11, .filled = 6, .kingaku = 0};
        for (int k = 0; k < 5; ++k)
            v.cells[k] = {.name = QString("分類1 カット"), .tantou = QString("佐藤")};
        v.cells[5] = {.name = QString("値 引  分類１割引"), .tantou = QVariant(), .discount = true};
        rewriteBoardRows(b, v);
        const BoardGridRow& first = b.rows[1];
        const BoardGridRow& cont = b.rows[2];
        QVERIFY(!first.yoyaku);
        QCOMPARE(first.koumoku[3], QString("分類1 カット"));
        QVERIFY(first.marker[4] && !first.pink[4]);
        QCOMPARE(cont.id, QString("11"));
        QCOMPARE(cont.koumoku[0], QString("値 引  分類１割引"));
        QCOMPARE(cont.tantou[0], QString());
        QVERIFY(cont.marker[0] && cont.pink[0]);
        QVERIFY(!cont.marker[1] && cont.koumoku[1].isEmpty());
        QVERIFY(cont.handReziClick && !cont.handRaiten && !cont.handKarute && !cont.handReziTobi);
        QVERIFY(cont.karute.isEmpty() && cont.no.isEmpty());
        // No amount: the register cell is empty and answers no click.
        QVERIFY(first.rezi.isEmpty());
        QVERIFY(!first.handReziTobi);
        QCOMPARE(b.rows[3].name, QString("B"));
    }
};

QTEST_APPLESS_MAIN(TestBoardRewrite)
#include "tst_boardrewrite.moc"
