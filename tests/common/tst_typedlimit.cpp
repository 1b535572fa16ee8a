// Every way text gets into a limited box goes through one filter: no line break or
// other control character, and no more than the room left.
#include "common/kanaconv.h"
#include "common/typedlimit.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {
// Drives line edits the way a person would and checks what the typing filter lets through. Each
// test fits a box with the filter under test, shows its window, puts in a starting text with
// setText, and then sends more text by one of the ways listed here; insertInto does the sending,
// and the box's text is compared with the row's result. The room tests also call typedInsertion
// directly and then repeat the row through a box. The last test shows that setText bypasses the
// filter, which is why the starting texts can be set that way.
enum class Way { CtrlV, ShiftInsert, ContextMenu, Commit, Keys };

// Pastes or commits text into the box as a person would.
void insertInto(QLineEdit* box, Way way, const QString& text) {
    box->setFocus();
    // Moves the cursor to the end without selecting, so the text is added after what is there and
    // replaces nothing.
    box->end(false);
    switch (way) {
    case Way::CtrlV:
    case Way::ShiftInsert:
        QGuiApplication::clipboard()->setText(text);
        if (way == Way::CtrlV)
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Way::ContextMenu: {
        QGuiApplication::clipboard()->setText(text);
        QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5),
                               box->mapToGlobal(QPoint(5, 5)));
        // The line edit opens its menu without waiting for it to close, so the menu is already the
        // active popup when sendEvent returns.
        QApplication::sendEvent(box, &open);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A failed check in this helper returns only from the helper; the test is still marked as
        // failed, though its caller goes on.
        QVERIFY(menu);
        QAction* paste = nullptr;
        // The action is found by the start of its label, since the label also carries a mnemonic
        // sign and may end in the shortcut. This relies on Qt's untranslated English texts.
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QLatin1String("&Paste"))) paste = a;
        QVERIFY(paste);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
        break;
    }
    case Way::Commit: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
        break;
    }
    case Way::Keys:
        // One key a character, as a kana keyboard layout types (QTest's keys are ASCII).
        for (QChar c : text) {
            // The loop goes by QChar, so a character outside the BMP would arrive as two key
            // events; the rows sent this way contain none.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &key);
        }
        break;
    }
}

// Every way a person puts text in; keys last, as they cannot type a line break.
const struct {
    const char* name;
    Way way;
} kInsertions[] = {{"Ctrl+V", Way::CtrlV},
                   {"Shift+Insert", Way::ShiftInsert},
                   {"context menu", Way::ContextMenu},
                   {"input-method commit", Way::Commit},
                   {"keys", Way::Keys}};
}  // namespace

// The macro must stand at global scope, outside the unnamed namespace, and before the first
// addColumn that uses the type.
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(TypedMeasure)

