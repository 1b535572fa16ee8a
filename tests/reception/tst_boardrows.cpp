// The board's rows as plain functions: what a visit's rows show, which visit stands on
// which grid row, and the headers' orders over a snapshot of the work table.
#include "data/recordset.h"
#include "reception/boardrows.h"

#include <QTest>

namespace {
// Fills the first items as 分類1 カット1, カット2 and so on, so a text's number is its index plus one.
// visit(6) ends with カット6 at items[5], the first item of a continuation row. The later items keep
// their defaults.
BoardVisit visit(int items) {
    BoardVisit v;
    v.id = 7;
    for (int k = 0; k < items; ++k) v.items[k] = QStringLiteral("分類1 カット%1").arg(k + 1);
    return v;
}

// A snapshot with the columns the orders name; rows {id, date, user, name, rireki,
// kingaku, G1Name, karute}.
Recordset snapshot() {
    // Rows are matched to these names by position, so a column added or moved here needs the same
    // change in the row lambda below. WUketuke_ID has to stay first: headerOrders reads column 0
    // to tell the rows apart.
    const QStringList cols{"WUketuke_ID",       "WUketuke_Date",   "WUketuke_User",
                           "WUketuke_UserName", "WUketuke_Rireki", "Wuketuke_Syousai",
                           "WUketuke_Kingaku",  "WUketuke_G1Name", "WUketuke_G1Tantou",
                           "WUketuke_Karute"};
    // Built in UTC, so the times do not shift with the time zone of the machine running the test.
    auto at = [](int h, int m) { return QDateTime(QDate(2026, 12, 15), QTime(h, m), Qt::UTC); };
    auto row = [](int id, QDateTime d, int user, QVariant name, bool rireki, QVariant kingaku,
                  QVariant item, bool karute) {
        // The detail flag is not a parameter: it is derived as user != 0, which marks rows 2, 3
        // and 4 but not row 1. The staff column stays Null throughout.
        return Recordset::Row{id,        d,       user, name,       rireki,
                              user != 0, kingaku, item, QVariant(), karute};
    };
    // The values are picked for ties and gaps: rows 2 and 4 share 10:00, row 1 has no name, no
    // item and an amount of 0, and row 4 has a Null amount where row 1 has zero.
    return Recordset(cols,
                     {row(1, at(9, 5), 0, QVariant(), false, 0, QVariant(), false),
                      row(2, at(10, 0), 12, "佐藤", true, 5500, "分類1 カット", true),
                      row(3, at(9, 30), 3, "阿部", false, 12000, "値 引  ", false),
                      row(4, at(10, 0), 40, "井上", true, QVariant(), "分類2 ｼｬﾝﾌﾟｰ", false)});
}
}  // namespace

class BoardRowsTest : public QObject {
    Q_OBJECT
private slots:
    void amountText_data() {
        QTest::addColumn<QVariant>("kingaku");
        QTest::addColumn<QString>("text");
        // No amount and an amount of zero both give an empty text. Other amounts start with a
        // space before the yen sign, and a minus stands between the sign and the digits.
        QTest::newRow("none") << QVariant() << "";
        QTest::newRow("zero") << QVariant(0) << "";
        QTest::newRow("an amount") << QVariant(12345) << " ¥12,345";
        QTest::newRow("negative") << QVariant(-1200) << " ¥-1,200";
    }
    void amountText() {
        QFETCH(QVariant, kingaku);
        QFETCH(QString, text);
        QCOMPARE(boardAmountText(kingaku), text);
    }

