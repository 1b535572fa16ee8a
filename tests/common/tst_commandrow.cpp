// The command row: keys built from their declaration, pressed by ESC and F1..F11.
#include "common/commandrow.h"
#include "common/placement.h"
#include "common/screen.h"
#include "common/widgets.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A screen with one text field and a row of four keys, in which each button's click is noted in
// pressed. The tests send keys to the field through press() and compare pressed with the keys that
// should have acted, so a key that wrongly acts shows up as well as one that fails to. F2 starts
// without a caption, and blankDisabled decides whether such a key's button is disabled. Tests of
// wrapping and spacing build their own CommandRow on a bare Screen instead.
struct Row : Screen {
    explicit Row(bool blankDisabled = true) {
        setObjectName("frmRow");
        place(this, 0, 0, 400, 200);
        box = new QLineEdit(this);
        box->setObjectName("txtBox");
        // The pitch runs from one left edge to the next: 80 of button and 10 of gap.
        keys = CommandRow(this,
                          {.first = QRect(10, 100, 80, 40),
                           .pitch = 90,
                           .pointSize = 13,
                           .blankDisabled = blankDisabled},
                          {{"ESC", QStringLiteral("戻　　る")},
                           {"F1", QStringLiteral("決　　定")},
                           {"F2"},
                           {"F3", QStringLiteral("全選択")}});
        // F2 is connected too, so a click on the blank key would be seen. k points to a string
        // literal, which outlives the loop, so capturing the pointer is enough.
        for (const char* k : {"ESC", "F1", "F2", "F3"})
            connect(keys.button(k), &QPushButton::clicked, this,
                    [this, k] { pressed << QString::fromLatin1(k); });
    }
    QLineEdit* box;
    CommandRow keys;
    QStringList pressed;
};

// The key goes to the field and not to the screen, so the row has to act on keys typed while a
// field has the focus.
void press(Row& s, Qt::Key key) { QTest::keyClick(s.box, key); }

}  // namespace

class CommandRowTest : public QObject {
    Q_OBJECT
private slots:
    void captionsWrapAsTheFixedWidthButtonsDid_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        // No blank or line break is written before 戻; the spread last word itself starts the
        // second line.
        QTest::newRow("a spread last word is the second line")
            << "登録して戻　　る" << 136 << QStringList{"登録して", "戻　　る"};
        QTest::newRow("a spread word alone") << "戻　　る" << 136 << QStringList{"戻　　る"};
        QTest::newRow("a caption that fits") << "全選択" << 136 << QStringList{"全選択"};
        QTest::newRow("written on two lines")
            << "フォント\n変更" << 136 << QStringList{"フォント", "変更"};
        // The same caption is tried at 112 and at 320, so the width alone decides. The blank
        // before へ, where the line breaks, is in neither line.
        QTest::newRow("too wide: wrapped at its blanks")
            << "メ ニ ュ ー へ 戻 る" << 112 << QStringList{"メ ニ ュ ー", "へ 戻 る"};
        QTest::newRow("the same caption in a wider box: one line")
            << "メ ニ ュ ー へ 戻 る" << 320 << QStringList{"メ ニ ュ ー へ 戻 る"};
    }
    void captionsWrapAsTheFixedWidthButtonsDid() {
        QFETCH(QString, caption);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        TestFolder folder(false);
        Screen s;
        CommandRow keys(&s,
                        {.first = QRect(10, 10, width, 70), .pitch = width + 10, .pointSize = 12},
                        {{"ESC", caption}});
        // The cast gives null if the row made some other kind of button, and QVERIFY then ends the
        // test before b is used.
        auto* b = qobject_cast<CaptionButton*>(keys.button("ESC"));
        QVERIFY(b);
        QCOMPARE(b->text(), caption);  // the caption itself stays as written
        QCOMPARE(b->captionLines(), lines);
        // Pixel widths depend on the font in use, so the lines are also measured in the button's
        // own font, besides being compared as text.
        const QFontMetrics fm(b->font());
        for (const QString& line : b->captionLines())
            QVERIFY2(fm.horizontalAdvance(line) <= width, qPrintable(line));
    }

    void keysAreBuiltInARow() {
        // Declared before the screen, so it is destroyed after it.
        TestFolder folder(false);
        Row s;
        QPushButton* f3 = ctl<QPushButton>(&s, "cmdF3");
        QCOMPARE(s.keys.button("F3"), f3);
        // F3 is the fourth key: 10 + 3 * 90 = 280.
        QCOMPARE(placed(f3), QRect(280, 100, 80, 40));
        QCOMPARE(f3->text(), QStringLiteral("全選択"));
        QVERIFY(ownType(f3).bold());
        QCOMPARE(ownType(f3).pointSize(), 13);
        QLabel* label = s.keys.label("F3");
        QCOMPARE(label->text(), QStringLiteral("F3"));
        // The label takes the button's left edge and width; it ends at 82 + 16 = 98, two above the
        // button at 100.
        QCOMPARE(placed(label), QRect(280, 82, 80, 16));  // over its button
        // A key that was not declared gives null, so callers have to check before using the
        // pointer.
        QVERIFY(!s.keys.button("F4"));
        // An ESC set apart: the others follow at the pitch, further right.
        Screen apart;
        // firstGap counts once, after the first key: F1 is at 8 + 72 + 8 = 88 and F2 at 88 + 72 =
        // 160.
        CommandRow keys(&apart, {.first = QRect(8, 30, 72, 48), .pitch = 72, .firstGap = 8},
                        {{"ESC", QStringLiteral("戻　　る")}, {"F1"}, {"F2"}});
        QCOMPARE(placed(keys.button("ESC")).x(), 8);
        QCOMPARE(placed(keys.button("F1")).x(), 88);
        QCOMPARE(placed(keys.button("F2")).x(), 160);
        QCOMPARE(placed(keys.label("F2")).x(), 160);
    }

    void aBlankCaptionIsAnInactiveKey() {
        TestFolder folder(false);
        Row s;
        s.showModeless();
        s.box->setFocus();
        press(s, Qt::Key_F2);
        QVERIFY(!ctl<QPushButton>(&s, "cmdF2")->isEnabled());
        // A key that changes its meaning: one call, and it acts.
        s.keys.setCaption("F2", QStringLiteral("To入力へ"));
        press(s, Qt::Key_F2);
        s.keys.setCaption("F1", QStringLiteral("　"));  // a full-width blank is blank too
        press(s, Qt::Key_F1);
        press(s, Qt::Key_Escape);
        // Five presses leave two entries: the first F2 came before its caption and F1 came after
        // its caption was blanked.
        QCOMPARE(s.pressed, (QStringList{"F2", "ESC"}));
        QVERIFY(!ctl<QPushButton>(&s, "cmdF1")->isEnabled());
    }

    void aBlankKeyLeftEnabledStaysInactive() {
        TestFolder folder(false);
        // With blankDisabled false the button stays enabled, so it is the row that must ignore the
        // key; a disabled button would hide the difference.
        Row s(false);
        s.showModeless();
        s.box->setFocus();
        QVERIFY(ctl<QPushButton>(&s, "cmdF2")->isEnabled());
        press(s, Qt::Key_F2);
        press(s, Qt::Key_F3);
        QCOMPARE(s.pressed, QStringList{"F3"});
    }
};

// These tests create widgets, which need the QApplication that QTEST_MAIN sets up.
QTEST_MAIN(CommandRowTest)
#include "tst_commandrow.moc"
