// Enter and the arrows between boxes in rows and columns, driven as a person would.
#include "common/gridnavigator.h"
#include "common/placement.h"
#include "common/screen.h"
#include "support/testsupport.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

namespace {

// Three rows of boxes a0 b0 c0 / a1 b1 c1 / a2 b2 c2 showing rows of a list of
// six through a bar; column c is passed over. A box holding "bad" fails its check.
struct Grid : Screen {
    // Builds the boxes column by column, since the navigator takes a whole column with one check.
    // paint() reads the boxes back through the navigator, so it can run only after the columns are
    // added.
    explicit Grid(GridRules rules = {}, bool scrolls = true) {
        setObjectName("frmGrid");
        resize(400, 300);
        grid = new GridNavigator(this, rules);
        for (int c = 0; c < 3; ++c) {
            QVector<QWidget*> column;
            for (int r = 0; r < 3; ++r) {
                auto* e = new QLineEdit(this);
                // Column 1, row 2 gives "b2", the name by which the tests find a box and compare
                // the focus.
                e->setObjectName(QString("%1%2").arg(QChar('a' + c)).arg(r));
                place(e, 10 + 110 * c, 10 + 30 * r, 100, 24);
                column << e;
            }
            // The check gets the row within the grid, not the row of the list. Its message carries
            // that row, so a test can tell which box was checked: "bad 1" comes from row 1.
            grid->addColumn(column, [this, c](int row) {
                if (text(row, c) != "bad") return true;
                msgBox("bad " + QString::number(row));
                return false;
            });
        }
        grid->passOver(2);
        bar = new QScrollBar(this);
        // The value is the list row shown at the top: six rows less the three visible leave 0 to
        // 3.
        bar->setRange(0, 3);
        // A move of the bar rewrites column a alone; what is in b and c stays where it is.
        connect(bar, &QScrollBar::valueChanged, this, [this] { paint(); });
        if (scrolls) grid->setScrollBar(bar);
        paint();
    }
    QLineEdit* box(const QString& name) const { return findChild<QLineEdit*>(name); }
    QString text(int row, int column) const {
        return static_cast<QLineEdit*>(grid->box(row, column))->text();
    }
    // The boxes of column a show the list's rows.
    void paint() {
        // With the bar at 1 the boxes read row1, row2 and row3.
        for (int r = 0; r < 3; ++r)
            static_cast<QLineEdit*>(grid->box(r, 0))
                ->setText("row" + QString::number(bar->value() + r));
    }
    GridNavigator* grid;
    QScrollBar* bar;
};

}  // namespace