    void firstRowOfAWalkInAndOfACustomer() {
        // The user number is left at its default, which is what makes this visit a walk-in: it
        // shows as "0", with the name in bold.
        BoardVisit walkIn;
        walkIn.id = 31;
        walkIn.date = QDateTime(QDate(2026, 12, 15), QTime(9, 5), Qt::UTC);
        walkIn.name = QStringLiteral("＊未設定＊");
        const BoardRowTexts w = firstRowTexts(walkIn);
        QCOMPARE(w.id, QStringLiteral("31"));
        QCOMPARE(w.raiten, QStringLiteral("9:05"));
        QCOMPARE(w.no, QStringLiteral("0"));
        QVERIFY(w.customerBold);
        QCOMPARE(w.syousai, QString());
        QCOMPARE(w.rireki, QString());
        QCOMPARE(w.rezi, QString());
        QVERIFY(!w.reziClickable);
        QCOMPARE(w.karute, QStringLiteral("未"));
        QVERIFY(w.karuteBold);
        // The empty braces value-initialise the array, so the five markers are expected to have
        // the enumerator whose value is zero.
        QCOMPARE(w.markers, (std::array<Marker, 5>{}));

        // Starts from the walk-in, so id 31 carries over and just the fields set below differ.
        BoardVisit c = walkIn;
        c.date = QDateTime(QDate(2026, 12, 15), QTime(14, 30), Qt::UTC);
        c.user = 120;
        c.name = QStringLiteral("佐藤花子");
        c.rireki = true;
        c.karute = true;
        c.kingaku = 8800;
        c.rezi = QStringLiteral("田中");
        // Four items are given and the fifth stays empty. The expected markers follow them in
        // turn: an ordinary item is White, an empty one Hidden, the 値 引 item Pink, then White
        // again and Hidden for the missing fifth.
        c.items = {"分類1 カット", "", "値 引  ", "分類2 ｼｬﾝﾌﾟｰ"};
        c.staff = {"田中", "", "", "2個"};
        const BoardRowTexts t = firstRowTexts(c);
        QCOMPARE(t.raiten, QStringLiteral("14:30"));
        QCOMPARE(t.no, QStringLiteral("120"));
        QVERIFY(!t.customerBold);
        // Nothing named syousai is set on the visit, so this text has to come from the other
        // fields changed since the walk-in.
        QCOMPARE(t.syousai, QStringLiteral("表示"));
        QCOMPARE(t.rireki, QStringLiteral("表示"));
        // rezi shows the amount, while the visit's own rezi field, the staff name, comes out as
        // reziTan. With an amount present the cell is also clickable, which it was not for the
        // walk-in.
        QCOMPARE(t.rezi, QStringLiteral(" ¥8,800"));
        QCOMPARE(t.reziTan, QStringLiteral("田中"));
        QVERIFY(t.reziClickable);
        QCOMPARE(t.karute, QStringLiteral("済"));
        QVERIFY(!t.karuteBold);
        QCOMPARE(t.koumoku[3], QStringLiteral("分類2 ｼｬﾝﾌﾟｰ"));
        QCOMPARE(t.tantou[3], QStringLiteral("2個"));
        QCOMPARE(t.markers, (std::array<Marker, 5>{Marker::White, Marker::Hidden, Marker::Pink,
                                                   Marker::White, Marker::Hidden}));
    }

    void continuationRowShowsItemsSixToTen() {
        BoardVisit v = visit(6);
        v.items[6] = QStringLiteral("値 引  ");
        v.staff[5] = QStringLiteral("鈴木");
        // Five items fill the first row, so the sixth is what brings a second row: visit(6) has
        // one and visit(5) has none.
        QVERIFY(hasContinuation(v));
        QVERIFY(!hasContinuation(visit(5)));
        const BoardRowTexts t = continuationRowTexts(v);
        QCOMPARE(t.kind, RowKind::Continuation);
        // The continuation repeats the visit's id, though the time, customer number and carte
        // cells stay blank.
        QCOMPARE(t.id, QStringLiteral("7"));
        QCOMPARE(t.raiten, QString());
        QCOMPARE(t.no, QString());
        QCOMPARE(t.karute, QString());
        // Index 0 of this row is the visit's index 5, for items and staff alike. Items 6 and 7
        // therefore give the White and Pink markers, and the empty items 8 to 10 give Hidden.
        QCOMPARE(t.koumoku[0], QStringLiteral("分類1 カット6"));
        QCOMPARE(t.tantou[0], QStringLiteral("鈴木"));
        QCOMPARE(t.markers, (std::array<Marker, 5>{Marker::White, Marker::Pink, Marker::Hidden,
                                                   Marker::Hidden, Marker::Hidden}));
    }

