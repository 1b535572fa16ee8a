// The arrival-time keypad's boxes as plain values: the keys and the time they give.
#include "reception/arrivaltime.h"

#include <QTest>

// Checks the arrival-time keypad as plain functions over TimeBoxes, whose AM/PM, hour and minute
// boxes hold text, so that half-typed entries can be compared too. A data row gives a start time,
// a string of keys and the boxes expected after them. timeBoxesFor opens the boxes, press plays
// the keys on them and enteredTime reads them back, answering no value when they give no valid
// time. The last test covers the board's own time text, written and read.
Q_DECLARE_METATYPE(TimeBoxes)

namespace {
// A person's keys: digits, '<' for ←, 'c' for AC, 'A' and 'P'.
TimeBoxes press(TimeBoxes b, const QString& keys, bool amPm) {
    // The keys work one after another on the local copy, so each meets the boxes the one before
    // left. 'A' and 'P' write the AM/PM box and leave the digits; in the 24-hour form they set it
    // to an empty text.
    for (const QChar k : keys) {
        if (k == u'<')
            pressTimeBack(b);
        else if (k == u'c')
            b = {};
        else if (k == u'A' || k == u'P')
            b.ampm = amPm ? (k == u'A' ? "AM" : "PM") : QString();
        else
            pressTimeDigit(b, k);
    }
    return b;
}
}  // namespace

class ArrivalTimeTest : public QObject {
    Q_OBJECT
private slots:
    void openingShowsTheTime_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("amPm");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0:15, 12-hour") << QTime(0, 15) << true << "AM 12:15";
        QTest::newRow("12:15, 12-hour") << QTime(12, 15) << true << "PM 12:15";
        QTest::newRow("14:30, 12-hour") << QTime(14, 30) << true << "PM 02:30";
        // The AM/PM box is empty in the 24-hour form, so the expected text starts with the blank
        // that joins the boxes.
        QTest::newRow("9:05, 24-hour") << QTime(9, 5) << false << " 09:05";
    }
    void openingShowsTheTime() {
        QFETCH(QTime, time);
        QFETCH(bool, amPm);
        QFETCH(QString, shown);
        const TimeBoxes b = timeBoxesFor(time, amPm);
        QCOMPARE(b.ampm + " " + b.hour + ":" + b.minute, shown);
        QCOMPARE(enteredTime(b, amPm), std::optional<QTime>(time));  // confirmed unchanged
    }

    void keysAndTheTimeTheyGive_data() {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<bool>("amPm");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QTime>("time");  // invalid: 決定 refuses
        QTest::newRow("PM 12:00") << QTime(9, 0) << true << "cP1200"
                                  << "PM|12|00" << QTime(12, 0);
        QTest::newRow("AM 12:00") << QTime(9, 0) << true << "cA1200"
                                  << "AM|12|00" << QTime(0, 0);
        // The 12-hour form takes neither 00 nor 13 as an hour, though both would be valid hours in
        // the 24-hour form.
        QTest::newRow("hour 00, 12-hour") << QTime(9, 0) << true << "cA0000"
                                          << "AM|00|00" << QTime();
        QTest::newRow("hour 13, 12-hour") << QTime(9, 0) << true << "cP1300"
                                          << "PM|13|00" << QTime();
        // AC empties the AM/PM box as well, and 10:00 without it could be morning or evening.
        QTest::newRow("no AM/PM after AC") << QTime(9, 0) << true << "c1000"
                                           << "|10|00" << QTime();
        QTest::newRow("23:59") << QTime(9, 0) << false << "c2359"
                               << "|23|59" << QTime(23, 59);
        QTest::newRow("24:00") << QTime(9, 0) << false << "c2400"
                               << "|24|00" << QTime();
        QTest::newRow("10:60") << QTime(9, 0) << false << "c1060"
                               << "|10|60" << QTime();
        // ← takes the 0 off 30, and the 3 left is read as a number: 12:03, not 12:30.
        QTest::newRow("a one-digit minute left by ←") << QTime(12, 30) << false << "<"
                                                      << "|12|3" << QTime(12, 3);
        // The hour box takes two digits whatever they are: 9 and 3 make 93 and the 0 goes to the
        // minute.
        QTest::newRow("the hour box fills first") << QTime(9, 0) << false << "c930"
                                                  << "|93|0" << QTime();
        // Without AC first, four digits push out the four already there.
        QTest::newRow("full boxes shift") << QTime(10, 30) << false << "1400"
                                          << "|14|00" << QTime(14, 0);
        QTest::newRow("← shortens the hour once the minute is empty")
            << QTime(10, 30) << false << "<<<"
            << "|1|" << QTime();
        QTest::newRow("← with both empty") << QTime(10, 30) << false << "c<"
                                           << "||" << QTime();
        QTest::newRow("AM and PM do nothing in the 24-hour form") << QTime(10, 30) << false << "P"
                                                                  << "|10|30" << QTime(10, 30);
    }
    void keysAndTheTimeTheyGive() {
        QFETCH(QTime, from);
        QFETCH(bool, amPm);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QTime, time);
        const TimeBoxes b = press(timeBoxesFor(from, amPm), keys, amPm);
        QCOMPARE(b.ampm + "|" + b.hour + "|" + b.minute, shown);
        // An invalid QTime in the data stands for a refusal and must become an empty optional; an
        // optional holding an invalid QTime would not equal it.
        QCOMPARE(enteredTime(b, amPm),
                 time.isValid() ? std::optional<QTime>(time) : std::optional<QTime>());
    }

    void boardTimeTexts() {
        QCOMPARE(boardTimeText(QTime(9, 5)), "9:05");
        QCOMPARE(boardTimeText(QTime(0, 15)), "0:15");
        QCOMPARE(readBoardTime("14:30"), QTime(14, 30));
        QCOMPARE(readBoardTime("9:05"), QTime(9, 5));
        // What cannot be read answers an invalid QTime. The hour may have one digit, as in 9:05,
        // but the minute needs two.
        QVERIFY(!readBoardTime("").isValid());
        QVERIFY(!readBoardTime("9:5").isValid());
        QVERIFY(!readBoardTime("25:00").isValid());
    }
};

QTEST_APPLESS_MAIN(ArrivalTimeTest)
#include "tst_arrivaltime.moc"
