// The kana pad and its result cells on a small host screen, driven by clicks.
#include "common/commandrow.h"
#include "common/placement.h"
#include "common/globals.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/screenregistry.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "pickers/kanapad.h"
#include "support/testsupport.h"

#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Checks the kana pad on a host screen of its own, from the keys to the drawn pixels. A key writes
// half-width kana or letters into the target box, the search then fills the numbered cells from
// TblUser for shop giTenpoCD, and giPick holds the chosen cell, 0 for none. With nothing to show,
// lblKakushi covers the list. The tests call open() themselves, since some must add customers or
// set the drawing scale before the host is built.
void registerPickerScreens();

namespace {

// A picker as the widget's hosts are: a command row whose 決定 takes the focus after a choice.
class Host : public Screen {
public:
    explicit Host(KanaPadOptions options = {}) {
        setObjectName("frmHost");
        keys = CommandRow(this, {.first = QRect(8, 8, 72, 36), .pitch = 80},
                          {{"ESC", "戻　　る"}, {"F1", "決　　定"}});
        pad = new KanaPad(this, options);
        placeAt(pad, 8, 70);
        // The host's size follows from the pad's: 8 pixels are left on either side, and 70 above
        // plus 10 below make the 80.
        placeSize(this, placed(pad).width() + 16, placed(pad).height() + 80);
        // Notes a double click as cell and place: "2t" is the telephone of cell 2, "1n" the name
        // of cell 1.
        connect(pad, &KanaPad::cellDoubleClicked, this, [this](int cell, bool onName) {
            doubleClicks << QString("%1%2").arg(cell).arg(onName ? "n" : "t");
        });
        // A first search on the empty box, which leaves the list covered until something is typed.
        pad->search();
    }
    CommandRow keys;
    KanaPad* pad;
    QStringList doubleClicks;
};

// Name and telephone are built from the number, so a cell's text tells which customer it shows: 2
// gives 名2 and tel2. The shop defaults to the one init sets.
void addKana(int id, const QString& kana, int shop = 1) {
    gcnDB->exec("INSERT INTO TblUser (User_TenpoCD, User_ID, User_Kana, User_Name, User_Tel) "
                "VALUES (?, ?, ?, ?, ?)",
                {shop, id, kana, QString("名%1").arg(id), QString("tel%1").arg(id)});
}

// Everything a pad shows and holds, cell by cell, with the choice and the focus.
QStringList padState(Host* host) {
    QStringList state{host->pad->searchBox()->text(), QString::number(giPick), focused(),
                      ctl(host, "lblKakushi")->isVisible() ? "covered" : "shown"};
    // The separators keep the three labels apart, so a text that slips from one to another changes
    // the state. An empty cell gives "||".
    for (int n = 1; n <= kResultCells; ++n)
        state << ctl<QLabel>(host, "lblUser_ID", n)->text() + "|" +
                     ctl<QLabel>(host, "lblName", n)->text() + "|" +
                     ctl<QLabel>(host, "lblTel", n)->text();
    return state;
}

QLabel* label(QWidget* s, const char* name, int n) { return ctl<QLabel>(s, name, n); }
// Goes by the number, so a customer without a name still counts as a filled cell.
bool filled(QWidget* s, int n) { return !label(s, "lblUser_ID", n)->text().isEmpty(); }
bool highlighted(QWidget* s, int n) { return label(s, "lblKubomi", n)->autoFillBackground(); }
// isVisible() is true only while the host is shown too, so ask after open().
bool covered(QWidget* s) { return ctl(s, "lblKakushi")->isVisible(); }

}  // namespace

class KanaPadTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    QPointer<Host> host;

    // Overwrites the pointer without deleting what it held; a test that opens twice deletes the
    // first host itself.
    void open(KanaPadOptions options = {}) {
        host = new Host(options);
        host->showModeless();
        // The focus checks need an active window.
        QVERIFY(QTest::qWaitForWindowActive(host));
    }

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        giTenpoCD = 1;
    }
    void cleanup() {
        // Harmless when a test has already deleted the host, as the pointer is then null.
        delete host;
        folder.reset();
    }

    void keysWriteTheSearchText_data() {
        QTest::addColumn<QStringList>("keys");  // a number is cmdKana_n
        QTest::addColumn<QString>("text");
        // In half-width kana the mark is a character of its own: key 26 writes ﾊ, key 49 adds ﾞ,
        // and the box holds two characters. That is why ← can take the mark and leave ﾊ.
        QTest::newRow("a kana and the voiced mark") << QStringList{"26", "49"} << "ﾊﾞ";
        QTest::newRow("the semi-voiced mark") << QStringList{"26", "50"} << "ﾊﾟ";
        QTest::newRow("← drops the mark alone") << QStringList{"26", "49", "cmdBack"} << "ﾊ";
        QTest::newRow("small kana and を") << QStringList{"51", "56", "58", "47", "48"} << "ｧｯｬｦﾝ";
        QTest::newRow("a blank key") << QStringList{"1", "39", "57"} << "ｱ";
        // The same key depends on the mode: 6 writes B among the letters and ｶ among the kana. Key
        // 5 carries no letter and adds nothing.
        QTest::newRow("letters, and kana again")
            << QStringList{"cmdAbc", "6", "24", "5", "cmdAbc", "6"} << "BZｶ";
        QTest::newRow("space") << QStringList{"1", "cmdSpace", "2"} << "ｱ ｲ";
        QTest::newRow("← on an empty box") << QStringList{"cmdBack"} << "";
        QTest::newRow("Clear") << QStringList{"1", "2", "cmdClear"} << "";
        QStringList sixteen;
        for (int i = 0; i < 16; ++i) sixteen << "1";
        // Sixteen presses leave fifteen characters; the last is dropped and the earlier ones stay.
        QTest::newRow("no 16th character") << sixteen << QString(15, QChar(u'ｱ'));
    }
    void keysWriteTheSearchText() {
        QFETCH(QStringList, keys);
        open();
        for (const QString& k : keys) {
            bool number = false;
            const int n = k.toInt(&number);
            auto* b = number ? ctl<QPushButton>(host, "cmdKana", n) : ctl<QPushButton>(host, k);
            // Blank keys are disabled, so they are passed over, but the focus is still checked for
            // them.
            if (b->isEnabled()) QTest::mouseClick(b, Qt::LeftButton);
            // The table has no customers here, so no single hit can send the focus on to 決定.
            QCOMPARE(focused(), QString("PicFocus1"));
        }
        QTEST(host->pad->searchBox()->text(), "text");
    }

    void theModeKeySwitchesCaptionsAndActiveKeys() {
        open();
        auto key = [&](int k) { return ctl<QPushButton>(host, "cmdKana", k); };
        // The caption is full-width hiragana, though the key writes half-width ｶ.
        QCOMPARE(key(6)->text(), QString("か"));
        for (int k : {39, 40, 57}) QVERIFY(!key(k)->isEnabled());
        click(host, "cmdAbc");
        QCOMPARE(ctl<QPushButton>(host, "cmdAbc")->text(), QString("かな"));
        // The keys sampled are ends of the letter runs, which go in steps of five: A on 1, B on 6,
        // up to G on 31, then H on 2. The last run goes from V on 4 to Z on 24.
        QCOMPARE(key(1)->text() + key(31)->text() + key(2)->text() + key(4)->text() +
                     key(24)->text(),
                 QString("AGHVZ"));
        int active = 0;
        // Each enabled key adds one, so the sum must equal the 26 letters.
        for (int k = 1; k <= 60; ++k) active += key(k)->isEnabled();
        QCOMPARE(active, 26);
        QVERIFY(!key(5)->isEnabled() && !key(29)->isEnabled() && !key(36)->isEnabled());
        click(host, "cmdAbc");
        QCOMPARE(ctl<QPushButton>(host, "cmdAbc")->text(), QString("ABC"));
        QCOMPARE(key(50)->text(), QString("ﾟ"));
        for (int k : {39, 40, 57}) QVERIFY(!key(k)->isEnabled());
        // Key 5 was dead among the letters and must come alive again with the kana.
        QVERIFY(key(5)->isEnabled());
    }

    void eachKeySearchesTheCells() {
        addKana(1, "ｶﾜ");
        addKana(2, "ｶﾞｸ");
        addKana(3, "ｻﾄｳ");
        addKana(4, "ｶﾜ", 2);  // another shop's
        open();
        QVERIFY(covered(host));
        // The click alone runs the search; the test does not call search() itself.
        click(host, "cmdKana", 6);  // ｶ
        QVERIFY(!covered(host));
        QCOMPARE(label(host, "lblName", 1)->text() + label(host, "lblName", 2)->text(),
                 QString("名1名2"));
        QCOMPARE(label(host, "lblTel", 2)->text(), QString("tel2"));
        QVERIFY(!filled(host, 3));
        // With two hits nothing is chosen for the user.
        QCOMPARE(giPick, qint16(0));
        // The hand cursor marks cells that can be chosen; an empty one keeps the arrow.
        QCOMPARE(label(host, "lblName", 1)->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(label(host, "lblName", 3)->cursor().shape(), Qt::ArrowCursor);

        // The mark narrows ｶ to ｶﾞ, which leaves ｶﾞｸ and drops ｶﾜ. The remaining customer moves up
        // into cell 1.
        click(host, "cmdKana", 49);  // ｶﾞ: one hit, chosen at once
        QCOMPARE(label(host, "lblName", 1)->text(), QString("名2"));
        QCOMPARE(giPick, qint16(1));
        QVERIFY(highlighted(host, 1));
        QCOMPARE(focused(), QString("cmdF1"));

        click(host, "cmdKana", 26);  // ｶﾞﾊ: nobody
        QVERIFY(covered(host));
        // A search without hits must also undo the earlier choice, or giPick would point at an
        // emptied cell.
        QCOMPARE(giPick, qint16(0));
        QVERIFY(!highlighted(host, 1));
        QVERIFY(!filled(host, 1));
    }

    void aClickChoosesAFilledCell() {
        // The kana ﾀ1 to ﾀ3 put customer n in cell n, so the number of a cell and that of its
        // customer agree below.
        for (int id = 1; id <= 3; ++id) addKana(id, "ﾀ" + QString::number(id));
        open();
        click(host, "cmdKana", 16);  // ﾀ
        // The telephone label takes the click as the name does; the whole cell is one target.
        QTest::mouseClick(label(host, "lblTel", 2), Qt::LeftButton);
        QCOMPARE(giPick, qint16(2));
        QVERIFY(highlighted(host, 2));
        QCOMPARE(focused(), QString("cmdF1"));
        QTest::mouseClick(label(host, "lblName", 3), Qt::LeftButton);
        QCOMPARE(giPick, qint16(3));
        QVERIFY(!highlighted(host, 2) && highlighted(host, 3));
        QCOMPARE(host->pad->cellId(3), 3);
        QCOMPARE(host->pad->cellName(3), QString("名3"));

        // An empty cell keeps the choice and still sends the focus to 決定.
        host->pad->searchBox()->setFocus();
        // The focus was moved to the search box just before, so finding it on 決定 shows that this
        // click sent it there.
        QTest::mouseClick(label(host, "lblName", 4), Qt::LeftButton);
        QCOMPARE(giPick, qint16(3));
        QCOMPARE(focused(), QString("cmdF1"));

        // Clear: the list is covered and the choice gone.
        click(host, "cmdClear");
        QVERIFY(covered(host));
        QCOMPARE(giPick, qint16(0));
        QVERIFY(!highlighted(host, 3));
    }

    void pressedLookAndDoubleClick() {
        for (int id = 1; id <= 2; ++id) addKana(id, "ﾅ" + QString::number(id));
        open();
        click(host, "cmdKana", 21);  // ﾅ
        QLabel* name = label(host, "lblName", 1);
        // Kept to measure the sinking against, and to see that release brings the label back
        // exactly.
        const QPoint rest = name->pos();
        QTest::mousePress(name, Qt::LeftButton);
        QVERIFY(gbPressed);
        QCOMPARE(label(host, "lblKubomi", 1)->lineWidth(), 1);
        QCOMPARE(name->pos(), rest + QPoint(1, 1));
        // The telephone lies in the same row as the name, so its height is measured from the
        // name's resting place.
        QCOMPARE(label(host, "lblTel", 1)->pos().y(), rest.y() + 1);
        QTest::mouseRelease(name, Qt::LeftButton);
        QVERIFY(!gbPressed);
        QCOMPARE(name->pos(), rest);
        QCOMPARE(label(host, "lblKubomi", 1)->lineWidth(), 0);

        // Neither the right button nor an empty cell draws anything pressed.
        QTest::mousePress(label(host, "lblName", 2), Qt::RightButton);
        // The right button is tried on a filled cell, so it is the button that is refused here,
        // not the cell.
        QVERIFY(!gbPressed);
        QTest::mouseRelease(label(host, "lblName", 2), Qt::RightButton);
        QTest::mousePress(label(host, "lblName", 5), Qt::LeftButton);
        QVERIFY(!gbPressed);
        QTest::mouseRelease(label(host, "lblName", 5), Qt::LeftButton);

        // A double click brings an ordinary press and release with it, so cell 2 ends up chosen as
        // well as reported.
        QTest::mouseDClick(label(host, "lblTel", 2), Qt::LeftButton);
        QTest::mouseDClick(label(host, "lblName", 5), Qt::LeftButton);  // empty: nothing
        QCOMPARE(host->doubleClicks, QStringList{"2t"});
        QCOMPARE(giPick, qint16(2));
    }

    // Drawn smaller, a pressed cell sinks one pixel from where it is drawn, each cell's
    // stripe lies under its own labels, and two rows are parted by one rule.
    void cellsDrawnSmaller() {
        // Set before open() so that the host is laid out at this scale, and held in a local so
        // that it lasts through the drawing and the pressing.
        const DrawnAt drawnAt(0.87);
        for (int id = 1; id <= 10; ++id) addKana(id, "ﾅ" + QString::number(id));
        open();
        click(host, "cmdKana", 21);  // ﾅ
        const QImage drawn = host->pad->grab().toImage();
        for (int n = 1; n <= 10; ++n) {
            const QRect tel = label(host, "lblTel", n)->geometry();
            // One pixel in from the telephone's right edge, at mid-height, the background shows.
            // Odd cells have the tinted stripe and even ones are white, so a stripe that rounding
            // had shifted into the next row would show as the wrong colour.
            QCOMPARE(QColor(drawn.pixel(tel.right() - 1, tel.center().y())),
                     n % 2 == 1 ? vbColor(0x00EFFFFF) : QColor(Qt::white));
        }

        // The cells overlap by their frame: one rule between two rows, however they round.
        const int x = label(host, "lblTel", 1)->geometry().right() - 1;
        const int top = label(host, "lblKubomi", 1)->geometry().top();
        const int bottom = label(host, "lblKubomi", 10)->geometry().bottom();
        QList<int> rules;  // the height of each run of rule pixels down the column
        // Goes one pixel past the last cell to catch a rule drawn too thick at the bottom, but
        // stops at the image's edge.
        for (int y = top; y <= std::min(bottom + 1, drawn.height() - 1); ++y) {
            // Rule pixels are dark and both stripe colours light, so half lightness parts them.
            const bool rule = QColor(drawn.pixel(x, y)).lightness() < 128;
            // A run starts at the top of the column or just below a light pixel. Testing y == top
            // first avoids looking at the pixel above the cells.
            if (rule && (y == top || QColor(drawn.pixel(x, y - 1)).lightness() >= 128))
                rules << 1;
            else if (rule)
                ++rules.last();
        }
        // Ten rows have eleven rules: the top, nine shared ones and the bottom. Rows that met
        // without overlapping would give a run of 2, and a gap between them a twelfth run.
        QCOMPARE(rules, QList<int>(11, 1));

        QLabel* name = label(host, "lblName", 1);
        const QRect rest = name->geometry();
        // The resting place is the full-size placement put through the scale, not a position
        // rounded some other way.
        QCOMPARE(rest, OwnPainter::at(placed(name)));
        QTest::mousePress(name, Qt::LeftButton);
        // The sinking is a whole pixel on the screen and is not scaled by 0.87.
        QCOMPARE(name->geometry(), rest.translated(1, 1));
        QTest::mouseRelease(name, Qt::LeftButton);
        QCOMPARE(name->geometry(), rest);
    }

    // A name too wide for its cell keeps the type its fit gives at full size, drawn at the
    // scale as its neighbours are, not fitted again from a type already drawn smaller.
    void aLongNameKeepsItsFullSizeFitDrawnSmaller() {
        // Seventeen full-width characters, too wide for a name cell.
        const QString name = QString::fromUtf8("佐々木") + QString(14, QChar(u'あ'));
        gcnDB->exec("INSERT INTO TblUser (User_TenpoCD, User_ID, User_Kana, User_Name, User_Tel) "
                    "VALUES (1, 1, 'ｻｻｷ', ?, '')",
                    {name});
        double full = 0;
        // Full size must come first, because the second round is measured against its height.
        for (const double scale : {1.0, 0.87}) {
            const DrawnAt drawnAt(scale);
            open();
            click(host, "cmdKana", 11);  // ｻ
            auto* cell = qobject_cast<FigureLabel*>(label(host, "lblName", 1));
            QCOMPARE(cell->text(), name);
            const double height = shownInk(cell).height();
            if (scale == 1.0) full = height;
            // The ink should shrink by the scale alone: 20 px at full size would ask for 17.4 at
            // 0.87. The 1.5 px allow for rounding of the type; a second fit would make it smaller
            // still.
            QVERIFY2(qAbs(height - full * scale) <= 1.5,
                     qPrintable(
                         QString("%1 px at %2, %3 at full size").arg(height).arg(scale).arg(full)));
            // Deleted within the round, while its scale still holds and before open() replaces the
            // pointer.
            delete host;
        }
    }

    void typedTextIsTakenAsHalfWidthKana() {
        addKana(1, "ｻﾄｳ");
        open();
        QLineEdit* box = host->pad->searchBox();
        type(box, "さと");
        QCOMPARE(box->text(), QString("ｻﾄ"));
        QCOMPARE(giPick, qint16(1));  // the only hit
        // Added while the pad is open; the next search must read the table afresh to find it.
        addKana(2, "ｽｴ");
        // ゑ has no half-width form and goes in as ｴ, so the box matches the stored ｽｴ.
        type(box, "すゑ");
        QCOMPARE(box->text(), QString("ｽｴ"));
        QCOMPARE(ctl<QLabel>(host, "lblUser_ID", 1)->text(), QString("2"));
        // A conversion goes in as the kana typed for it.
        box->selectAll();
        // The input method first shows すえ, then commits 末. The pad has to remember the reading
        // from the first event, since the committed kanji no longer carries it.
        QInputMethodEvent composed("すえ", {});
        QApplication::sendEvent(box, &composed);
        QInputMethodEvent commit;
        commit.setCommitString("末");
        QApplication::sendEvent(box, &commit);
        QCOMPARE(box->text(), QString("ｽｴ"));
        type(box, QString(16, QChar(u'ｱ')));
        QCOMPARE(box->text(), QString(15, QChar(u'ｱ')));
        // A kanji stays as it is and counts as two units: seven make 14, and an eighth would make
        // 16, over the limit of 15.
        type(box, QString(8, QChar(u'山')));  // the other pickers count half-width units
        QCOMPARE(box->text(), QString(7, QChar(u'山')));
    }

    void anotherBoxOrNone() {
        addKana(1, "ﾏﾂ");
        open();
        QLineEdit other(host);
        other.setObjectName("txtFilter2");
        // From here the keys write into this box, and the pad's own box stays empty.
        host->pad->setTarget(&other);
        click(host, "cmdKana", 31);  // ﾏ
        QCOMPARE(other.text(), QString("ﾏ"));
        QVERIFY(host->pad->searchBox()->text().isEmpty());
        host->pad->search();
        // The pad's own box is empty, so a filled cell shows that the search reads the target.
        QVERIFY(filled(host, 1));
        // Without a target the keys have nowhere to write: neither the kana nor ← may touch the
        // box used before.
        host->pad->setTarget(nullptr);
        click(host, "cmdKana", 32);
        click(host, "cmdBack");
        QCOMPARE(other.text(), QString("ﾏ"));
        host->pad->search();
        // With no text to search by, the list is covered as it is for an empty box.
        QVERIFY(covered(host));
    }

    void theIdleWarmUpsLeaveEveryPadAsItWas() {
        // Names of every kind a cell draws: kanji, kana of both widths, letters, a Null
        // name, and telephones with their digits and marks; under a first key and beyond.
        const QStringList names{"山田　花子", "ｱｵｷ ﾕｳ", "アイカワ・ミキ", "Anna Smith",
                                "髙﨑　𠮷男"};
        // Odd numbers go under ｱ and even ones under ｶ, so the warm-ups meet customers under more
        // than one kana.
        for (int id = 1; id <= names.size(); ++id)
            gcnDB->exec("INSERT INTO TblUser (User_TenpoCD, User_ID, User_Kana, User_Name, "
                        "User_Tel) VALUES (1, ?, ?, ?, ?)",
                        {id, id % 2 ? "ｱ" + QString::number(id) : "ｶ" + QString::number(id),
                         names[id - 1], QString("03-12%1-(99)").arg(id)});
        // Name and telephone are left out, so they are Null; ｱﾝ puts this customer among the hits
        // shown below.
        gcnDB->exec("INSERT INTO TblUser (User_TenpoCD, User_ID, User_Kana) VALUES (1, 9, 'ｱﾝ')");
        open();
        click(host, "cmdKana", 1);  // ｱ
        QTest::mouseClick(label(host, "lblTel", 2), Qt::LeftButton);
        // A list on show and a choice made must both be there, or the comparisons could not tell
        // that a warm-up had cleared them.
        QVERIFY(!covered(host) && giPick == 2);
        const QStringList before = padState(host);
        const QImage shown = host->pad->grab().toImage();

        // As the menu runs them while idle, and once more with no database open.
        registerPickerScreens();
        // Runs the registered warm-ups until none is left.
        while (runNextWarmUp()) {
        }
        // Moving the connection out leaves gcnDB null for one call. It goes back before the pad
        // opened further down has to search.
        std::unique_ptr<Connection> held = std::move(gcnDB);
        KanaPad::warmUp(0);
        gcnDB = std::move(held);
        QCOMPARE(padState(host), before);
        // Compares the pictures pixel by pixel, which also catches a change in drawing that the
        // labels' texts would not show.
        QVERIFY(host->pad->grab().toImage() == shown);

        // A pad opened after them draws what the first one drew.
        delete host;
        open();
        click(host, "cmdKana", 1);
        QTest::mouseClick(label(host, "lblTel", 2), Qt::LeftButton);
        QCOMPARE(padState(host), before);
        QVERIFY(host->pad->grab().toImage() == shown);
    }

    void theCellsAloneWithASearchOfTheHost() {
        // Without the keys and the pad's own box, the host has to supply both the target and the
        // search.
        open({.pad = false});
        QVERIFY(!host->findChild<QWidget*>("cmdKana_1"));
        QVERIFY(!host->findChild<QWidget*>("txtFilter"));
        QLineEdit number(host);
        host->pad->setTarget(&number);
        // Stands in for the search of TblUser, which is empty here, and builds the key into the
        // first name to show what text it was given.
        host->pad->setSearch([](const QString& key) {
            return CustomerHits{{{7, "番号" + key, ""}, {70, "", ""}}, false};
        });
        number.setText("7");
        host->pad->search();
        QCOMPARE(host->pad->cellName(1), QString("番号7"));
        // The second hit has neither name nor telephone, yet it keeps its cell and its number.
        QCOMPARE(host->pad->cellId(2), 70);
    }
};

QTEST_MAIN(KanaPadTest)
#include "tst_kanapad.moc"