// Every test shows a real window and waits until it is active, because the results are read from
// the keyboard focus. Keys go to the focused box, and the tests then compare the focused name and,
// where there is one, the bar's value.
class GridNavigatorTest : public QObject {
    Q_OBJECT
private slots:
    void keysMove_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("text");  // "" keeps the box's text
        QTest::addColumn<int>("caret");     // -1: the whole text selected, as on entering
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("bar");
        const int enter = Qt::Key_Return, up = Qt::Key_Up, down = Qt::Key_Down, left = Qt::Key_Left,
                  right = Qt::Key_Right;
        QTest::newRow("Enter along the row") << "a0"
                                             << "" << -1 << enter << "b0" << 0;
        QTest::newRow("Enter to the next row, past c") << "b0"
                                                       << "" << -1 << enter << "a1" << 0;
        // b2 is the last box Enter can reach, as c is passed over. The bar goes from 0 to 1 and
        // the focus to a2, which then shows the next row of the list.
        QTest::newRow("Enter past the last box scrolls") << "b2"
                                                         << "" << -1 << enter << "a2" << 1;
        // The box is in row 1, so the one message expected is "bad 1", and neither focus nor bar
        // moves.
        QTest::newRow("a failing check keeps the focus") << "b1"
                                                         << "bad" << -1 << enter << "b1" << 0;
        QTest::newRow("Down") << "b0"
                              << "" << -1 << down << "b1" << 0;
        QTest::newRow("Down past the last row scrolls") << "a2"
                                                        << "" << -1 << down << "a2" << 1;
        QTest::newRow("Up at the top of the list stays") << "a0"
                                                         << "" << -1 << up << "a0" << 0;
        // Box a0 holds "row0", so caret 4 is behind its last character and Right leaves the box.
        // At caret 2, in the next case, the key still belongs to the text.
        QTest::newRow("Right at the end") << "a0"
                                          << "" << 4 << right << "b0" << 0;
        QTest::newRow("Right inside the text moves the caret") << "a0"
                                                               << "" << 2 << right << "a0" << 0;
        QTest::newRow("Right over a selection from the start stays")
            << "a0"
            << "" << -1 << right << "a0" << 0;
        // The text is needed so that there is something to select. Left leaves from a full
        // selection, while Right, in the case above, stays.
        QTest::newRow("Left over a selection from the start") << "b0"
                                                              << "xy" << -1 << left << "a0" << 0;
        // b1 is empty, so Right has no text to cross and leaves at once; it stays in row 1.
        QTest::newRow("Right round the row, past c") << "b1"
                                                     << "" << -1 << right << "a1" << 0;
        QTest::newRow("Left round the row, past c") << "a1"
                                                    << "" << 0 << left << "b1" << 0;
        QTest::newRow("out of the passed-over column") << "c1"
                                                       << "" << -1 << right << "a1" << 0;
        // Enter goes on in reading order from c1, so it lands in row 2, where Right from the same
        // box goes round row 1.
        QTest::newRow("Enter out of the passed-over column") << "c1"
                                                             << "" << -1 << enter << "a2" << 0;
    }
    void keysMove() {
        QFETCH(QString, from);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(QString, to);
        QFETCH(int, bar);
        TestFolder folder(false);
        ScriptedMessages msgs;
        Grid s;
        s.showModeless();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QLineEdit* box = s.box(from);
        // Set before the focus arrives, since setting the text afterwards would drop the selection
        // that entering makes.
        if (!text.isEmpty()) box->setText(text);
        // A line edit selects its whole text when focused by Tab, which is the state that caret -1
        // stands for.
        box->setFocus(Qt::TabFocusReason);
        // Placing the caret also clears that selection.
        if (caret >= 0) box->setCursorPosition(caret);
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(focused(), to);
        QCOMPARE(s.bar->value(), bar);
        QCOMPARE(msgs.texts(), text == "bad" ? QStringList{"bad 1"} : QStringList());
    }

    void scrollingKeepsTheBoxAndSelectsItsNewRow() {
        TestFolder folder(false);
        Grid s;
        s.showModeless();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QLineEdit* a2 = s.box("a2");
        a2->setFocus(Qt::TabFocusReason);
        QTest::keyClick(a2, Qt::Key_Down);
        // The focus stays in the same box, but with the bar at 1 the third box shows list row 1 +
        // 2 = 3, and the new text is selected as on entering.
        QCOMPARE(a2->selectedText(), QStringLiteral("row3"));
        s.bar->setValue(3);
        QTest::keyClick(a2, Qt::Key_Down);  // the end of the list: the key is the box's
        QCOMPARE(s.bar->value(), 3);
        s.box("b2")->setFocus(Qt::TabFocusReason);
        // At the end of the list Enter has no further row to bring in, and this grid has no
        // wrapping set, so both focus and bar stay.
        QTest::keyClick(s.box("b2"), Qt::Key_Return);
        QCOMPARE(s.bar->value(), 3);
        QCOMPARE(focused(), QStringLiteral("b2"));
    }

    void enterByColumnsAndWrapping() {
        TestFolder folder(false);
        // No scroll bar is given to the navigator here, so the edges of the grid are the edges of
        // the list and the wrapping rules apply.
        Grid s({.enterByColumns = true, .enterWraps = true, .upDownWraps = true}, false);
        s.showModeless();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        // Sends the key to whatever box has the focus, so each press below starts where the one
        // before it ended.
        const auto press = [](const char* name, Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget(), key);
            return focused() == name;
        };
        s.box("a2")->setFocus(Qt::TabFocusReason);
        QVERIFY(press("b0", Qt::Key_Return));  // the foot of a column: the next one's top
        QVERIFY(press("b2", Qt::Key_Up));      // round the column
        QVERIFY(press("b0", Qt::Key_Down));
        QVERIFY(press("b1", Qt::Key_Return));
        s.box("b2")->setFocus(Qt::TabFocusReason);
        // c is passed over, so b2 is the last box in column order and Enter comes round to a0.
        QVERIFY(press("a0", Qt::Key_Return));  // the last box: back to the first
    }

    // A single column is a field list, each field with its own check.
    void fieldsMoveOnEnterUpAndDown() {
        TestFolder folder(false);
        Screen p;
        p.resize(200, 100);
        auto* first = new QLineEdit("abc", &p);
        first->setObjectName("txtBox");
        auto* second = new QLineEdit("xyz", &p);
        second->setObjectName("txtBox2");
        placeAt(second, 0, 40);
        auto* hidden = new QLineEdit(&p);
        hidden->hide();
        // Declared after the screen, so it is destroyed before the boxes it refers to.
        GridNavigator nav(&p, {.enterWraps = true});
        bool passes = false;
        // The check reads the flag on each key press, so the test can let the same box fail first
        // and pass later.
        nav.addField(first, [&] { return passes; });
        nav.addField(second);
        nav.addField(hidden);
        p.showModeless();
        QVERIFY(QTest::qWaitForWindowActive(&p));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(first->hasFocus());  // the check failed: the focus stays
        passes = true;
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(second->hasFocus());
        QTest::keyClick(second, Qt::Key_Up);
        QVERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Down);
        QVERIFY(second->hasFocus());
        QTest::keyClick(second, Qt::Key_Return);  // past the hidden box, round to the first
        QVERIFY(first->hasFocus());
    }
};

QTEST_MAIN(GridNavigatorTest)
#include "tst_gridnavigator.moc"
