// Item entry's 決定 settling a visit of the real reception board, with a stand-in for the
// register: the visit's row takes a continuation row at six filled slots and gives it up
// at five, as a freshly built board would show it; the board's register cell settles at
// once; a refused commit leaves item entry open with its lines and the board as it was; a
// bill too large never reaches the register.
#include "common/basTidewell.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "entry/billlines.h"
#include "entry/boardcells.h"
#include "entry/frmKoumokuSelect.h"
#include "reception/contracts.h"
#include "reception/frmUketuke.h"
#include "register/contracts.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QPointer>
#include <QTest>

namespace {
using B = frmUketukeContract;
const QDate kDay(2026, 12, 15);

QString text(QWidget* s, const QString& name, int index = -1) {
    return controlText(s, name, index);
}

// The board's rows as a person sees them: a hidden box's colour does not show.
BoardRows seen(const QWidget* board) {
    BoardRows b = readBoardRows(board, 1);
    for (BoardGridRow& row : b.rows)
        for (int k = 0; k < 5; ++k) row.pink[k] = row.pink[k] && row.marker[k];
    b.saisyuGyou.clear();
    return b;
}
QString joined(const std::array<QString, 5>& cells) {
    return QStringList(cells.begin(), cells.end()).join('/');
}
QString describe(const BoardRows& b) {
    QStringList out;
    for (int r = 1; r <= 15; ++r) {
        const BoardGridRow& row = b.rows[r];
        out << QStringList{row.id,
                           row.raiten,
                           row.rezi,
                           row.reziTan,
                           joined(row.koumoku),
                           joined(row.tantou),
                           QString::number(row.line) + QString::number(row.deleteEnabled)}
                   .join(';');
    }
    return out.join('\n');
}
}  // namespace

