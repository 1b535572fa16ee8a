// The year-on-year figures over three months of two years, grouped by each key and by
// chains of keys; the age bands; the period checks and the month columns; the months read
// in helpers or here; cancelling while they are read and after;
// the texts in 万円 and the pages of a group's printout; the customers' values read once
// against the grouped statement, on the fixture, on values it alone groups rightly and on a
// generated salon.
#include "data/transaction.h"
#include "reports/ledger/yearonyear.h"
#include "reports/ledger/yoyfixture.h"
#include "support/rulesupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace {
// A group as "[name]" and its rows "name|前年,当年|..." for the months of the period.
QStringList shown(const YoyResult& r) {
    QStringList out;
    for (const YoyGroup& g : r.groups) {
        out << "[" + g.name + "]";
        for (const YoyRow& row : g.rows) {
            QString line = row.name;
            for (int m = 0; m < kMonthColumns; ++m)
                if (!r.months[m].isEmpty())
                    line += "|" + manText(row.mae[m]) + "," + manText(row.now[m]);
            out << line;
        }
    }
    return out;
}
const QString kTotal = kYoyTotal;

// The report as shown with the records it counted, read one way or the other.
QStringList readAs(Connection& db, bool grouped, const QString& chain, const QDate& from,
                   const QDate& to) {
    const bool before = setYoyGroupedReading(grouped);
    int records = -1;
    const YoyResult r = yearOnYear(db, chain, from, to, [&](int done, int total) {
        if (done == 0) records = total;
        return true;
    });
    setYoyGroupedReading(before);
    return QStringList{QString::number(records)} + shown(r);
}

// Every key alone, and chains that mix the customers' keys with the lines' in both orders.
const char* const kChains[] = {"大分類",
                               "中分類",
                               "メニュー",
                               "年代",
                               "地域",
                               "職業",
                               "性別",
                               "主担当",
                               "中分類 > 主担当",
                               "主担当 > 大分類 > 中分類",
                               "性別 > 地域 > メニュー",
                               "年代 > 中分類",
                               "職業 > 主担当 > 性別"};
}  // namespace

class TestYearOnYear : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;
    QTemporaryDir salonFolder;
    std::unique_ptr<Connection> salon;  // generated once, for the tests that compare readings

