// The label sheet chooser and the layout editor, by keys and clicks: a layout made in
// an empty slot, its preview and start cell, and labels printed through the label
// printer settings, individually and joint-name.
#include "common/globals.h"
#include "common/screen.h"
#include "common/placement.h"
#include "common/screenfit.h"
#include "common/widgets.h"
#include "mail/contracts.h"
#include "mail/dmprint.h"
#include "mail/frmDMMenu.h"
#include "mail/frmTack.h"
#include "mail/frmTackSelect.h"
#include "platform/printers.h"
#include "support/printrecord.h"
#include "support/testsupport.h"
#include "mail/modaldialogs.h"
#include "mail/dmfixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>

void registerMailScreens();

namespace {

// Needs a focused widget in an active window, which is why open() waits for activation first.
void press(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }

void typeInto(Screen* s, const char* box, const QString& text) {
    type(ctl<QLineEdit>(s, box), text);
}

void addSheet(int id) { saveTack(*gcnDB, id, kSheet24); }

}  // namespace

class TackScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<RecordingPrinter> printer;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<Screen> menu;
    // The provider that init() replaced; cleanup() puts it back, or the printer names made up here
    // would stay in force.
    std::function<QStringList()> previousPrinters;
    // A QPointer, since a closed screen may already be deleted; gone() counts that and a mere
    // unload alike.
    QPointer<Screen> screen;

    void open(Screen* s) {
        screen = s;
        s->showModeless();
        // A failed QVERIFY returns only from this helper; the test that called it still runs its
        // next step.
        QVERIFY(QTest::qWaitForWindowActive(s));
    }
    bool gone() const { return !screen || screen->isUnloaded(); }
    bool active(const char* key) { return Screen::isActive(ctl<QPushButton>(screen, key)); }

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        printer = std::make_unique<RecordingPrinter>();
        dialogs = std::make_unique<Dialogs>();
        previousPrinters = setPrinterNames([] { return QStringList{"Label", "Office"}; });
        giTenpoCD = 1;
        glDMFilter = 0;
        gbTackRenmei = false;
        menu = standIn<frmDMMenuContract>();
        menu->showModeless();
        // Hidden here, so that finding the menu visible later proves it was shown again.
        menu->hide();
        // The label printer settings confirmed as they stand.
        dialogs->drive["frmPrintDlg"] = [](Screen* s) { QTest::keyClick(s, Qt::Key_F1); };
    }
    void cleanup() {
        // The screen goes first, while the folder, messages and dialog drivers it may use still
        // exist.
        if (screen) delete screen;
        menu.reset();
        setPrinterNames(previousPrinters);
        dialogs.reset();
        printer.reset();
        msgs.reset();
        folder.reset();
    }

    // Drawn smaller, the sheet's picture is drawn smaller with the boxes that stand on it:
    // the first label's right edge where it is drawn, not where it would be at full size.
    void theDiagramDrawnSmaller() {
        const DrawnAt drawnAt(0.87);
        glID = 1;
        open(new frmTack);
        const QImage drawn = ctl(screen, "imgTack")->grab().toImage();
        const auto dark = [&](int x) { return qGray(drawn.pixel(x, 60)) < 200; };
        // An edge at x 200 at full size comes to 200 × 0.87 = 174, so one of these two columns is
        // dark and 200 itself is clear.
        QVERIFY(dark(173) || dark(174));
        QVERIFY(!dark(200));
    }

    void aNewLayoutIsMadeCheckedAndSaved() {
        // Slot 4 has no row, so the editor starts a new layout with one label in one column.
        glID = 4;
        auto* e = new frmTack;
        open(e);
        QCOMPARE(controlText(e, "lblMen"), QString("１"));
        QCOMPARE(controlText(e, "lblRetu"), QString("１"));
        // With one column there is no neighbour to keep a gap to, so txtRMrg is locked, and the
        // label count stops at 9.
        QVERIFY(ctl<QLineEdit>(e, "txtRMrg")->isReadOnly());
        QCOMPARE(ctl<QSpinBox>(e, "udMen")->maximum(), 9);
        QVERIFY(!active("cmdF3"));
        QCOMPARE(focused(), QString("txtTitle"));
        press(Qt::Key_Escape);
        QCOMPARE(msgs->texts(), QStringList{"タックシール名は必須です。"});
        QVERIFY(!gone());
        typeInto(e, "txtTitle", "A4 24面");
        press(Qt::Key_Return);
        QCOMPARE(focused(), QString("txtLMrg"));
        typeInto(e, "txtLMrg", "5");
        press(Qt::Key_Return);
        typeInto(e, "txtTMrg", "10");
        press(Qt::Key_Return);
        // Leaving the box brings the value to one decimal: 33.94 becomes 33.9.
        typeInto(e, "txtHeight", "33.94");
        press(Qt::Key_Return);
        QCOMPARE(ctl<QLineEdit>(e, "txtHeight")->text(), QString("33.9"));
        // 20 is below the allowed 50, so the focus is held in the box.
        typeInto(e, "txtWidth", "20");
        press(Qt::Key_Return);
        QCOMPARE(msgs->texts().last(),
                 QString("数値が正しくありません。\r\n50～999.9以内で入力してください。"));
        QCOMPARE(focused(), QString("txtWidth"));
        typeInto(e, "txtWidth", "66");
        // The columns come first: with one column the count is limited to 9 and QSpinBox would
        // clamp 24.
        ctl<QSpinBox>(e, "udRetu")->setValue(3);
        ctl<QSpinBox>(e, "udMen")->setValue(24);
        QCOMPARE(controlText(e, "lblMen"), QString("２４"));
        QVERIFY(!ctl<QLineEdit>(e, "txtRMrg")->isReadOnly());
        typeInto(e, "txtRMrg", "2.5");
        msgs->shown.clear();
        press(Qt::Key_Escape);  // 5 + 3 × (66 + 2.5) = 210.5
        QCOMPARE(msgs->texts(), QStringList{"横幅の指定が用紙サイズを超えています。"});
        QVERIFY(!gone());
        // Now 5 + 3 × (65 + 2.5) = 207.5, which fits where 210.5 did not.
        typeInto(e, "txtWidth", "65");
        msgs->shown.clear();
        QVERIFY(sweepScreenSave(
                    e, [] { press(Qt::Key_Escape); }, *msgs) > 0);
        QVERIFY(gone());
        QVERIFY(gbRefresh);
        // Joining the columns lets one comparison cover five of them; in SQL a NULL in any one
        // would make the whole result NULL.
        QCOMPARE(gcnDB
                     ->scalar("SELECT Tack_Name || '/' || Tack_MenSuu || '/' || Tack_RetuSuu || "
                              "'/' || Tack_Height || '/' || Tack_RMrg FROM TblTack WHERE Tack_ID "
                              "= 4")
                     .toString(),
                 QString("A4 24面/24/3/33.9/2.5"));
    }

    // The arrows go between the boxes as they lie on the diagram; Left and Right only
    // from the caret at the end they point to; a locked gap is passed over.
    void theArrowsFollowTheDiagram() {
        glID = 1;
        auto* e = new frmTack;
        open(e);
        struct Case {
            const char* from;
            Qt::Key key;
            int caret;  // -1: the whole text selected, as on entering the box
            const char* to;
        };
        // The order matters. A row with -1 relies on the box having just been entered: the fourth
        // row leaves txtHeight, so the fifth enters it again with its text selected, and Left
        // stays. Caret 1 is the end of the text, as these boxes hold a single character in an
        // empty slot.
        const Case cases[] = {
            {"txtTitle", Qt::Key_Down, -1, "txtTMrg"},
            {"txtTMrg", Qt::Key_Up, -1, "txtTitle"},
            {"txtTMrg", Qt::Key_Down, -1, "txtHeight"},
            {"txtHeight", Qt::Key_Left, 0, "txtLMrg"},
            {"txtHeight", Qt::Key_Left, -1, "txtHeight"},
            {"txtHeight", Qt::Key_Right, 1, "txtWidth"},
            {"txtWidth", Qt::Key_Right, 1, "txtWidth"},  // one column: txtRMrg is locked
            {"txtLMrg", Qt::Key_Down, -1, "txtDMrg"},
            {"txtDMrg", Qt::Key_Up, -1, "txtHeight"},
        };
        for (const Case& c : cases) {
            auto* box = ctl<QLineEdit>(e, c.from);
            box->setFocus();
            if (c.caret >= 0) box->setCursorPosition(c.caret);
            QTest::keyClick(box, c.key);
            QCOMPARE(focused(), QString(c.to));
        }
        // A second column raises the label count from 1 to 2 and unlocks the gap, so Right from
        // the end of txtWidth, which stayed put above, now reaches txtRMrg.
        ctl<QSpinBox>(e, "udRetu")->stepUp();
        QCOMPARE(ctl<QSpinBox>(e, "udMen")->value(), 2);
        QVERIFY(!ctl<QLineEdit>(e, "txtRMrg")->isReadOnly());
        auto* width = ctl<QLineEdit>(e, "txtWidth");
        width->setFocus();
        width->setCursorPosition(1);
        QTest::keyClick(width, Qt::Key_Right);
        QCOMPARE(focused(), QString("txtRMrg"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);  // selected on entering: stays
        QCOMPARE(focused(), QString("txtRMrg"));
    }

    void aStoredLayoutIsDeletedOnlyWhenConfirmed() {
        addSheet(7);
        glID = 7;
        auto* e = new frmTack;
        open(e);
        QCOMPARE(ctl<QLineEdit>(e, "txtWidth")->text(), QString("66"));
        QCOMPARE(controlText(e, "lblMen"), QString("２４"));
        msgs->answer(vbNo);
        press(Qt::Key_F3);
        QCOMPARE(msgs->texts(), QStringList{"データを削除します。よろしいですか？"});
        QVERIFY(!gone());
        // Neither a No nor the close box ends the editor; F4 leaves it without changing the table,
        // so gbRefresh is false.
        pressCloseBox(e);
        QVERIFY(!gone());
        press(Qt::Key_F4);
        QVERIFY(gone());
        QVERIFY(!gbRefresh);
        glID = 7;
        open(new frmTack);
        msgs->answer(vbYes);
        press(Qt::Key_F3);
        QVERIFY(gone());
        QVERIFY(gbRefresh);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblTack").toInt(), 0);
    }

    // The direct-mail menu's two label buttons open the chooser in their mode; the
    // chooser's way back shows the menu again.
    void theMenusLabelButtonsOpenTheChooser() {
        registerMailScreens();
        menu.reset();
        QPointer<Screen> dm = new frmDMMenu;
        dm->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(dm));
        for (const char* button : {"cmdTack", "Command2"}) {
            QTest::mouseClick(ctl(dm, button), Qt::LeftButton);
            // The menu created this chooser itself, so it has to be looked up by name before
            // gone() can follow it.
            screen = findScreen("frmTackSelect");
            QVERIFY(screen && screen->isVisible());
            QVERIFY(!dm->isVisible());
            // QByteArray compares the characters; comparing the two pointers would not be
            // reliable.
            QCOMPARE(gbTackRenmei, QByteArray(button) == "Command2");
            QVERIFY(QTest::qWaitForWindowActive(screen));
            press(Qt::Key_Escape);
            QVERIFY(gone());
            QVERIFY(dm->isVisible());
        }
        // cleanup() knows nothing of this menu, so it is deleted here.
        delete dm;
    }

    // New in an empty slot, left unchanged, then deleted: the chooser follows the editor.
    void theEditorsAnswerComesBackToTheChooser() {
        open(new frmTackSelect);
        QTest::mouseClick(ctl(screen, "lblName", 3), Qt::LeftButton);
        QVERIFY(!screen->findChild<QLabel*>(controlName("lblSeal", 1)));
        QString editorAction;
        // One driver serves three visits: it reads editorAction by reference when the editor
        // opens, so the action must be set before the key is pressed.
        dialogs->drive["frmTack"] = [&](Screen* s) {
            if (editorAction == "new") {
                QCOMPARE(glID, 3);
                type(ctl<QLineEdit>(s, "txtTitle"), "ハガキ大");
                type(ctl<QLineEdit>(s, "txtHeight"), "100");
                type(ctl<QLineEdit>(s, "txtWidth"), "148");
            } else if (editorAction == "delete") {
                msgs->answer(vbYes);
                QTest::keyClick(s, Qt::Key_F3);
                // A confirmed delete closes the editor, so no further key may follow.
                return;
            }
            QTest::keyClick(s, editorAction == "new" ? Qt::Key_Escape : Qt::Key_F4);
        };
        editorAction = "new";
        press(Qt::Key_F3);
        QCOMPARE(controlText(screen, "lblName", 3), QString("ハガキ大"));
        // A stored slot can be printed or edited (F1, F4), an empty one only filled (F3).
        QVERIFY(active("cmdF1") && !active("cmdF3") && active("cmdF4"));
        QVERIFY(screen->findChild<QLabel*>(controlName("lblSeal", 1)));
        QTest::mouseClick(ctl(screen, "lblSeal", 1), Qt::LeftButton);
        const auto startColour = [&] {
            return ctl<QLabel>(screen, "lblSeal", 1)->palette().color(QPalette::Window);
        };
        QCOMPARE(startColour(), vbColor(0xFFFFC0));
        // Three notches towards the user scroll the chosen row out of sight; the layout,
        // its preview and the start cell stay. The bar stops at slots 90 to 99.
        for (int n = 0; n < 3; ++n) {
            // An angle delta of -120 is one notch and moves the list by one slot, so three take
            // the first row from slot 1 to slot 4.
            QWheelEvent wheel(QPointF(5, 5), QPointF(screen->mapToGlobal(QPoint(100, 100))),
                              QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(ctl(screen, "lblName", 5), &wheel);
        }
        QCOMPARE(controlText(screen, "lblID", 1), QString("4"));
        QVERIFY(!ctl<QLabel>(screen, "lblBack", 1)->autoFillBackground());
        QCOMPARE(startColour(), vbColor(0xFFFFC0));
        auto* bar = screen->findChild<QScrollBar*>("vsbBar");
        bar->setValue(bar->maximum());
        QCOMPARE(controlText(screen, "lblID", 1), QString("90"));
        QCOMPARE(controlText(screen, "lblID", 10), QString("99"));
        bar->setValue(bar->minimum());
        // The highlight belongs to the slot, so it comes back with slot 3 on the third row.
        QVERIFY(ctl<QLabel>(screen, "lblBack", 3)->autoFillBackground());
        editorAction = "leave";
        press(Qt::Key_F4);
        // Leaving the editor without a change must not reset the start cell.
        QCOMPARE(startColour(), vbColor(0xFFFFC0));
        editorAction = "delete";
        press(Qt::Key_F4);
        QCOMPARE(controlText(screen, "lblName", 3), QString());
        QVERIFY(!active("cmdF1") && active("cmdF3") && !active("cmdF4"));
        QVERIFY(!screen->findChild<QLabel*>(controlName("lblSeal", 1)));
        QCOMPARE(dialogs->opened, QStringList(3, "frmTack"));
        pressCloseBox(screen);
        QVERIFY(!gone());
    }

    void theChooserPrintsIndividualLabelsFromTheStartCell() {
        addSheet(2);
        gcnDB->exec("INSERT INTO TblTack VALUES (150, 'out of range', 1, 1, 0, 0, 0, 0, 30, 50)");
        addDm({.id = 1, .name = "山田 花子"});
        // Thirty full-width characters are too wide for a label, so this customer is left out and
        // counted in the message at the end.
        addDm({.id = 2, .name = QString(30, QChar(u'長'))});
        gtSysPrint = {.Printer = "Label", .MarginU = 0, .MarginL = 0};
        // The stored margins differ from the zeros in gtSysPrint. The PDF test passes the same 1.5
        // and -0.5 and expects the same x of 78 in cell 5.
        gcnDB->exec("INSERT INTO tblSysPrint VALUES (1, 'Label', 1.5, -0.5)");
        open(new frmTackSelect);
        QCOMPARE(controlText(screen, "lblID", 1), QString("1"));
        QCOMPARE(controlText(screen, "lblName", 2), QString("A4 24面"));
        QVERIFY(!active("cmdF1") && !active("cmdF3") && !active("cmdF4"));
        QTest::mouseClick(ctl(screen, "lblName", 1), Qt::LeftButton);
        QVERIFY(!active("cmdF1") && active("cmdF3") && !active("cmdF4"));
        QTest::mouseClick(ctl(screen, "lblName", 2), Qt::LeftButton);
        QVERIFY(active("cmdF1") && !active("cmdF3") && active("cmdF4"));
        QVERIFY(screen->findChild<QLabel*>(controlName("lblSeal", 24)));
        QCOMPARE(placed(ctl(screen, "lblSeal", 2)).x(), twips(1043));
        press(Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{"印刷開始位置を選択してください。"});
        QCOMPARE(msgs->shown[0].title, QString("選択エラー"));
        QTest::mouseClick(ctl(screen, "lblSealNo", 5), Qt::LeftButton);
        QCOMPARE(ctl<QLabel>(screen, "lblSeal", 5)->palette().color(QPalette::Window),
                 vbColor(0xFFFFC0));
        // Without a printer F1 stops before the settings dialog opens, and the chooser keeps its
        // start cell for the next try.
        setPrinterNames([] { return QStringList(); });
        press(Qt::Key_F1);
        QCOMPARE(msgs->texts().last(), QString("プリンタが存在しません。"));
        QVERIFY(dialogs->opened.isEmpty() && !gone());
        setPrinterNames([] { return QStringList{"Label", "Office"}; });
        press(Qt::Key_F1);
        QCOMPARE(dialogs->opened, QStringList{"frmPrintDlg"});
        QCOMPARE(printer->last().pages.size(), 1);
        QCOMPARE(printer->jobs.last().printer, QString("Label"));
        const PrintPage& p = printer->last().pages[0];
        const PrintText* zip = findText(p, "〒 150-0001");
        QVERIFY(zip);
        QCOMPARE(zip->pos, QPointF(78.0, 45.4 + 4.95));  // a one-line address, cell 5
        QVERIFY(!findText(p, QString(30, QChar(u'長')) + " 様"));
        QCOMPARE(msgs->texts().last(),
                 QString("お名前がラベルの幅に収まらないため、1名のお客様のタックシールを印刷しませ"
                         "んでした。"));
        QVERIFY(gone());
        QVERIFY(menu->isVisible());
    }

    void jointLabelsWaitForTheSummarysChoice() {
        addSheet(1);
        addDm({.id = 1, .renmei = 1});
        // This customer is outside the result but is printed all the same, as a member of the
        // first one's group.
        addDm({.id = 2, .renmei = 1, .inResult = false});
        addFamilyMember(1, 1, 1, "山田", "花子");
        addFamilyMember(1, 2, 2, "山田", "一郎");
        gbTackRenmei = true;
        open(new frmTackSelect);
        QTest::mouseClick(ctl(screen, "lblName", 1), Qt::LeftButton);
        QTest::mouseClick(ctl(screen, "lblSeal", 1), Qt::LeftButton);
        QString caption;
        bool confirm = false;
        // The driver reads confirm by reference, so the same dialog is cancelled on the first F1
        // and accepted on the second.
        dialogs->drive["frmRenmeiMsg"] = [&](Screen* s) {
            caption = s->windowTitle();
            QTest::mouseClick(ctl(s, confirm ? "cmdGo" : "cmdCancel"), Qt::LeftButton);
        };
        press(Qt::Key_F1);
        QCOMPARE(caption, QString("連名タック印刷"));
        QVERIFY(printer->jobs.isEmpty());
        QVERIFY(!gone());
        confirm = true;
        press(Qt::Key_F1);
        // The first two texts of the page are skipped; the names follow in member order.
        QCOMPARE(pageTexts(printer->last().pages[0]).mid(2),
                 QStringList({"山田  花子 様", "山田  一郎 様"}));
        QVERIFY(gone());
        QVERIFY(menu->isVisible());
    }

    // The widths the labels are wrapped and centred by are the printed font's.
    void aLabelAsAPdfHasItsTextWhereTheSheetPutsIt() {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is missing: run scripts/setup");
        const TackPages pages = placeIndividualLabels(
            {{"〒 150-0001", "山田 花子 様", {"東京都渋谷区", "神宮前1-1", "", ""}}}, kSheet24, 5,
            1.5, -0.5, fixedPitchMm);
        const QString pdf = folder->file("labels.pdf");
        QVERIFY(printToPdf(labelDocument(pages), pdf).ok());
        QProcess p;
        p.start(pdftotext, {"-bbox", pdf, "-"});
        QVERIFY(p.waitForFinished());
        const QString html =
            QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        const auto box = [&](const QString& word) {
            const QRegularExpression re(QString("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                                "xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">%1</word>")
                                            .arg(word));
            const QRegularExpressionMatch m = re.match(html);
            // Only the left, top and right edges are read; the height 1 is a filler that keeps a
            // found box valid, while a word not found gives an invalid one.
            return m.hasMatch() ? QRectF(m.captured(1).toDouble(), m.captured(2).toDouble(),
                                         m.captured(3).toDouble() - m.captured(1).toDouble(), 1)
                                : QRectF();
        };
        // Points per millimetre: 78 mm is about 221.1 points.
        const double pt = 72 / 25.4;
        // Cell 5: the address at (78, 53.35) mm, six full-width characters of 9 points.
        const QRectF address = box("東京都渋谷区");
        QVERIFY2(address.isValid(), qPrintable(html));
        QVERIFY(qAbs(address.x() - 78.0 * pt) < 1.0);
        QVERIFY(qAbs(address.y() - 53.35 * pt) < 3.0);
        QVERIFY(qAbs(address.width() - 6 * 9) < 1.5);
        // The name of 12 points is centred on x 106 mm.
        const QRectF surname = box("山田"), honorific = box("様");
        QVERIFY2(surname.isValid() && honorific.isValid(), qPrintable(html));
        QVERIFY(qAbs((surname.left() + honorific.right()) / 2 - 106.0 * pt) < 1.5);
    }
};

QTEST_MAIN(TackScreensTest)
#include "tst_frmTackSelect.moc"