class TestCommitOnBoard : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    std::function<QDateTime()> clock;
    QPointer<frmUketuke> board;
    QPointer<frmKoumokuSelect> entry;
    QStringList opened;
    bool wholeBillDiscount = false;  // the register gives the class-1 whole-bill discount
    bool correct = false;            // the register is left by 訂正

    // What the register hands back when it is confirmed, or corrected.
    void registerAnswers(Screen* rezi) {
        opened << rezi->objectName();
        if (correct) {
            emptyWholeBill(gtMeisai, 0);
            gbBackToEntry = true;
            rezi->leave();
            return;
        }
        if (wholeBillDiscount) {
            typMeisai& d = gtMeisai[kWholeBillSlot1];
            d = typMeisai{.TyuName = "分類１割引",
                          .DID = 4,
                          .TID = 1,
                          .SID = 1,
                          .Name = "分類１:10%割引",
                          .Kingaku = -2000,
                          .Tax = -200,
                          .TantouSei = "田中",
                          .Tantou = 1,
                          .Kosuu = 1};
        }
        giReziTantou = 2;
        gdKurejitto = 0;
        gdGenkin = 20000;
        giReziRitu = {0, qint16(wholeBillDiscount ? 10 : 0), 0};
        gbRefresh = true;
        rezi->leave();
    }
    void openEntry(int row) {
        gfrmCaller = board;
        giRow = qint16(row);
        glID = text(board, B::lblID, row).toInt();
        entry = new frmKoumokuSelect;
        entry->showModeless();
        if (!QTest::qWaitForWindowActive(entry)) qWarning("item entry did not become active");
    }
    // The same day on a board built afresh from the database.
    BoardRows freshBoard() {
        auto fresh = std::make_unique<frmUketuke>();
        return seen(fresh.get());
    }

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        clock = setClock([] { return QDateTime(kDay, QTime(11, 0)); });
        giTenpoCD = 1;
        addStaff({.id = 1, .sei = "田中", .mei = "一郎"});
        addStaff({.id = 2, .sei = "鈴木", .mei = "花子"});
        addCustomer({.id = 25, .name = "山田 花子", .tantou = 1});
        gcnDB->exec("INSERT OR REPLACE INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, "
                    "TBunrui_Name) VALUES (4, 1, '分類１割引')");
        addItem({.did = 1, .sid = 1, .name = "カット", .price = 4000, .tax = 400});
        // Three visits: 11 on the top row with five lines, then 12 and 13.
        addSale(
            {.id = 11, .date = QDateTime(kDay, QTime(10, 0)), .user = 25, .rezi = std::nullopt});
        for (int k = 0; k < 5; ++k)
            addSaleLine({.id = 11, .price = 4000, .tax = 400, .staff = 1, .satei = 0});
        addSale({.id = 12, .date = QDateTime(kDay, QTime(9, 0)), .rezi = std::nullopt});
        addSale({.id = 13, .date = QDateTime(kDay, QTime(8, 0)), .rezi = std::nullopt});
        opened.clear();
        wholeBillDiscount = false;
        correct = false;
        registerScreen(frmReziContract::screen,
                       [] { return standIn<frmReziContract>().release(); });
        setModalHandler([this](Screen* s) {
            if (s->objectName() == frmReziContract::screen) registerAnswers(s);
        });
        board = new frmUketuke;
        board->showModeless();
    }
    void cleanup() {
        delete entry;
        delete board;
        setModalHandler(nullptr);
        registerScreen(frmReziContract::screen, {});
        setClock(clock);
        msgs.reset();
        folder.reset();
    }

    void aSixthSlotTakesAContinuationRowAndFiveGiveItUp() {
        QCOMPARE(text(board, B::lblID, 2), QString("12"));
        openEntry(1);
        wholeBillDiscount = true;
        QTest::keyClick(entry, Qt::Key_F1);
        QCOMPARE(opened, QStringList{"frmRezi"});
        QVERIFY(!entry || entry->isUnloaded());
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(
            gcnDB->scalar("SELECT COUNT(*) FROM TblUriageMeisai WHERE UMeisai_ID = 11").toInt(), 6);
        // Row 2 continues visit 11 with its sixth item, the pink whole-bill discount.
        QCOMPARE(text(board, B::lblID, 2), QString("11"));
        QVERIFY(text(board, B::lblRaiten, 2).isEmpty());
        QCOMPARE(text(board, B::lblKoumoku1, 2), QString("値 引  分類１割引"));
        QVERIFY(!ctl(board, B::cmdDelete, 2)->isEnabled());
        QCOMPARE(text(board, B::lblID, 3), QString("12"));
        QCOMPARE(text(board, B::lblRezi, 1), QString(" ¥19,800"));
        QCOMPARE(text(board, B::lblReziTan, 1), QString("鈴木"));
        QCOMPARE(text(board, B::Tobashi), QString("1"));
        const BoardRows rewritten = seen(board);
        QCOMPARE(describe(rewritten), describe(freshBoard()));
        QVERIFY(rewritten.rows[2].marker[0] && rewritten.rows[2].pink[0]);

        // Settled again with five slots: the rows below move back up.
        openEntry(1);
        wholeBillDiscount = false;
        QTest::keyClick(entry, Qt::Key_F1);
        QVERIFY(!entry || entry->isUnloaded());
        QCOMPARE(text(board, B::lblID, 2), QString("12"));
        QCOMPARE(text(board, B::lblRaiten, 2), QString("9:00"));
        QVERIFY(ctl(board, B::cmdDelete, 2)->isEnabled());
        QCOMPARE(text(board, B::lblID, 3), QString("13"));
        QCOMPARE(text(board, B::Tobashi), QString("0"));
        // The board painted its bottom row again when item entry closed.
        QCOMPARE(text(board, B::SaisyuGyou), QString("0"));
        QCOMPARE(describe(seen(board)), describe(freshBoard()));
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblUriageTeisei").toInt(), 1);
    }

    void theRegisterCellSettlesAgainAtOnce() {
        openEntry(1);
        QTest::keyClick(entry, Qt::Key_F1);
        QCOMPARE(text(board, B::lblRezi, 1), QString(" ¥22,000"));
        // The board's register cell opens item entry straight on to the register.
        registerScreen(frmKoumokuSelect::screen, [] { return new frmKoumokuSelect; });
        wholeBillDiscount = true;
        click(board, B::lblReziTobiClick, 1);
        registerScreen(frmKoumokuSelect::screen, {});
        QCOMPARE(opened, QStringList({"frmRezi", "frmRezi"}));
        QCOMPARE(text(board, B::lblRezi, 1), QString(" ¥19,800"));
        QCOMPARE(text(board, B::lblID, 2), QString("11"));
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblUriageTeisei").toInt(), 1);
        QVERIFY(msgs->shown.isEmpty());
    }

    void aRefusedCommitChangesNothing() {
        openEntry(1);
        wholeBillDiscount = true;
        const QString boardBefore = describe(seen(board));
        const int writes = sweepScreenSave(
            entry,
            [&] {
                // What the attempt before left: the lines, and the board as stored.
                QCOMPARE(lineCount(gtMeisai), 5);
                QVERIFY(isEmptySlot(gtMeisai[kWholeBillSlot1]));
                QCOMPARE(describe(seen(board)), boardBefore);
                QTest::keyClick(entry, Qt::Key_F1);
            },
            *msgs);
        QCOMPARE(writes, 14);  // BEGIN, allocations 2, lines 7, journal, sale, work row, COMMIT
        QVERIFY(!entry || entry->isUnloaded());
        QCOMPARE(text(board, B::lblID, 2), QString("11"));
    }

    void aBillTooLargeNeverReachesTheRegister() {
        gcnDB->exec("UPDATE TblUriageMeisai SET UMeisai_Kingaku = 999999999, UMeisai_Kosuu = 3 "
                    "WHERE UMeisai_ID = 11 AND UMeisai_Renban = 2");
        openEntry(1);
        const QString before = databaseDump(*gcnDB);
        QTest::keyClick(entry, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{"No.2 の金額が大きすぎるため登録できません。\r\n"
                                            "単価または個数を訂正してください。"});
        QVERIFY(opened.isEmpty());
        QVERIFY(entry && !entry->isUnloaded());
        QCOMPARE(databaseDump(*gcnDB), before);
    }

    void theRegistersCorrectionWritesNothing() {
        openEntry(1);
        correct = true;
        const QString before = databaseDump(*gcnDB);
        const QString boardBefore = describe(seen(board));
        QTest::keyClick(entry, Qt::Key_F1);
        QCOMPARE(opened, QStringList{"frmRezi"});
        QVERIFY(entry && !entry->isUnloaded());
        QCOMPARE(databaseDump(*gcnDB), before);
        QCOMPARE(describe(seen(board)), boardBefore);
    }
};

QTEST_MAIN(TestCommitOnBoard)
#include "tst_commitonboard.moc"
