// The customer search as a person uses it: conditions from the kinds' dialogs, 検索実行,
// two narrowing passes, 元に戻る, the search saved (through the failure sweep) and
// replayed, sorting and ticks, over five customers.
#include "common/globals.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "mail/contracts.h"
#include "search/savedsearches.h"
#include "support/heldwork.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

void registerSearchScreens();

class SearchScreenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    QPointer<Screen> search;
    QList<std::function<void(Screen*)>> dialogs;  // what the person does in each dialog, in turn

    QString text(const QString& name, int index = -1) const {
        return controlText(search, name, index);
    }
    QStringList lines() const {
        auto* list = ctl<QListWidget>(search, "lstJyouken");
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    QStringList shownIds() const {
        QStringList ids;
        for (int i = 1; i <= 9; ++i)
            if (!text("lblID", i).isEmpty()) ids << text("lblID", i);
        return ids;
    }
    void key(Qt::Key k) { QTest::keyClick(search, k); }
    bool visible(const QString& name, int index = -1) const {
        return ctl(search, name, index)->isVisibleTo(search);
    }
    QString caption(const char* key) const {
        return ctl<QPushButton>(search, QString("cmd") + key)->text();
    }
    // A saved search in slot 1, recalled by 条件呼出.
    void recall(const QVector<SavedPass>& passes) {
        storeSavedSearch(*gcnDB, 1, "呼出", passes);
        dialogs << [](Screen* s) {
            click(s, "lblName", 1);
            QTest::keyClick(s, Qt::Key_F1);
        };
        key(Qt::Key_F7);
        QVERIFY(dialogs.isEmpty());
    }
    int passCount(int pass) const {
        return gcnDB
            ->scalar("SELECT COUNT(*) FROM WrkUserCountBak WHERE WUserCountBak_CntID = ?", {pass})
            .toInt();
    }
    // Ticks a kind box, whose dialog the next handler uses.
    void fileLine(int kind, std::function<void(Screen*)> inDialog) {
        dialogs << std::move(inDialog);
        click(search, "ChkJyouken", kind);
    }
    static void press(Screen* s, const QStringList& steps) {
        for (const QString& step : steps) {
            if (step == "F1")
                QTest::keyClick(s, Qt::Key_F1);
            else if (step.startsWith("keys:"))
                QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : s,
                                 step.mid(5));
            else
                click(s, step);
        }
    }

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        giTenpoCD = 1;
        setClock([] { return QDateTime(QDate(2006, 12, 25), QTime(10, 0)); });
        registerSearchScreens();
        gcnDB->execScript(R"(
UPDATE TblSystem SET System_Tenpo = 1, System_Cycle = 0;
INSERT INTO TblUser (User_TenpoCD, User_ID, User_Name, User_Kana, User_Sex, User_Point) VALUES
 (1, 1, '青木', 'ｱｵｷ', 2, 0), (1, 2, '伊藤', 'ｲﾄｳ', 2, 0), (1, 3, '上田', 'ｳｴﾀﾞ', 2, 0),
 (1, 4, '榎本', 'ｴﾉﾓﾄ', 1, 0), (1, 5, '小川', 'ｵｶﾞﾜ', 2, 0);
INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, Uriage_User, Uriage_Rezi,
  Uriage_Goukei1, Uriage_Tax1, Uriage_Point) VALUES
 (1, 1, '2006-01-10 10:00:00', 1, 1, 1000, 50, 1), (1, 2, '2006-02-10 10:00:00', 1, 1, 3000, 150, 1),
 (1, 3, '2006-03-10 10:00:00', 2, 1, 2000, 100, 1),
 (1, 4, '2006-04-10 10:00:00', 4, 1, 1000, 50, 1), (1, 5, '2006-05-10 10:00:00', 4, 1, 1000, 50, 1),
 (1, 6, '2006-06-10 10:00:00', 4, 1, 1000, 50, 1),
 (1, 7, '2006-07-10 10:00:00', 5, 1, 500, 25, 1), (1, 8, '2006-08-10 10:00:00', 5, 1, 500, 25, 1),
 (1, 9, '2006-09-10 10:00:00', 5, 1, 500, 25, 1);
)");
        search = createScreen("frmKokyakuSurch");
        search->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(search));
        setModalHandler([this](Screen* s) {
            QVERIFY(QTest::qWaitForWindowActive(s));
            QVERIFY2(!dialogs.isEmpty(), qPrintable("unexpected " + s->objectName()));
            dialogs.takeFirst()(s);
            QVERIFY2(s->isUnloaded(), qPrintable(s->objectName() + " stayed open"));
        });
    }
    void cleanup() {
        setModalHandler(nullptr);
        setClock(nullptr);
        msgs.reset();
        folder.reset();
    }

    // Drawn smaller on a small desktop, a pass's bar still runs from the 0% rule to the
    // 100% rule.
    void aPassesBarDrawnSmaller() {
        delete search;
        const DrawnAt drawnAt(0.87);
        search = createScreen("frmKokyakuSurch");
        search->showModeless();
        click(search, "cmdGo");
        QCOMPARE(text("lblKekka"), QString("5人"));
        const QRect bar = ctl(search, "lblChart", 1)->geometry();
        QCOMPARE(bar.left(), ctl(search, "lin0")->geometry().right() + 1);
        QCOMPARE(bar.right() + 1, ctl(search, "lin100")->geometry().left());
    }

    // A first pass of those not matching: the shop's customers less the women, shared
    // against all of them.
    void aFirstPassOfThoseNotMatching() {
        fileLine(4, [](Screen* s) { press(s, {"lblSex_2", "F1"}); });
        click(search, "optJyouken", 1);
        click(search, "cmdGo");
        QCOMPARE(shownIds(), QStringList{"4"});
        QCOMPARE(text("lblKekka"), QString("1人"));
        QCOMPARE(text("lblUserKei"), QString("5"));
        QCOMPARE(text("lblHiritu"), QString("20.0%"));
    }

    void passesUndoSaveReplay() {
        // At rest: no date side marked, no pass drawn, the share against all customers.
        QVERIFY(!visible("lblFromRed"));
        for (int p = 1; p <= 5; ++p) QVERIFY(!visible("lblChartKaisuu", p));
        QCOMPARE(text("Label10"), QString("全顧客に対する割合"));
        // Pass 1: the women.
        fileLine(4, [](Screen* s) { press(s, {"lblSex_2", "F1"}); });
        click(search, "cmdGo");
        QCOMPARE(text("lblKekka"), QString("4人"));
        QCOMPARE(text("lblHiritu"), QString("80.0%"));
        QVERIFY(visible("Label10"));
        QCOMPARE(text("Label10"), QString("全顧客に対する割合"));
        QVERIFY(visible("lblChartKaisuu", 1));
        QCOMPARE(text("lblChartKaisuu", 1), QString("１回目"));
        QVERIFY(!visible("lblChartKaisuu", 2));
        QCOMPARE(shownIds(), (QStringList{"1", "2", "3", "5"}));  // by reading
        QCOMPARE(text("lblRireki", 3), QString());                // 上田 never came
        QCOMPARE(text("lblKingakuSum"), QString("7,875"));
        QVERIFY(!ctl(search, "cmdGo")->isEnabled());

        // Pass 2: of them, those who came twice or less.
        key(Qt::Key_F2);
        QCOMPARE(lines(), QStringList{"○性別が「女性」"});
        QCOMPARE(ctl<QGroupBox>(search, "Frame2")->title(), QString("条件指定：2回目"));
        fileLine(13, [](Screen* s) { press(s, {"keys:2", "lblMaxMin_2", "F1"}); });
        click(search, "cmdGo");
        QCOMPARE(text("lblKekka"), QString("3人"));
        QCOMPARE(text("lblShiboriKekka"), QString("4人"));
        QCOMPARE(text("lblHiritu"), QString("75.0%"));
        QCOMPARE(text("Label10"), QString("検索前に対する割合"));
        QVERIFY(visible("lblShibori1"));
        QCOMPARE(text("lblShibori1"), QString("絞込み前の検索結果"));
        QCOMPARE(text("lblChartKaisuu", 2), QString("２回目"));
        QCOMPARE(text("lblChartKekka", 2), QString("3人 60.0%"));

        // Pass 3: of those, the ones who did not come even once.
        key(Qt::Key_F2);
        fileLine(13, [](Screen* s) { press(s, {"keys:1", "lblMaxMin_1", "F1"}); });
        click(search, "optJyouken", 1);
        click(search, "cmdGo");
        QCOMPARE(shownIds(), QStringList{"3"});
        QCOMPARE(text("lblHiritu"), QString("33.3%"));
        QCOMPARE(lines(), (QStringList{"来店回数が「1回以上」", "○来店回数が「2回以下」",
                                       "○○性別が「女性」"}));

        // 元に戻る: pass 2 again, every row ticked.
        key(Qt::Key_F5);
        QCOMPARE(lines(), (QStringList{"来店回数が「2回以下」", "○性別が「女性」"}));
        QCOMPARE(shownIds(), (QStringList{"1", "2", "3"}));
        QCOMPARE(text("lblKekka"), QString("3人"));
        QVERIFY(ctl<QRadioButton>(search, "optJyouken", 0)->isChecked());
        QVERIFY(ctl<QCheckBox>(search, "ChkJyouken", 13)->isChecked());

        // Sorting and ticks: by member number descending, one row unticked.
        click(search, "cmdNo");
        click(search, "cmdNo");
        QCOMPARE(shownIds(), (QStringList{"3", "2", "1"}));
        click(search, "ChkCheck", 2);
        QCOMPARE(gcnDB->scalar("SELECT WSurch_Check FROM WrkSurch WHERE WSurch_ID = 2").toInt(), 0);

        // 条件保存, through the failure sweep: every refused write leaves no row and the
        // dialog open; then it is stored whole.
        dialogs << [this](Screen* s) {
            QVERIFY(
                controlText(s, "rtxText")
                    .remove(u'\r')
                    .contains("２回目\n　　条件に一致する顧客を検索\n　　来店回数が「2回以下」"));
            click(s, "lblName", 1);
            type(ctl<QLineEdit>(s, "txtTitle"), "女性で少なめ");
            QVERIFY(sweepScreenSave(
                        s, [s] { QTest::keyClick(s, Qt::Key_F1); }, *msgs) > 0);
        };
        key(Qt::Key_F8);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblSurchJyouken").toInt(), 5);

        // 再検索, then 条件呼出 replays both passes.
        key(Qt::Key_F4);
        QVERIFY(lines().isEmpty());
        QCOMPARE(text("lblKekka"), QString("0人"));
        dialogs << [](Screen* s) {
            click(s, "lblName", 1);
            QVERIFY(controlText(s, "rtxText").startsWith("１回目\n"));
            QTest::keyClick(s, Qt::Key_F1);
        };
        key(Qt::Key_F7);
        QCOMPARE(lines(), (QStringList{"来店回数が「2回以下」", "○性別が「女性」"}));
        QCOMPARE(shownIds(), (QStringList{"1", "2", "3"}));
        QCOMPARE(text("lblShiboriKekka"), QString("4人"));
        QVERIFY(msgs->texts().isEmpty());
        QVERIFY(dialogs.isEmpty());
    }

    // A list longer than its nine rows: the bar shows the rows at its place in the order, a
    // header button sorts them all, the sums follow a row 詳細 changed, and ＤＭ発行 hands the
    // mail every row in the order shown; a narrowing pass after it finds among them.
    void aLongListThroughItsBarToTheMail() {
        for (int id = 6; id <= 20; ++id)
            gcnDB->exec("INSERT INTO TblUser (User_TenpoCD, User_ID, User_Name, User_Kana, "
                        "User_Sex, User_Point) VALUES (1, ?, '客', ?, 2, ?)",
                        {id, QString("ﾀ") + QChar(0xFF71 + id % 7), id % 3});
        click(search, "cmdGo");
        QCOMPARE(text("lblKekka"), QString("20人"));
        auto order = [](const QString& by) {
            QStringList ids;
            const Recordset rs = gcnDB->query(
                QString("SELECT WSurch_ID FROM WrkSurch ORDER BY %1, WSurch_ID").arg(by));
            for (int r = 0; r < rs.recordCount(); ++r) ids << rs.value(r, 0).toString();
            return ids;
        };
        const QStringList byKana = order("WSurch_Kana ASC");
        QCOMPARE(shownIds(), byKana.mid(0, 9));
        QCOMPARE(text("lblKingakuSum"), QString("11,025"));
        QCOMPARE(text("lblPointSum"), QString("24"));
        // The bar's lower arrow: one row on.
        auto* bar = ctl<QScrollBar>(search, "VScroll1");
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
        QCOMPARE(shownIds(), byKana.mid(1, 9));
        click(search, "ChkCheck", 1);
        QCOMPARE(gcnDB
                     ->scalar("SELECT WSurch_Check FROM WrkSurch WHERE WSurch_ID = ?",
                              {byKana[1].toInt()})
                     .toInt(),
                 0);
        QVERIFY(!ctl<QCheckBox>(search, "ChkCheck", 1)->isChecked());
        // 来店回数: the most visits first, the bar where it was.
        click(search, "cmdRaitenSuu");
        const QStringList byVisits = order("WSurch_RaitenSuu DESC,WSurch_Kana ASC");
        QCOMPARE(shownIds(), byVisits.mid(1, 9));
        // 詳細 of the second row shown: the customer screen writes its row and asks for a refresh.
        auto user = registerScreen("frmUser", [] {
            auto* s = new Screen;
            s->setObjectName("frmUser");
            return s;
        });
        dialogs << [](Screen* s) {
            gcnDB->exec("UPDATE WrkSurch SET WSurch_Point = 100 WHERE WSurch_ID = ?", {glID});
            gbRefresh = true;
            s->leave();
        };
        const QString changed = text("lblID", 2);
        QTest::mouseClick(ctl(search, "lblSyousai", 2), Qt::LeftButton);
        registerScreen("frmUser", user);
        QCOMPARE(text("lblPoint", 2), QString("100"));
        QCOMPARE(text("lblPointSum"),
                 QString::number(24 + 100 -
                                 gcnDB
                                     ->scalar("SELECT ifnull(u.User_Point, 0) + COUNT(s.Uriage_ID) "
                                              "FROM TblUser u LEFT JOIN TblUriage s ON "
                                              "s.Uriage_User = u.User_ID WHERE u.User_ID = ?",
                                              {changed.toInt()})
                                     .toInt()));
        // ＤＭ発行: the mail reads the rows in the order shown.
        QStringList handed;
        auto menu = registerScreen("frmDMMenu", [&handed] {
            handed.clear();
            const Recordset rs =
                gcnDB->query("SELECT WSurch_ID FROM WrkSurch ORDER BY WSurch_Sort");
            for (int r = 0; r < rs.recordCount(); ++r) handed << rs.value(r, 0).toString();
            return standIn<frmDMMenuContract>().release();
        });
        key(Qt::Key_F1);
        registerScreen("frmDMMenu", menu);
        QCOMPARE(handed, byVisits);
        Screen* dm = findScreen("frmDMMenu");
        QVERIFY(dm);
        QCOMPARE(controlText(dm, "lblSentaku1"), QString("19名のお客様がＤＭ発行可能"));
        dm->leave();
        QTRY_VERIFY(search->isVisible());
        // Narrowed to those who came: among the rows handed over, as a build makes them.
        key(Qt::Key_F2);
        fileLine(13, [](Screen* s) { press(s, {"keys:1", "lblMaxMin_1", "F1"}); });
        click(search, "cmdGo");
        QCOMPARE(text("lblKekka"), QString("4人"));
        QCOMPARE(shownIds(), (QStringList{"1", "2", "4", "5"}));
        QCOMPARE(text("lblKingakuSum"), QString("11,025"));
    }

    // ＤＭ発行 needs a ticked customer; 詳細 of a deleted customer lowers the counts.
    void handOffAndDetail() {
        click(search, "cmdGo");
        QCOMPARE(text("lblKekka"), QString("5人"));
        // Every customer: the bar runs from the 0% rule to the 100% rule.
        const QRect bar = ctl(search, "lblChart", 1)->geometry();
        QVERIFY(visible("lblChart", 1));
        QCOMPARE(bar.left(), ctl(search, "lin0")->geometry().right() + 1);
        QCOMPARE(bar.right() + 1, ctl(search, "lin100")->geometry().left());
        QCOMPARE(text("lblChartKekka", 1), QString("5人 100.0%"));
        key(Qt::Key_F3);  // 全てﾁｪｯｸなし
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM WrkSurch WHERE WSurch_Check <> 0").toInt(), 0);
        key(Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{"お客様が選択されていません"});
        // The customer screen deletes 伊藤.
        auto factory = registerScreen("frmUser", [] {
            auto* s = new Screen;
            s->setObjectName("frmUser");
            return s;
        });
        dialogs << [](Screen* s) {
            gcnDB->exec("DELETE FROM TblUser WHERE User_ID = ?", {glID});
            gbUserDeleted = true;
            s->leave();
        };
        QTest::mouseClick(ctl(search, "lblSyousai", 2), Qt::LeftButton);
        registerScreen("frmUser", factory);
        QCOMPARE(shownIds(), (QStringList{"1", "3", "4", "5"}));
        QCOMPARE(text("lblKekka"), QString("4人"));
        QCOMPARE(text("lblHiritu"), QString("100.0%"));
    }

    // 有 with neither date: refused with the stop icon, nothing searched.
    void aVisitWindowNeedsADate() {
        click(search, "ChkRaitenTrue");
        click(search, "cmdGo");
        QCOMPARE(msgs->texts(), QStringList{"対象年月を指定してください"});
        QCOMPARE(msgs->shown[0].style, int(vbOKOnly | vbCritical));
        QCOMPARE(text("lblKekka"), QString("0人"));
        QVERIFY(ctl(search, "cmdGo")->isEnabled());
    }

    // 元に戻る takes the pass's lines back, and with them the ticks of their kinds.
    void undoUnticksWhatItTookBack() {
        click(search, "cmdGo");
        key(Qt::Key_F2);
        fileLine(4, [](Screen* s) { press(s, {"lblSex_2", "F1"}); });
        click(search, "cmdGo");
        QCOMPARE(text("lblKekka"), QString("4人"));
        QVERIFY(ctl<QCheckBox>(search, "ChkJyouken", 4)->isChecked());
        key(Qt::Key_F5);
        QCOMPARE(text("lblKekka"), QString("5人"));
        QVERIFY(lines().isEmpty());
        QVERIFY(!ctl<QCheckBox>(search, "ChkJyouken", 4)->isChecked());
        QCOMPARE(text("Label10"), QString("全顧客に対する割合"));
        QVERIFY(!visible("lblShibori1"));
    }

    // A recalled search whose second pass finds nobody stops there: the message once,
    // pass 3 not run, pass 2 open over pass 1's result, and another search may be recalled.
    void aRecallThatStopsAtPassTwo() {
        PassSettings plain;
        recall({{plain, {"性別が「女性」"}},
                {plain, {"来店回数が「9回以上」"}},
                {plain, {"来店回数が「1回以上」"}}});
        QCOMPARE(msgs->texts(), QStringList{"該当する顧客が見つかりませんでした。"});
        QCOMPARE(lines(), (QStringList{"来店回数が「9回以上」", "○性別が「女性」"}));
        QCOMPARE(ctl<QGroupBox>(search, "Frame2")->title(), QString("条件指定：2回目"));
        QVERIFY(ctl(search, "cmdGo")->isEnabled());
        QVERIFY(visible("lblShiborikomi"));
        QCOMPARE(text("lblShiboriKekka"), QString("4人"));
        QCOMPARE(passCount(1), 4);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM WrkUserCountBak").toInt(), 4);
        QVERIFY(ctl<QCheckBox>(search, "ChkJyouken", 13)->isChecked());
        QVERIFY(!ctl<QCheckBox>(search, "ChkJyouken", 4)->isChecked());
        for (const char* k : {"F1", "F2", "F3", "F4", "F5", "F8"})
            QVERIFY2(caption(k).isEmpty(), k);
        QCOMPARE(caption("F7"), QString("条件呼出"));
        // F7 opens the recall again; left with 戻る, nothing changes.
        dialogs << [](Screen* s) { QTest::keyClick(s, Qt::Key_Escape); };
        key(Qt::Key_F7);
        QVERIFY(dialogs.isEmpty());
        QCOMPARE(lines(), (QStringList{"来店回数が「9回以上」", "○性別が「女性」"}));
        // Searching pass 2 again narrows pass 1's result.
        click(search, "cmdClear");
        fileLine(13, [](Screen* s) { press(s, {"keys:1", "lblMaxMin_1", "F1"}); });
        click(search, "cmdGo");
        QCOMPARE(text("lblKekka"), QString("3人"));
        QCOMPARE(caption("F4"), QString("再検索"));
    }

    // A slot is chosen by a click on its number as on its title: recalled, then saved.
    void aSlotIsChosenByItsNumber() {
        PassSettings plain;
        storeSavedSearch(*gcnDB, 2, "呼出", {{plain, {"性別が「女性」"}}});
        dialogs << [](Screen* s) {
            click(s, "lblID", 2);
            QTest::keyClick(s, Qt::Key_F1);
        };
        key(Qt::Key_F7);
        QCOMPARE(lines(), QStringList{"性別が「女性」"});
        dialogs << [](Screen* s) {
            click(s, "lblID", 3);
            type(ctl<QLineEdit>(s, "txtTitle"), "番号で");
            QTest::keyClick(s, Qt::Key_F1);
        };
        key(Qt::Key_F8);
        QVERIFY(dialogs.isEmpty());
        QVERIFY2(msgs->texts().isEmpty(), qPrintable(msgs->texts().join(' ')));
        QCOMPARE(loadSavedSearches(*gcnDB).value(3).title, QString("番号で"));
    }

    // A pass and a recall that last: the progress window from half a second, the busy
    // pointer, the action's key greyed and the screen as it was until the result is there.
    void aLongPassKeepsTheScreenUntilItsResult_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown");
        QTest::newRow("検索実行") << "cmdGo"
                                  << "shown 検索しています．．． "
                                     "条件に合うお客様を探しています";
        QTest::newRow("条件呼出") << "cmdF7"
                                  << "shown 検索条件を呼び出しています．．． 1回目の検索";
    }
    void aLongPassKeepsTheScreenUntilItsResult() {
        QFETCH(QString, action);
        QFETCH(QString, shown);
        storeSavedSearch(*gcnDB, 1, "呼出", {{PassSettings(), {"性別が「女性」"}}});
        auto* k = ctl<QPushButton>(search, action);
        HeldWork held(search, k);
        if (action == "cmdGo") {
            click(search, "cmdGo");
        } else {
            dialogs << [](Screen* s) {
                click(s, "lblName", 1);
                QTest::keyClick(s, Qt::Key_F1);
            };
            key(Qt::Key_F7);
        }
        QCOMPARE(held.seen, (QStringList{shown, "busy pointer", "key greyed", "picture kept"}));
        QCOMPARE(text("lblKekka"), action == "cmdGo" ? QString("5人") : QString("4人"));
        QVERIFY(!ctl(search, "cmdGo")->isEnabled());
        QVERIFY(!ctl(search, "cmdF7")->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(search->updatesEnabled());
    }

    // A saved line the search cannot read would be left out and widen the search: the
    // recall is refused, naming the line, and nothing on the screen changes.
    void anUnreadableStoredLineIsRefused() {
        ctl<QListWidget>(search, "lstJyouken")->addItem("性別が「男性」");
        PassSettings plain;
        recall({{plain, {"性別が「女性」"}}, {plain, {"会員番号が「１２～３４」"}}});
        QCOMPARE(msgs->texts(),
                 QStringList{"次の条件が読み取れないため、検索条件を呼び出せません。\r\n"
                             "会員番号が「１２～３４」"});
        QCOMPARE(msgs->shown[0].style, int(vbOKOnly | vbCritical));
        QCOMPARE(lines(), QStringList{"性別が「男性」"});
        QCOMPARE(text("lblKekka"), QString("0人"));
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM WrkSurch").toInt(), 0);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM WrkUserCountBak").toInt(), 0);
        QVERIFY(ctl(search, "cmdGo")->isEnabled());
        QCOMPARE(caption("F7"), QString("条件呼出"));
    }
};

QTEST_MAIN(SearchScreenTest)
#include "tst_searchscreen.moc"