    // The continuations read from the snapshot's sixth item are those of its visits read
    // whole: a Null, an empty and a blank sixth item, and items after a missing sixth.
    void continuationsOfASnapshotAreThoseOfItsVisits() {
        QStringList cols{"WUketuke_ID",       "WUketuke_Date",    "WUketuke_User",
                         "WUketuke_UserName", "WUketuke_Kingaku", "WUketuke_Rezi",
                         "WUketuke_Rireki",   "WUketuke_Karute"};
        for (int k = 1; k <= 10; ++k)
            cols << QStringLiteral("WUketuke_G%1Name").arg(k)
                 << QStringLiteral("WUketuke_G%1Tantou").arg(k);
        auto row = [&](int id, const QVariant& sixth, const QVariant& seventh) {
            // Sized to the columns, so cells not set below stay Null. The cells are found by name,
            // which leaves the order of cols free.
            Recordset::Row r(cols.size());
            r[0] = id;
            r[cols.indexOf("WUketuke_G1Name")] = "分類1 カット";
            r[cols.indexOf("WUketuke_G6Name")] = sixth;
            r[cols.indexOf("WUketuke_G7Name")] = seventh;
            return r;
        };
        // Row 4 has a seventh item but no sixth and still gets no continuation, so the sixth alone
        // decides. The number 0 in row 6 does count as an item, unlike Null or an empty text.
        const Recordset rs(cols, {row(1, QVariant(), QVariant()), row(2, "", QVariant()),
                                  row(3, "値 引  ", QVariant()), row(4, QVariant(), "分類1 カット"),
                                  row(5, " ", QVariant()), row(6, 0, QVariant())});
        QVector<bool> whole;
        for (int r = 0; r < rs.recordCount(); ++r) whole << hasContinuation(boardVisit(rs, r));
        QCOMPARE(boardContinuations(rs), whole);
        // The literal list is needed beside the comparison above, which would also pass if both
        // ways were wrong in the same manner.
        QCOMPARE(whole, (QVector<bool>{false, false, true, false, true, true}));
        QVERIFY(boardContinuations(Recordset(cols, {})).isEmpty());
    }

    // Each grid row as "visit number" (1-based) with "+" for a continuation row, "." empty.
    void layout_data() {
        QTest::addColumn<QString>("visits");  // per visit: "1" one row, "2" with continuation
        // The 1-based visit at the top of the grid; 0 goes with an empty list. The last column
        // counts the continuation rows that were laid out.
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("tobashi");
        QTest::newRow("no visit") << "" << 0 << "" << 0;
        QTest::newRow("three visits") << "111" << 1 << "1 2 3" << 0;
        QTest::newRow("a continuation") << "121" << 1 << "1 2 2+ 3" << 1;
        // Seven pairs take 14 rows, so visit 8 gets row 15 and visits 9 and 10 have no row.
        QTest::newRow("seven pairs and the next on row 15")
            << "2222222111" << 1 << "1 1+ 2 2+ 3 3+ 4 4+ 5 5+ 6 6+ 7 7+ 8" << 7;
        QTest::newRow("a long visit on row 15 shows its first row only")
            << "11111111111111211" << 1 << "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15" << 0;
        // From visit 2, visits 2 to 14 take 13 rows, which leaves rows 14 and 15 for both rows of
        // visit 15.
        QTest::newRow("scrolled by one visit it shows both rows")
            << "11111111111111211" << 2 << "2 3 4 5 6 7 8 9 10 11 12 13 14 15 15+" << 1;
        QTest::newRow("scrolled to the last visit") << "1112" << 4 << "4 4+" << 1;
    }
    void layout() {
        QFETCH(QString, visits);
        QFETCH(int, value);
        QFETCH(QString, rows);
        QFETCH(int, tobashi);
        QVector<bool> continues;
        for (QChar c : visits) continues << (c == u'2');
        const BoardLayout l = boardLayout(continues, value);
        QStringList got;
        for (const GridSlot& s : l.rows) {
            // An empty slot is told by its kind, and its visit index is not read. For the others
            // the index is 0-based, hence the + 1.
            if (s.kind == RowKind::Empty)
                got << ".";
            else
                got << QString::number(s.visit + 1) + (s.kind == RowKind::Continuation ? "+" : "");
        }
        // The table leaves out the empty rows at the end.
        QStringList want = rows.split(' ', Qt::SkipEmptyParts);
        while (want.size() < 15) want << ".";
        // Because the expected side is padded to 15, this also checks that the layout returns
        // exactly 15 slots.
        QCOMPARE(got.join(' '), want.join(' '));
        QCOMPARE(l.continuations, tobashi);
    }