private slots:
    // Nothing here writes but the one test that adds a sale and takes it away again.
    void initTestCase() {
        folder = std::make_unique<DataFolder>();
        yoyFixture();
    }
    void cleanupTestCase() {
        salon.reset();
        folder.reset();
    }

    void byKey_data() {
        QTest::addColumn<QString>("chain");
        QTest::addColumn<QStringList>("rows");
        // Rounded per month and row: 123,450 yen is 12.3, 123,500 is 12.4, -500 is -0.1.
        QTest::newRow("大分類") << "大分類"
                                << QStringList{"[]", "分類１|6,4|0,12.3|6.5,12.4",
                                               "分類２|0,1|0.3,0|0,0",
                                               "来店動機・値引|0,0|-0.1,0|-0.1,0",
                                               kTotal + "|6,5|0.2,12.3|6.4,12.4"};
        // The greatest age is 85, not "9": every band up to 80代; 5 and 9 are 0代.
        QTest::newRow("年代") << "年代"
                              << QStringList{"[]",
                                             "0代|6,0|0.2,0|4.5,0",
                                             "10代|0,0|0,0|0,0",
                                             "20代|0,0|0,0|0,0",
                                             "30代|0,0|0,0|0,0",
                                             "40代|0,0|0,12.3|0,0",
                                             "50代|0,0|0,0|0,0",
                                             "60代|0,0|0,0|0,0",
                                             "70代|0,0|0,0|0,0",
                                             "80代|0,0|0,0|0,12.4",
                                             "指定なし|0,5|0,0|2,0",
                                             kTotal + "|6,5|0.2,12.3|6.5,12.4"};
        // Sex 0 is 指定なし.
        QTest::newRow("性別") << "性別"
                              << QStringList{"[]", "男性|0,5|0.2,0|2,0", "女性|6,0|0,0|4.5,12.4",
                                             "指定なし|0,0|0,12.3|0,0",
                                             kTotal + "|6,5|0.2,12.3|6.5,12.4"};
        // Staff 7 is gone: its customer's sales count nowhere.
        QTest::newRow("主担当") << "主担当"
                                << QStringList{"[]", "田中 一郎|0,5|0.2,0|2,0",
                                               "鈴木 花子|6,0|0,0|4.5,0", "指定なし|0,0|0,12.3|0,0",
                                               kTotal + "|6,5|0.2,12.3|6.5,0"};
        // Area 9 is gone; no area is 指定なし.
        QTest::newRow("地域") << "地域"
                              << QStringList{"[]", "北区|0,5|0,0|2,0", "南区|0,0|0,12.3|0,0",
                                             "指定なし|6,0|0,0|4.5,12.4",
                                             kTotal + "|6,5|0,12.3|6.5,12.4"};
        QTest::newRow("職業") << "職業"
                              << QStringList{"[]", "指定なし|6,5|0.2,12.3|6.5,12.4",
                                             kTotal + "|6,5|0.2,12.3|6.5,12.4"};
        // A middle class within its class, the empty class of items included.
        QTest::newRow("メニュー") << "メニュー"
                                  << QStringList{"[]",
                                                 "カット|0,4|0,12.3|2,0",
                                                 "前髪カット|0,0|0,0|0,12.4",
                                                 "カラー|6,0|0,0|4.5,0",
                                                 "シャンプー|0,1|0.3,0|0,0",
                                                 "会員割引|0,0|-0.1,0|-0.1,0",
                                                 kTotal + "|6,5|0.2,12.3|6.4,12.4"};
        // One group per class, listing that class's middle classes only.
        QTest::newRow("大分類 > 中分類") << "大分類 > 中分類"
                                         << QStringList{"[分類１]",
                                                        "カット|0,4|0,12.3|2,12.4",
                                                        "カラー|6,0|0,0|4.5,0",
                                                        kTotal + "|6,4|0,12.3|6.5,12.4",
                                                        "[分類２]",
                                                        "ヘアケア|0,1|0.3,0|0,0",
                                                        kTotal + "|0,1|0.3,0|0,0",
                                                        "[来店動機・値引]",
                                                        "値引|0,0|-0.1,0|-0.1,0",
                                                        kTotal + "|0,0|-0.1,0|-0.1,0"};
        // Groups by band named by the band alone, each listing every middle class.
        QTest::newRow("年代 > 中分類") << "年代 > 中分類"
                                       << QStringList{"[0代]",
                                                      "カット|0,0|0,0|0,0",
                                                      "カラー|6,0|0,0|4.5,0",
                                                      "ヘアケア|0,0|0.3,0|0,0",
                                                      "値引|0,0|-0.1,0|0,0",
                                                      kTotal + "|6,0|0.2,0|4.5,0",
                                                      "[40代]",
                                                      "カット|0,0|0,12.3|0,0",
                                                      "カラー|0,0|0,0|0,0",
                                                      "ヘアケア|0,0|0,0|0,0",
                                                      "値引|0,0|0,0|0,0",
                                                      kTotal + "|0,0|0,12.3|0,0",
                                                      "[80代]",
                                                      "カット|0,0|0,0|0,12.4",
                                                      "カラー|0,0|0,0|0,0",
                                                      "ヘアケア|0,0|0,0|0,0",
                                                      "値引|0,0|0,0|0,0",
                                                      kTotal + "|0,0|0,0|0,12.4",
                                                      "[年代指定なし]",
                                                      "カット|0,4|0,0|2,0",
                                                      "カラー|0,0|0,0|0,0",
                                                      "ヘアケア|0,1|0,0|0,0",
                                                      "値引|0,0|0,0|-0.1,0",
                                                      kTotal + "|0,5|0,0|1.9,0"};
        // Captions join the outer values; the items of one middle class per group.
        QTest::newRow("性別 > 中分類 > メニュー") << "性別 > 中分類 > メニュー"
                                                  << QStringList{"[男性 > カット]",
                                                                 "カット|0,4|0,0|2,0",
                                                                 "前髪カット|0,0|0,0|0,0",
                                                                 kTotal + "|0,4|0,0|2,0",
                                                                 "[男性 > ヘアケア]",
                                                                 "シャンプー|0,1|0.3,0|0,0",
                                                                 kTotal + "|0,1|0.3,0|0,0",
                                                                 "[男性 > 値引]",
                                                                 "会員割引|0,0|-0.1,0|-0.1,0",
                                                                 kTotal + "|0,0|-0.1,0|-0.1,0",
                                                                 "[女性 > カット]",
                                                                 "カット|0,0|0,0|0,0",
                                                                 "前髪カット|0,0|0,0|0,12.4",
                                                                 kTotal + "|0,0|0,0|0,12.4",
                                                                 "[女性 > カラー]",
                                                                 "カラー|6,0|0,0|4.5,0",
                                                                 kTotal + "|6,0|0,0|4.5,0",
                                                                 "[性別指定なし > カット]",
                                                                 "カット|0,0|0,12.3|0,0",
                                                                 "前髪カット|0,0|0,0|0,0",
                                                                 kTotal + "|0,0|0,12.3|0,0"};
    }
    void byKey() {
        QFETCH(QString, chain);
        QFETCH(QStringList, rows);
        const YoyResult r = yearOnYear(*gcnDB, chain, kYoyFrom, kYoyTo);
        QVERIFY(!r.cancelled);
        QCOMPARE(r.innerKey, chainNames(chain).last());
        QCOMPARE(shown(r), rows);
    }

    // Each customer's values read once and the lines summed by them: the records of the
    // grouped statement, also where a value is other than a whole number (read as the
    // grouped statement reads it), and on a generated salon.
    void readingByCustomersKeepsTheFigures_data() {
        QTest::addColumn<QString>("chain");
        for (const char* chain : kChains) QTest::newRow(chain) << QString::fromUtf8(chain);
    }
    void readingByCustomersKeepsTheFigures() {
        QFETCH(QString, chain);
        const auto same = [&](Connection& db, const QDate& from, const QDate& to) {
            const QStringList byCustomers = readAs(db, false, chain, from, to);
            QVERIFY(byCustomers.size() > 1);
            QCOMPARE(byCustomers, readAs(db, true, chain, from, to));
        };
        same(*gcnDB, kYoyFrom, kYoyTo);
        // A line of a fraction of a yen (its sum read as 5,500), a text for an area, a member
        // number of text and a customer who is not there: each read as SQLite groups it. A
        // month's sale numbers far apart (its lines found sale by sale) and a line whose sale
        // number lies between two whole ones (no sale's) count as they always did.
        for (const char* odd :
             {"UPDATE TblUriageMeisai SET UMeisai_Kingaku = 5499.9 WHERE UMeisai_ID = 7",
              "UPDATE TblUser SET User_Area = '北' WHERE User_ID = 2",
              "UPDATE TblUriage SET Uriage_User = 'x' WHERE Uriage_ID = 3",
              "UPDATE TblUriage SET Uriage_User = 99 WHERE Uriage_ID = 3",
              "UPDATE TblUriage SET Uriage_ID = 900000 WHERE Uriage_ID = 3; UPDATE TblUriageMeisai "
              "SET UMeisai_ID = 900000 WHERE UMeisai_ID = 3",
              "UPDATE TblUriageMeisai SET UMeisai_ID = 2.5 WHERE UMeisai_ID = 3"}) {
            Transaction t(*gcnDB);
            gcnDB->execScript(QString::fromUtf8(odd));
            same(*gcnDB, kYoyFrom, kYoyTo);
        }
        if (!salon) {
            const QString path = salonFolder.filePath("Lumisalo.mdb");
            QProcess p;
            p.start(QStringLiteral(LUMISALO_MKSALON),
                    {"--scale", "0.01", "--seed", "3", path, LUMISALO_DB_DIR "/schema.sql",
                     LUMISALO_DB_DIR "/shipped.sql"});
            QVERIFY(p.waitForFinished(120000) && p.exitCode() == 0);
            salon = std::make_unique<Connection>(path);
        }
        same(*salon, QDate(2022, 1, 1), QDate(2022, 12, 1));
    }

    void ageBandsFromTheGreatestAge_data() {
        QTest::addColumn<QVariant>("greatest");
        QTest::addColumn<int>("rows");
        QTest::newRow("none stored") << QVariant() << 8;
        QTest::newRow("0") << QVariant(0) << 8;
        QTest::newRow("45: 0代 to 40代") << QVariant(45) << 6;
        QTest::newRow("50") << QVariant(50) << 7;
        QTest::newRow("55: halves to even") << QVariant(55) << 8;
        QTest::newRow("85") << QVariant(85) << 10;
    }
    void ageBandsFromTheGreatestAge() {
        QFETCH(QVariant, greatest);
        QFETCH(int, rows);
        QCOMPARE(ageRowCount(greatest), rows);
    }

    void defaultPeriod_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("months");
        QTest::newRow("31 December") << QDate(2024, 12, 31) << "2024/1-2024/12";
        QTest::newRow("15 January") << QDate(2025, 1, 15) << "2024/1-2024/12";
        QTest::newRow("31 March") << QDate(2024, 3, 31) << "2023/4-2024/3";
        QTest::newRow("15 March") << QDate(2024, 3, 15) << "2023/3-2024/2";
        QTest::newRow("29 February") << QDate(2024, 2, 29) << "2023/3-2024/2";
    }
    void defaultPeriod() {
        QFETCH(QDate, today);
        QFETCH(QString, months);
        const auto [first, last] = yoyDefaultPeriod(today);
        QCOMPARE(first.toString("yyyy/M") + "-" + last.toString("yyyy/M"), months);
        QCOMPARE(first.day() + last.day(), 2);
    }

    void periodChecksAndMonths() {
        QCOMPARE(checkMonthPeriod(QDate(2024, 3, 1), QDate(2024, 2, 1)),
                 QString("対象日付順が正しくありません。"));
        QCOMPARE(checkMonthPeriod(QDate(2024, 1, 1), QDate(2025, 1, 1)),
                 QString("対象日付がオーバーしています。"));
        QCOMPARE(checkMonthPeriod(QDate(2024, 1, 1), QDate(2024, 12, 1)), QString());
        QCOMPARE(checkMonthPeriod(QDate(2024, 5, 1), QDate(2024, 5, 1)), QString());
        QCOMPARE(monthColumns(QDate(2023, 11, 1), QDate(2024, 3, 1)),
                 (QStringList{"2023/11", "2023/12", "2024/1", "2024/2", "2024/3", "", "", "", "",
                              "", "", ""}));
    }

    // March 2024 to February 2025: the year earlier ends on 29 February 2024.
    void theYearEarlierEndsOnItsLastDay() {
        yoySale(20, yoyAt(2024, 2, 29, 23, 59, 59), 3, {{1, 1, 1, 10000}});
        const YoyResult r = yearOnYear(*gcnDB, "職業", QDate(2024, 3, 1), QDate(2025, 2, 1));
        QCOMPARE(r.months.last(), QString("2025/2"));
        // With the 28th's 2,000 yen.
        QCOMPARE(r.groups[0].rows.last().mae[11], 12);
        // March 2024 is the period's first month now, and counts this year.
        QCOMPARE(r.groups[0].rows.last().now[0], 65);
        gcnDB->exec("DELETE FROM TblUriage WHERE Uriage_ID = 20");
        gcnDB->exec("DELETE FROM TblUriageMeisai WHERE UMeisai_ID = 20");
    }

    void cancelStopsAfterTheRecord() {
        QVector<int> told;
        const YoyResult r = yearOnYear(*gcnDB, "大分類", kYoyFrom, kYoyTo, [&](int done, int all) {
            told << done << all;
            return done < 1;
        });
        QVERIFY(r.cancelled);
        QCOMPARE(told, (QVector<int>{0, 9, 1, 9}));
        // The part read has its first record and no total row.
        QCOMPARE(r.groups.size(), 1);
        QCOMPARE(r.groups[0].rows.size(), 3);
        QCOMPARE(r.groups[0].rows[0].mae[0], 60);
    }

    // The months are read in helper threads, or in this thread within a write: the
    // figures alike; each month once.
    void readInHelpersOrHere() {
        std::mutex lock;
        std::set<std::thread::id> threads;
        QVector<int> months;
        const auto seam = setYoyPartSeam([&](int month) {
            const std::lock_guard hold(lock);
            threads.insert(std::this_thread::get_id());
            months << month;
        });
        const QString chain = "性別 > 中分類 > メニュー";
        const QStringList byHelpers = shown(yearOnYear(*gcnDB, chain, kYoyFrom, kYoyTo));
        QVERIFY(!threads.count(std::this_thread::get_id()));
        std::sort(months.begin(), months.end());
        QCOMPARE(months, (QVector<int>{0, 1, 2, 3, 4, 5}));
        threads.clear();
        {
            Transaction t(*gcnDB);
            QCOMPARE(shown(yearOnYear(*gcnDB, chain, kYoyFrom, kYoyTo)), byHelpers);
        }
        QCOMPARE(threads, std::set<std::thread::id>{std::this_thread::get_id()});
        setYoyPartSeam(seam);
    }

    // Told while the months are read, up to all of them; answering false stops the read,
    // also while a month is being read: cancelled, nothing counted.
    void readingToldAndStopped() {
        QVector<int> told;
        yearOnYear(*gcnDB, "大分類", kYoyFrom, kYoyTo, {}, [&](int read, int all) {
            told << read;
            return all == 6;
        });
        QVERIFY(!told.isEmpty());
        QCOMPARE(told.last(), 6);
        QVERIFY(std::is_sorted(told.begin(), told.end()));

        int records = 0;
        const auto counted = [&](int, int) {
            ++records;
            return true;
        };
        YoyResult r =
            yearOnYear(*gcnDB, "大分類", kYoyFrom, kYoyTo, counted, [](int, int) { return false; });
        QVERIFY(r.cancelled);
        QVERIFY(r.groups.isEmpty());

        std::atomic<bool> held{false};
        std::promise<void> go;
        const std::shared_future<void> going = go.get_future().share();
        const auto seam = setYoyPartSeam([&](int month) {
            if (month != 0) return;
            held = true;
            going.wait();
        });
        bool released = false;
        r = yearOnYear(*gcnDB, "大分類", kYoyFrom, kYoyTo, counted, [&](int, int) {
            if (!held || released) return !released;
            released = true;
            go.set_value();
            return false;
        });
        setYoyPartSeam(seam);
        QVERIFY(released);
        QVERIFY(r.cancelled);
        QVERIFY(r.groups.isEmpty());
        QCOMPARE(records, 0);
    }

    void nothingFound() {
        const YoyResult r = yearOnYear(*gcnDB, "大分類", QDate(2020, 1, 1), QDate(2020, 12, 1));
        QVERIFY(r.groups.isEmpty());
        QVERIFY(!r.cancelled);
    }

    void texts_data() {
        QTest::addColumn<qint64>("yen");
        QTest::addColumn<QString>("text");
        QTest::newRow("123,450") << qint64(123450) << "12.3";
        QTest::newRow("123,456") << qint64(123456) << "12.3";
        QTest::newRow("123,500") << qint64(123500) << "12.4";
        QTest::newRow("120,000: no point") << qint64(120000) << "12";
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("thousands") << qint64(12345000) << "1,234.5";
        QTest::newRow("-500: half away from zero") << qint64(-500) << "-0.1";
        QTest::newRow("-449") << qint64(-449) << "0";
    }
    void texts() {
        QFETCH(qint64, yen);
        QFETCH(QString, text);
        QCOMPARE(manText(manTenths(yen)), text);
    }

    void ratios() {
        QCOMPARE(yoyRatioText(50, 0), QString("0.0%"));
        QCOMPARE(yoyRatioText(126, 105), QString("120.0%"));
        QCOMPARE(yoyRatioText(1, 3), QString("33.3%"));
        QCOMPARE(yoyRatioText(-1, 8), QString("-12.5%"));
    }

    // Eight rows a page, from the first: 17 rows scroll to 24 and print three pages.
    void pagesOfAGroup() {
        QCOMPARE(yoyScrollMaximum(3), 8);
        QCOMPARE(yoyScrollMaximum(8), 8);
        QCOMPARE(yoyScrollMaximum(17), 24);
        QCOMPARE(yoyPrintPages(8), QVector<int>{8});
        QCOMPARE(yoyPrintPages(9), (QVector<int>{8, 16}));
        QCOMPARE(yoyPrintPages(17), (QVector<int>{8, 16, 24}));
    }
};

QTEST_APPLESS_MAIN(TestYearOnYear)
#include "tst_yearonyear.moc"