class TypedLimitTest : public QObject {
    Q_OBJECT
private slots:
    void insertionsAreFiltered_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<int>("limit");  // -1: the box's maxLength of 10
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");  // after "ab" already in the box
        for (const auto& w : kInsertions) {
            if (w.way == Way::Keys) continue;
            // Names the row and fills its first column, so each use below streams only the
            // remaining columns, in the order they were added.
            auto row = [&](const char* what) -> QTestData& {
                return QTest::addRow("%s, %s", w.name, what) << w.way;
            };
            row("line breaks") << 20 << "山田\r\n花子\n"
                               << "ab山田花子";
            row("tab and other controls") << 20 << "x\ty\x1b\u0085z"
                                          << "abxyz";
            // "ab" leaves room for 3 of the 5 characters.
            row("cut to the room") << 5 << "12345"
                                   << "ab123";
            // The room is 2 and the 1 takes one of them. The pair needs two QChars, so it is left
            // out whole instead of leaving half of itself behind.
            row("a pair is never split") << 4 << "1𠮷"
                                         << "ab1";
            // Control characters go before the counting: with "ab" in a box of 10 there is room
            // for 8, and all 8 go to digits. Counting the line break first would leave only six.
            row("unlimited box") << -1 << "\r\n1234567890"
                                 << "ab12345678";
        }
    }
    void insertionsAreFiltered() {
        QFETCH(Way, way);
        QFETCH(int, limit);
        QFETCH(QString, text);
        QFETCH(QString, result);
        QWidget window;
        auto* box = new QLineEdit(&window);
        if (limit < 0) {
            // The box's own maxLength supplies the room here, and filterTypedText is given no
            // limit.
            box->setMaxLength(10);
            filterTypedText(box);
        } else {
            limitTypedChars(box, limit);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box->setText("ab");
        insertInto(box, way, text);
        QCOMPARE(box->text(), result);
        // Both setups turn drops off, so dragged text is not a further way in.
        QVERIFY(!box->acceptDrops());
    }

    void measuresOfTheRoom_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("room");
        QTest::addColumn<TypedMeasure>("measure");
        QTest::addColumn<QString>("result");
        using M = TypedMeasure;
        QTest::newRow("characters") << "山田花子" << 3 << M::Characters << "山田花";
        // Two kanji use 4 of the 5 units; the third would make 6.
        QTest::newRow("units: full width takes two")
            << "山田花子" << 5 << M::HalfWidthUnits << "山田";
        QTest::newRow("units: half width takes one") << "aｱ山" << 3 << M::HalfWidthUnits << "aｱ";
        QTest::newRow("reading: ア as ｱ") << "アイウ" << 2 << M::HalfWidthKana << "アイ";
        // ガ is measured as two half-width characters, so ギ would bring the total to 4. The result
        // keeps its full-width form: the measure only counts and converts nothing.
        QTest::newRow("reading: ガ as ｶﾞ") << "ガギ" << 3 << M::HalfWidthKana << "ガ";
        QTest::newRow("reading: hiragana") << "かな" << 2 << M::HalfWidthKana << "かな";
    }
    void measuresOfTheRoom() {
        QFETCH(QString, text);
        QFETCH(int, room);
        QFETCH(TypedMeasure, measure);
        QTEST(typedInsertion(text, room, measure), "result");
        // Typed one key at a time into a box of that limit, the same text stays.
        QWidget window;
        auto* box = new QLineEdit(&window);
        limitTyped(box, room, measure);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box->setFocus();
        // In each row nothing after the cut fits in what is left, so sending the characters one by
        // one must end with the same text as the single insertion.
        for (QChar c : text) {
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QApplication::sendEvent(box, &commit);
        }
        QTEST(box->text(), "result");
    }

    // A reading box takes what comes in as its rule makes it, and its limit counts that.
    void convertedInsertions_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");  // after "ｱ" already in the box, 10 units
        for (const auto& w : kInsertions) {
            auto row = [&](const char* what) -> QTestData& {
                return QTest::addRow("%s, %s", w.name, what) << w.way;
            };
            row("hiragana") << "すずき"
                            << "ｱｽｽﾞｷ";
            // The input becomes ｽｽﾞｷ, a space and ｲﾁﾛ, 8 units, which makes 9 with the ｱ. Counted
            // as full width, the seven characters would take 14 and be cut.
            row("counted as converted") << "すずき　イチロ"
                                        << "ｱｽｽﾞｷ ｲﾁﾛ";
            // 9 of the 10 units are used when ガ comes, and it needs two as ｶﾞ. It is dropped
            // altogether, so no bare ｶ is left to change the reading.
            row("a voiced kana cut whole") << "すずき　イチロガ"
                                           << "ｱｽｽﾞｷ ｲﾁﾛ";
            row("full-width letters narrowed") << "Ａ1"
                                               << "ｱA1";
        }
    }
    void convertedInsertions() {
        QFETCH(Way, way);
        QFETCH(QString, text);
        QWidget window;
        auto* box = new QLineEdit(&window);
        convertTyped(box, asHalfKanaMode);
        limitTyped(box, 10, TypedMeasure::HalfWidthKana);  // the same filter, either order
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box->setText("ｱ");
        insertInto(box, way, text);
        QTEST(box->text(), "result");
        box->setText("かな");  // what the program puts in is its own
        QCOMPARE(box->text(), QStringLiteral("かな"));
    }

    void programTextIsKept() {
        QLineEdit box;
        limitTypedChars(&box, 3);
        box.setText("a\nlonger text");
        // The 13 characters stay although the limit is 3. QLineEdit's own maxLength would have cut
        // them, so the limit has to work on typed input only.
        QCOMPARE(box.text(), QStringLiteral("a\nlonger text"));
    }
};

// Widgets, the clipboard and focus need a QApplication, which this main creates.
QTEST_MAIN(TypedLimitTest)
#include "tst_typedlimit.moc"