    void headerClicksAlternateTheirOrders() {
        const BoardHeader& name = kBoardHeaders[2];
        // Pins the index used above: if the header table is reordered, the test stops here instead
        // of comparing another header's orders.
        QCOMPARE(QString::fromLatin1(name.name), QStringLiteral("cmdName"));
        // The order in force is passed in as text, and the next one is chosen by comparing against
        // it. From the arrival order the name header gives its first order, from that its second,
        // and from the second its first again.
        const QString first = nextOrder(name, arrivalOrder());
        QCOMPARE(first,
                 QStringLiteral("WUketuke_UserName ASC,WUketuke_Date DESC,WUketuke_ID DESC"));
        const QString second = nextOrder(name, first);
        QCOMPARE(second,
                 QStringLiteral("WUketuke_UserName DESC,WUketuke_Date DESC,WUketuke_ID DESC"));
        QCOMPARE(nextOrder(name, second), first);
        // Another header in between: the name header starts again with its first order.
        const QString arrival = nextOrder(kBoardHeaders[0], second);
        QCOMPARE(arrival, QStringLiteral("WUketuke_Date DESC,WUketuke_ID DESC"));
        QCOMPARE(nextOrder(kBoardHeaders[0], arrival),
                 QStringLiteral("WUketuke_Date ASC,WUketuke_ID DESC"));
        QCOMPARE(nextOrder(name, arrival), first);
    }

    // The visits' ids in each header's first order, over the snapshot in memory.
    void headerOrders_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("ids");
        // Rows 2 and 4 tie at 10:00, so the higher id 4 leads; 9:30 and 9:05 follow.
        QTest::newRow("arrival, latest first, equal times by the higher id") << "cmdRaiten"
                                                                             << "4 2 3 1";
        // Compared as numbers, 0, 3, 12, 40. As texts, 12 would come before 3.
        QTest::newRow("member number") << "cmdNo"
                                       << "1 3 2 4";
        // After the missing name the order is that of the character codes, not of the readings: 井
        // (U+4E95), 佐 (U+4F50), 阿 (U+963F).
        QTest::newRow("name, no name first") << "cmdName"
                                             << "1 4 2 3";
        QTest::newRow("history marked first") << "cmdRireki"
                                              << "4 2 3 1";
        QTest::newRow("detail marked first") << "cmdSyousai"
                                             << "4 2 3 1";
        // 12000, 5500, 0 and then Null: a missing amount sorts below zero.
        QTest::newRow("highest amount first") << "cmdRezi"
                                              << "3 2 1 4";
        QTest::newRow("item 1 descending") << "cmdKoumoku1"
                                           << "4 2 3 1";
        QTest::newRow("no carte first") << "cmdKarute"
                                        << "4 3 1 2";
    }
    void headerOrders() {
        QFETCH(QString, header);
        QFETCH(QString, ids);
        // Sorting reorders the recordset itself, so each data row starts from a fresh snapshot.
        Recordset rs = snapshot();
        // A header name that matches nothing leaves the ids at 1 2 3 4, which no data row expects,
        // so a misspelt name fails.
        for (const BoardHeader& h : kBoardHeaders)
            if (header == QLatin1String(h.name)) rs.sort(QString::fromLatin1(h.first));
        QStringList got;
        for (int r = 0; r < rs.recordCount(); ++r) got << rs.value(r, 0).toString();
        QCOMPARE(got.join(' '), ids);
    }
};

// Runs without an application object, which is enough while the tests use plain functions and
// values. A test that creates widgets would need QTEST_MAIN.
QTEST_APPLESS_MAIN(BoardRowsTest)
#include "tst_boardrows.moc"
