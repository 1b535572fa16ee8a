// The runtime failure texts and the reasons a refused save gives.
#include "common/failures.h"
#include "data/connection.h"

#include <QTest>

// Checks the texts shown when something fails: runtime errors by number, refused saves, and a
// database that won't open. The codes in the database rows are SQLite result codes, and DbError
// carries one together with its message. The shop's sentence comes first and the raw message
// follows in full-width brackets, except where the message is empty or is already the program's
// own. saveFailedText() puts a fixed line before the reason that dbFailureReason() gives.
class FailuresTest : public QObject {
    Q_OBJECT
private slots:
    void vbFailureCarriesItsTextAndDetail() {
        const Failure f = vbFailure(75, "/data/x.mdb");
        QCOMPARE(f.code(), 75);
        // The detail follows the text after one blank; without a detail, as for 61 below, no blank
        // is left at the end.
        QCOMPARE(f.message(), QStringLiteral("パス/ファイル アクセス エラーです。 /data/x.mdb"));
        QCOMPARE(vbFailure(61).message(), QStringLiteral("ディスクの空き容量が不足しています。"));
        // A code without a text of its own still says something.
        QVERIFY(!vbErrorText(12345).isEmpty());
    }

    void saveReasons_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");
        QTest::newRow("busy") << 5 << "database is locked"
                              << "データベースがほかの処理で使用中です。（database is locked）";
        QTest::newRow("full") << 13 << "database or disk is full"
                              << "ディスクの空き容量が不足しています。（database or disk is full）";
        QTest::newRow("i/o") << 10 << "disk I/O error"
                             << "ディスクの読み書きに失敗しました。（disk I/O error）";
        QTest::newRow("constraint")
            << 19 << "UNIQUE constraint failed: TblTantou.Tantou_ID"
            << "登録できない値か、すでにあるデータと重なっています。（UNIQUE constraint failed: "
               "TblTantou.Tantou_ID）";
        // With an empty message the brackets are left out too.
        QTest::newRow("read-only") << 8 << ""
                                   << "データベースに書き込めません。";
        QTest::newRow("cannot open")
            << 14 << "unable to open database file"
            << "データベースのファイルを開けません。（unable to open database file）";
        QTest::newRow("any other code") << 1 << "no such table: X"
                                        << "データベースの処理に失敗しました。（no such table: X）";
        // Code 12 marks a reason the program wrote itself, so it gets no sentence in front and no
        // brackets.
        QTest::newRow("the program's own reason as it stands") << 12 << "売上の行が見つかりません。"
                                                               << "売上の行が見つかりません。";
    }
    // Every code SQLite answers has a reason in the shop's words.
    void everySqliteCodeHasAJapaneseReason() {
        // 1 to 28 are SQLite's primary error codes; 0 means success and has no reason to give.
        for (int code = 1; code <= 28; ++code) {
            const QString reason = sqliteReasonText(code);
            // A first character above 0x7f is outside ASCII, which catches an English text
            // slipping through. The empty check comes first so that reason[0] is not read from an
            // empty string.
            QVERIFY2(!reason.isEmpty() && reason[0].unicode() > 0x7f, qPrintable(reason));
        }
    }
    void saveReasons() {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        QCOMPARE(dbFailureReason(DbError(code, message)), reason);
        QCOMPARE(saveFailedText(DbError(code, message)),
                 QStringLiteral("データの更新に失敗しました。\r\n") + reason);
    }

    void databaseOpenFailures_data() {
        // The file's first bytes, which tell apart failures that share a code.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("first");
        // The length is given because the bytes hold zeros; without it the array would end at the
        // first one and be empty. 4 bytes and 15 letters make 19.
        QTest::newRow("the old program's file")
            << QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) << 26
            << "旧Windows版のデータベースです。ルミサロで使うには変換が必要です。";
        QTest::newRow("damaged")
            << QByteArray("SQLite format 3") << 11
            << "データベースが壊れています。バックアップから復旧してください。";
        // Same code 26 as the old program's file, so here the head alone picks the sentence.
        QTest::newRow("something else")
            << QByteArray("hello") << 26 << "ルミサロのデータベースではありません。";
        QTest::newRow("cannot open")
            << QByteArray() << 14
            << "データベースのファイルを開けません。ファイルとフォルダに読み書きの権限があるか、"
               "ディスクを確かめてください。";
        // A code without opening advice of its own gets a general sentence followed by the reason
        // for that code.
        QTest::newRow("other failures")
            << QByteArray() << 21
            << "データベースを開けませんでした。データベースの使い方が正しくありません。";
    }
    void databaseOpenFailures() {
        QFETCH(QByteArray, head);
        QFETCH(int, code);
        QFETCH(QString, first);
        const QString text = dbOpenFailureText("/d/Lumisalo.mdb", DbError(code, "why"), head);
        // Three lines joined by \r\n: what happened, the file's path, and the raw message in
        // brackets.
        QCOMPARE(text, first + "\r\n/d/Lumisalo.mdb\r\n（why）");
    }
};

QTEST_APPLESS_MAIN(FailuresTest)
#include "tst_failures.moc"
