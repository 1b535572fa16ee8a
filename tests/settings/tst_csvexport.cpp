// The field forms, lines, names and column choice of the CSV export.
#include "common/cp932.h"
#include "common/globals.h"
#include "data/connection.h"
#include "common/vbformat.h"
#include "common/exportfile.h"
#include "settings/csvexport.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QDateTime>
#include <QDir>
#include <QTest>

#include <cerrno>

// Checks the CSV export from a single field up to the finished file. The first tests call the
// formatting functions directly and compare text or CP932 bytes; the middle ones settle the
// columns, store the choice and read sales through gcnDB; the last ones stream rows into a real
// folder and break the writing off on purpose. Cases that differ only in their values come from a
// _data slot, which Qt runs before the slot of the same name. The handler given to setFileFaults
// is state shared beyond one test, so a test that sets one has to clear it.
class CsvExportTest : public QObject {
    Q_OBJECT
private slots:
    void fieldForms_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // Commas become 、 even at the end of the value: a line is written without quotes, so a
        // comma left in would start another column.
        QTest::newRow("text comma") << "text" << QVariant("山田,花子,") << "山田、花子、";
        QTest::newRow("text full-width comma and quote stay")
            << "text" << QVariant("Ａ，\"B\"") << "Ａ，\"B\"";
        QTest::newRow("text null") << "text" << QVariant() << "";
        // csvPlain leaves commas alone, so "1,2" would read back as two columns; free text belongs
        // in csvText.
        QTest::newRow("plain keeps commas") << "plain" << QVariant("1,2") << "1,2";
        QTest::newRow("plain negative") << "plain" << QVariant(qlonglong(-500)) << "-500";
        QTest::newRow("plain whole double") << "plain" << QVariant(12000.0) << "12000";
        QTest::newRow("date from date") << "date" << QVariant(QDate(2024, 3, 1)) << "2024/03/01";
        QTest::newRow("date from date-time")
            << "date" << QVariant(QDateTime(QDate(2024, 3, 1), QTime(10, 0))) << "2024/03/01";
        QTest::newRow("date from ISO text")
            << "date" << QVariant("2024-04-02 15:30:00") << "2024/04/02";
        QTest::newRow("date from shop text") << "date" << QVariant("2024/5/1") << "2024/05/01";
        QTest::newRow("date blank") << "date" << QVariant("  ") << "";
        QTest::newRow("date null") << "date" << QVariant() << "";
        // A time of exactly midnight counts as no time: the result is the bare date, the same as
        // for a QDate.
        QTest::newRow("visit midnight")
            << "visit" << QVariant(QDateTime(QDate(2024, 5, 2), QTime(0, 0))) << "2024/05/02";
        // The hour is not padded while minutes and seconds are: 9, 5, 3 gives 9:05:03.
        QTest::newRow("visit morning")
            << "visit" << QVariant(QDateTime(QDate(2024, 5, 2), QTime(9, 5, 3)))
            << "2024/05/02 9:05:03";
        QTest::newRow("visit evening")
            << "visit" << QVariant(QDateTime(QDate(2024, 5, 2), QTime(23, 59, 59)))
            << "2024/05/02 23:59:59";
        QTest::newRow("visit date only") << "visit" << QVariant(QDate(2024, 5, 2)) << "2024/05/02";
        QTest::newRow("visit null") << "visit" << QVariant() << "";
        QTest::newRow("trim blanks of both widths") << "trim" << QVariant("  佐藤　 ") << "佐藤";
        QTest::newRow("trim keeps inner blanks")
            << "trim" << QVariant("　佐藤 一郎") << "佐藤 一郎";
    }
    void fieldForms() {
        QFETCH(QString, form);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        // The last branch takes every form not named before it, so a mistyped form in the table
        // would be tested as "trim".
        const QString got = form == "text"    ? csvText(value)
                            : form == "plain" ? csvPlain(value)
                            : form == "date"  ? csvDate(value)
                            : form == "visit" ? visitDateTime(value)
                                              : trimBlanks(value.toString());
        QCOMPARE(got, expected);
    }

    void linesAreCp932WithCrLf() {
        // Never quoted; 〜 (as Linux input methods type it) written as CP932's ～.
        QCOMPARE(csvLine({"a", "〜", "\"q\"", ""}), QByteArray("a,\x81\x60,\"q\",\r\n"));
        QCOMPARE(csvFile({"h1", "h2"}, {{"1", "2"}, {"3", "4"}}),
                 QByteArray("h1,h2\r\n1,2\r\n3,4\r\n"));
        // Without rows the text is still the header line. Leaving out a file that has no rows is
        // the work of CsvFileWriter, not of csvFile.
        QCOMPARE(csvFile({"h"}, {}), QByteArray("h\r\n"));
    }

    void oneRecordIsOneLine_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("line");  // as it reads back, without its CR LF
        QTest::addColumn<int>("replaced");
        // Each control character becomes one space, so CR LF leaves two. None of them counts as
        // replaced, since the count is for characters CP932 cannot hold.
        QTest::newRow("CR LF") << QStringList{"山田\r\n花子", "x"} << "山田  花子,x" << 0;
        QTest::newRow("lone LF and CR") << QStringList{"a\nb\rc"} << "a b c" << 0;
        QTest::newRow("tab, escape, DEL, C1")
            << QStringList{"a\tb\x1b\x7f\u0085c"} << "a b   c" << 0;
        // One 〓 stands for one character, not for one UTF-16 unit: 𠮷 is a surrogate pair but adds
        // 1, as do é and 김, which makes 3 over the line.
        QTest::newRow("geta counted over the fields")
            << QStringList{"𠮷田", "Café", "김"} << "〓田,Caf〓,〓" << 3;
    }
    void oneRecordIsOneLine() {
        QFETCH(QStringList, fields);
        QFETCH(QString, line);
        QFETCH(int, replaced);
        int count = 0;
        const QByteArray bytes = csvLine(fields, &count);
        QCOMPARE(fromCp932(bytes), line + "\r\n");
        QCOMPARE(count, replaced);
        int total = 0;
        // The same fields serve as header and as both rows, so the total must add up over three
        // lines, header included: 3 in one line gives 9 for the file.
        csvFile(fields, {fields, fields}, &total);
        QCOMPARE(total, 3 * replaced);
    }

    void salesFileName_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one day") << "2006年12月25日"
                                 << "2006年12月25日"
                                 << "売上データ 2006年12月25日.csv";
        QTest::newRow("a range") << "2006年12月1日"
                                 << "2006年12月25日"
                                 << "売上データ 2006年12月1日～2006年12月25日.csv";
    }
    void salesFileName() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        // The :: is needed because the slot has the same name and would hide the function under
        // test.
        QCOMPARE(::salesFileName(from, to), expected);
        // Guards the table's own text: the range sign must be U+FF5E, which looks much like the
        // wave dash U+301C, and it may appear only when the two dates differ.
        QVERIFY(expected.contains(QChar(0xFF5E)) == (from != to));
    }

    void lineRowsOnlyForLineColumns_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("lines");
        QTest::newRow("sale columns")
            << QStringList{"売上番号", "来店日時", "金額合計", "消費税合計"} << false;
        QTest::newRow("unknown name") << QStringList{"売上番号", "備考"} << false;
        // One line column beside a sale column is enough to switch to a row per line, so each name
        // is tried alone with 売上番号.
        for (const char* n :
             {"項目名", "項目担当", "項目担当指名有無", "数量", "単価", "金額", "消費税"})
            QTest::newRow(n) << QStringList{"売上番号", QString::fromUtf8(n)} << true;
    }
    void lineRowsOnlyForLineColumns() {
        QFETCH(QStringList, names);
        QFETCH(bool, lines);
        QCOMPARE(needsLineRows(names), lines);
    }

    void userHeaderKeepsItsColumns() {
        const QStringList h = userHeader({"趣味", "血液型,型", ""});
        QCOMPARE(h.size(), 34);
        // The three titles passed in land between 紹介者 and 紹介した人. A comma inside a title is
        // exchanged as in a field, and an empty title keeps its column; dropping it would shift
        // the columns after it.
        QCOMPARE(h.mid(17, 5), (QStringList{"紹介者", "趣味", "血液型、型", "", "紹介した人"}));
        QCOMPARE(h.join(",").count(','), 33);
    }

    void choiceIsStoredWhole() {
        DataFolder folder;
        storeUriageCsvChoice(*gcnDB, {"売上番号", "お客様名"});
        QCOMPARE(uriageCsvNames(*gcnDB, 2), (QStringList{"売上番号", "お客様名"}));
        // Set 1 still has its 15 names after the store, which wrote to set 2.
        QCOMPARE(uriageCsvNames(*gcnDB, 1).size(), 15);
        // A failing insert leaves the earlier choice as it was.
        gcnDB->execScript(
            "CREATE TRIGGER refuse BEFORE INSERT ON TblUriageCsv WHEN NEW.UriageCsv_Name = '金額' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        // 金額 is the last of the three names, so the refusal can come when others are already
        // inserted. RAISE(ABORT) undoes only its own statement in SQLite; the rest has to be
        // rolled back by storeUriageCsvChoice.
        QVERIFY_THROWS_EXCEPTION(DbError, storeUriageCsvChoice(*gcnDB, {"数量", "単価", "金額"}));
        QCOMPARE(uriageCsvNames(*gcnDB, 2), (QStringList{"売上番号", "お客様名"}));
        // A transaction left open by the failure would swallow whatever is written next.
        QVERIFY(!gcnDB->inTransaction());
    }

    void salesRowsAsRead() {
        DataFolder folder;
        addStaff({.id = 1, .sei = "佐藤", .mei = "一郎"});
        addCustomer({.id = 5, .name = "山田,花子", .tantou = 1});
        addItem({.did = 1, .tid = 1, .sid = 1, .name = "カット", .price = 4000, .tax = 400});
        addSale({.id = 10, .date = QDateTime(QDate(2024, 5, 1), QTime(9, 5, 3)), .user = 5});
        addSaleLine({.id = 10, .price = 4000, .tax = 400, .staff = 1});
        // The register's whole-bill discounts of both classes: lines without an item row.
        addSaleLine({.id = 10, .renban = 11, .did = 4, .sid = 0, .price = -400, .staff = 1});
        addSaleLine({.id = 10, .renban = 12, .did = 5, .sid = 0, .price = -100, .staff = 1});
        // This sale has no lines, so it appears only in reads without line columns, and its
        // midnight time makes 来店日時 a bare date.
        addSale({.id = 11, .date = QDateTime(QDate(2024, 5, 2), QTime(0, 0)), .user = 5});
        // 項目名 and 金額 ask for a row per line. 備考 is no known column and gives an empty field, which
        // keeps the fields under their headers.
        const QStringList names{"売上番号", "来店日時", "お客様名", "項目名", "金額", "備考"};
        auto read = [](const QStringList& names, const QDate& from, const QDate& to) {
            CsvRows rows;
            salesRows(*gcnDB, names, from, to, [&](const QStringList& r) { rows << r; });
            return rows;
        };
        const QDate may1(2024, 5, 1), may2(2024, 5, 2);
        QCOMPARE(read(names, may1, may2),
                 (CsvRows{{"10", "2024/05/01 9:05:03", "山田、花子", "カット", "4000", ""},
                          {"10", "2024/05/01 9:05:03", "山田、花子", "", "-400", ""},
                          {"10", "2024/05/01 9:05:03", "山田、花子", "", "-100", ""}}));
        QCOMPARE(read({"売上番号", "来店日時"}, may2, may2), (CsvRows{{"11", "2024/05/02"}}));
        // The question before the file: the same rows, none read.
        QVERIFY(hasSalesRows(*gcnDB, names, may1, may1));
        QVERIFY(!hasSalesRows(*gcnDB, names, may2, may2));  // a sale without lines
        QVERIFY(hasSalesRows(*gcnDB, {"売上番号"}, may2, may2));
        // A period whose start lies after its end holds no rows and raises no error.
        QVERIFY(!hasSalesRows(*gcnDB, {"売上番号"}, may2, may1));
    }

    // A read that tells its steps gives the same rows, after the period's sales counted (all
    // of them, a walk-in's and one without a customer row too), the sales read into the sort
    // and the rows to come, told before the first row.
    void salesRowsTellTheirSteps_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("told");
        // Four sales lie in the period, 10 to 13, hence the total of 4. Only 10 and 11 have a
        // customer row, so the reading ends at 2/4: the first number need not reach the second.
        QTest::newRow("a row per sale")
            << QStringList{"売上番号"} << QStringList{"reading 0/0", "reading 0/4", "reading 2/4",
                                                      "rows 2",      "row 10",      "row 11"};
        // The steps count sales, not rows: only sale 10 has lines, so the reading ends at 1/4
        // although three rows follow.
        QTest::newRow("a row per line")
            << QStringList{"売上番号", "項目名"}
            << QStringList{"reading 0/0", "reading 0/4", "reading 1/4", "rows 3",
                           "row 10",      "row 10",      "row 10"};
    }
    void salesRowsTellTheirSteps() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, told);
        DataFolder folder;
        addCustomer({.id = 5, .name = "山田"});
        addItem({.did = 1, .tid = 1, .sid = 1, .name = "カット", .price = 4000, .tax = 400});
        const QDateTime may1(QDate(2024, 5, 1), QTime(10, 0));
        addSale({.id = 10, .date = may1, .user = 5});
        for (int renban : {1, 2, 3}) addSaleLine({.id = 10, .renban = renban, .price = 4000});
        addSale({.id = 11, .date = may1.addSecs(60), .user = 5});
        addSale({.id = 12, .date = may1.addSecs(120), .user = 0});
        addSale({.id = 13, .date = may1.addSecs(180), .user = 99});  // no customer row
        addSale({.id = 14, .date = may1.addDays(1), .user = 5});     // after the period
        QStringList heard;
        // Both steps and the row callback write to the same list, so the comparison also proves
        // their order, with the row count told before the first row.
        const CsvReadSteps steps{[&](qint64 done, qint64 total) {
                                     heard << QString("reading %1/%2").arg(done).arg(total);
                                 },
                                 [&](qint64 rows) { heard << QString("rows %1").arg(rows); }};
        CsvRows plain;
        salesRows(*gcnDB, names, may1.date(), may1.date(),
                  [&](const QStringList& r) { plain << r; });
        CsvRows told_;
        salesRows(
            *gcnDB, names, may1.date(), may1.date(),
            [&](const QStringList& r) {
                told_ << r;
                heard << "row " + r[0];
            },
            &steps);
        QCOMPARE(told_, plain);
        QCOMPARE(heard, told);
        // The counting function goes with the read: the plain statement has none.
        QVERIFY_THROWS_EXCEPTION(DbError, gcnDB->scalar("SELECT csv_sorted(1, 2)"));
    }

    void writerStreamsAndLeavesNoPartFile() {
        DataFolder data(false);
        QTemporaryDir dir;
        const QString path = csvPath(dir.path(), "a.csv");
        {
            // The block ends the writer's life before the folder is looked at, so whatever its
            // destructor does is included in the check.
            CsvFileWriter w(path, {"h"});
            w.finish();
            QCOMPARE(w.rows(), 0);
        }
        QVERIFY(!QFile::exists(path));  // no rows, no file
        QByteArray expected = "h1,h2\r\n";
        {
            CsvFileWriter w(path, {"h1", "h2"});
            // Enough lines to be written out in several pieces.
            for (int i = 0; i < 30000; ++i) {
                // The rows take 10 bytes for i = 0 and 14 from i = 10000 on, about 409,000 bytes
                // in all.
                w.add({QString::number(i), "山田〜"});
                expected += csvLine({QString::number(i), "山田〜"});
            }
            w.finish();
            QCOMPARE(w.rows(), 30000);
        }
        QCOMPARE(readFile(path), expected);
        // A read that fails half way leaves the old file as it was, and nothing beside it.
        try {
            // finish() is not reached here. The exception destroys the writer on its way out, and
            // that alone has to clear away what was written so far.
            CsvFileWriter w(path, {"h"});
            for (int i = 0; i < 30000; ++i) w.add({"1"});
            throw DbError(10, "disk I/O error");
        } catch (const DbError&) {
        }
        QCOMPARE(readFile(path), expected);
        QCOMPARE(folderEntries(dir.path()), QStringList{"a.csv"});
        // Without rows the old file goes: the user agreed to its replacement.
        {
            CsvFileWriter w(path, {"h"});
            w.finish();
        }
        QVERIFY(folderEntries(dir.path()).isEmpty());
        QVERIFY(folderEntries(data.path()).isEmpty());  // nothing noted stays
    }

    // A file of several pieces with the program killed at each file step in turn: the
    // file of its name is the old one or the whole new one, and what the kill left in
    // the folder goes at the next start.
    void aWriterKilledAtAnyStepLeavesTheOldFileOrTheWholeNew() {
        DataFolder data(false);
        QTemporaryDir dir;
        const QString path = csvPath(dir.path(), "売上.csv");
        auto write = [&] {
            CsvFileWriter w(path, {"h"});
            for (int i = 0; i < 60000; ++i) w.add({QString::number(i), "山田"});
            w.finish();
        };
        write();
        const QByteArray whole = readFile(path);
        int n = 1;
        // Round n kills the write at its n-th file step. The rounds end with the first one whose
        // write gets through, when n has passed the last step.
        for (bool killed = true; killed; ++n) {
            // Every round starts from the short old content, so a mixed or cut file would match
            // neither "old" nor the whole new one.
            writeFile(path, "old");
            int seen = 0;
            setFileFaults([&](FileStep, const QString&) -> int {
                if (++seen == n) simulateKill();
                return 0;
            });
            try {
                write();
            } catch (const SimulatedKill&) {
            }
            killed = fileStepsKilled();
            // Cleared before the file is read and the clean-up runs, so that those steps are
            // neither counted nor killed.
            setFileFaults(nullptr);
            const QByteArray now = readFile(path);
            QVERIFY2(now == "old" || now == whole, qPrintable(QString::number(n)));
            QVERIFY(removeUnfinishedExports().ok());  // the next start
            QCOMPARE(folderEntries(dir.path()), QStringList{"売上.csv"});
            QVERIFY(folderEntries(data.path()).isEmpty());
            // The round without a kill must have replaced the file; "old" is accepted only after a
            // kill.
            if (!killed) QCOMPARE(now, whole);
        }
        // n is raised once more after the last round: with S file steps it ends at S + 2, so n >
        // 12 asks for at least 11 steps.
        QVERIFY2(n > 12, qPrintable(QString::number(n)));  // a step for each piece
    }

    // A failure carries the number the shop's messages show, and leaves the old file.
    void fileFailuresCarryTheirNumbers_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // The subfolder is not created, so this failure is a real one; error 0 means that the
        // handler injects nothing.
        QTest::newRow("no such folder") << "gone" << 0 << 76 << "パスが見つかりません。";
        QTest::newRow("I/O error") << "" << EIO << 57 << "デバイス I/O エラーです。";
        QTest::newRow("disk full") << "" << ENOSPC << 61 << "ディスクの空き容量が不足しています。";
    }
    void fileFailuresCarryTheirNumbers() {
        QFETCH(QString, folder);
        QFETCH(int, error);
        DataFolder data(false);
        QTemporaryDir dir;
        const QString path = csvPath(folder.isEmpty() ? dir.path() : dir.filePath(folder), "a.csv");
        if (folder.isEmpty()) writeFile(path, "old");
        // Only writes reported for the export's own path fail. A result of 0 lets a step go ahead,
        // so other files and other steps work as usual.
        setFileFaults([&](FileStep step, const QString& at) {
            return step == FileStep::Write && at == path ? error : 0;
        });
        try {
            CsvFileWriter w(path, {"h"});
            w.add({"1"});
            w.finish();
            QFAIL("no failure");
        } catch (const Failure& f) {
            // QTEST compares with the column of that name in the current row, which is why code
            // and message are not fetched above.
            QTEST(f.code(), "code");
            QTEST(f.message(), "message");
        }
        setFileFaults(nullptr);
        QCOMPARE(readFile(path), QByteArray(folder.isEmpty() ? "old" : "<missing>"));
        // In the case of the absent folder the list must be empty: the writer may not create the
        // folder itself.
        QCOMPARE(folderEntries(dir.path()),
                 folder.isEmpty() ? QStringList{"a.csv"} : QStringList{});
        QVERIFY(folderEntries(data.path()).isEmpty());
        // A folder that already ends in a slash gets no second one.
        QCOMPARE(csvPath("/", "a.csv"), QString("/a.csv"));
    }
};

// Runs the tests without creating an application object, so nothing here may depend on an event
// loop or on widgets.
QTEST_APPLESS_MAIN(CsvExportTest)
#include "tst_csvexport.moc"
