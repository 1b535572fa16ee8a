// Saved searches as plain functions: the list split into passes, the description the
// dialogs show, and a search stored (whole or not at all), read back and deleted.
#include "common/globals.h"
#include "data/connection.h"
#include "search/savedsearches.h"
#include "support/rulesupport.h"

#include <QTest>

// Five lines of conditions and three panel settings stand in for a search of three passes. The
// count of ○ before a line tells how many passes back it was made: 性別 without a mark belongs to
// the third pass, 来店回数 with one to the second, 誕生日 with two to the first. The functions are tried
// on these same passes.
class SavedSearchesTest : public QObject {
    Q_OBJECT
    const QVector<PassSettings> settings{
        {1, "2006/04/01", "2006/04/30", 1, 1, 1}, {2, "", "", 6, 2, 2}, {3, "", "", 1, 1, 1}};
    const QStringList list{"性別が「女性」", "地区が「 5:北」", "○来店回数が「2回以下」",
                           "○○年代が「20才代」", "○○誕生日が「05月」"};

private slots:
    void capture() {
        // The result runs from the oldest pass to the newest, the other way from the list, and the
        // ○ marks are taken off the lines.
        const QVector<SavedPass> passes = capturePasses(list, settings);
        QCOMPARE(passes.size(), 3);
        // Bottom-most first.
        QCOMPARE(passes[0].lines, (QStringList{"誕生日が「05月」", "年代が「20才代」"}));
        QCOMPARE(passes[1].lines, QStringList{"来店回数が「2回以下」"});
        QCOMPARE(passes[2].lines, (QStringList{"地区が「 5:北」", "性別が「女性」"}));
        QCOMPARE(passes[1].settings, settings[1]);
    }

    void description() {
        QVector<SavedPass> passes = capturePasses(list, settings);
        // An empty first day with a last day set makes the open form, 以前, which the original
        // settings do not reach.
        passes[2].settings = {1, "", "2006/01/05", 1, 1, 1};
        QCOMPARE(
            savedSearchDescription(passes),
            QString(
                "１回目\r\n　　2006年4月1日～2006年4月30日来店有\r\n"
                "　　条件に一致する顧客を検索\r\n　　誕生日が「05月」\r\n　　年代が「20才代」\r\n"
                "２回目\r\n　　6ヶ月以上来店無\r\n　　条件に一致しない顧客を検索\r\n"
                "　　来店回数が「2回以下」\r\n"
                "３回目\r\n　　2006年1月5日以前来店有\r\n　　条件に一致する顧客を検索\r\n"
                "　　地区が「 5:北」\r\n　　性別が「女性」\r\n"));
    }

    void storeReadDelete() {
        DataFolder folder;
        const QVector<SavedPass> passes = capturePasses(list, settings);
        // Any write refused: nothing of the search stays.
        const QString before = databaseDump(*gcnDB);
        const int writes = sweepStatementFaults(
            [&] {
                // A refused write throws, and the throw must end here so that the sweep can go on
                // to the next one. The search read back below was stored by this same call, as
                // nothing else in the test stores it.
                try {
                    storeSavedSearch(*gcnDB, 7, " 春の案内", passes);
                } catch (const DbError&) {
                }
            },
            [&](int n) {
                QVERIFY2(databaseDump(*gcnDB) == before, qPrintable(QString::number(n)));
            });
        QVERIFY(writes >= 9);  // a header, three passes, five lines
        const QMap<int, SavedSearch> saved = loadSavedSearches(*gcnDB);
        QCOMPARE(saved.keys(), QList<int>{7});
        QCOMPARE(saved[7].title, QString(" 春の案内"));
        QCOMPARE(saved[7].passes.size(), 3);
        for (int p = 0; p < 3; ++p) QCOMPARE(saved[7].passes[p].lines, passes[p].lines);
        // Mode 1 keeps its two days, while the months and their kind, 1 and 1 when captured, come
        // back as 0.
        QCOMPARE(saved[7].passes[0].settings,
                 (PassSettings{1, "2006/04/01", "2006/04/30", 0, 0, 1}));
        // Only the columns of a pass's mode are stored.
        QCOMPARE(saved[7].passes[1].settings, (PassSettings{2, "", "", 6, 2, 2}));
        QCOMPARE(saved[7].passes[2].settings, (PassSettings{3, "", "", 0, 0, 1}));
        deleteSavedSearch(*gcnDB, 7);
        QVERIFY(loadSavedSearches(*gcnDB).isEmpty());
    }
};

QTEST_APPLESS_MAIN(SavedSearchesTest)
#include "tst_savedsearches.moc"
