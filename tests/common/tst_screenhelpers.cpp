// The shared procedures that reach screens: the wheel rule, centring, the failure
// reply, filing a condition line, the printer check.
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/placement.h"
#include "common/screen.h"
#include "common/screenhelpers.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "platform/printers.h"
#include "search/contracts.h"
#include "support/testsupport.h"

#include <QFontMetricsF>
#include <QListWidget>
#include <QTest>

#include <functional>
#include <new>
#include <vector>

namespace {
// What a label draws, on white.
QImage labelPicture(QLabel& l) {
    QImage image(l.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    l.render(&image);
    return image;
}
}  // namespace

class ScreenHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void wheel_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("target");
        QTest::newRow("one notch down") << 5 << -120 << 6;
        QTest::newRow("one notch up") << 5 << 120 << 4;
        QTest::newRow("three notches") << 5 << -360 << 8;
        QTest::newRow("half notch rounds to even (0)") << 5 << -60 << 5;
        QTest::newRow("one and a half rounds to even (2)") << 5 << -180 << 7;
        QTest::newRow("would pass the maximum: stays") << 9 << -240 << 9;
        QTest::newRow("would pass the minimum: stays") << 0 << 120 << 0;
        QTest::newRow("reaches the maximum") << 8 << -240 << 10;
    }
    void wheel() {
        QFETCH(int, value);
        QFETCH(int, delta);
        QFETCH(int, target);
        QCOMPARE(wheelTarget(value, 0, 10, delta), target);
    }

    // A text too wide for its box: narrowed first, then set smaller, the widest type that
    // fits chosen; too tall: set smaller first; nothing fits: the narrowest and smallest.
    void fittedFont_data() {
        QTest::addColumn<double>("across");  // of the text's width at the label's type
        QTest::addColumn<double>("down");    // of its height
        QTest::addColumn<int>("stretch");
        QTest::addColumn<double>("points");
        QTest::newRow("fits as it is") << 1.0 << 1.0 << 100 << 10.0;
        QTest::newRow("a little narrower") << 0.93 << 1.0 << 90 << 10.0;
        QTest::newRow("narrowed as far as it goes") << 0.6 << 1.0 << 60 << 10.0;
        QTest::newRow("narrowed and smaller") << 0.47 << 1.0 << 60 << 7.75;
        QTest::newRow("too tall: smaller, not narrowed") << 1.0 << 0.8 << 100 << 7.75;
        QTest::newRow("nothing fits") << 0.05 << 1.0 << 60 << 2.5;
    }
    void fittedFont() {
        QFETCH(double, across);
        QFETCH(double, down);
        QFont type(QStringLiteral("Noto Sans CJK JP"));
        type.setPointSizeF(10);
        const QString text = QStringLiteral("縮毛矯正ストレート＋カット");
        const QFontMetricsF fm(type);
        // The box inkInside widens by a pixel each side: the glyphs fit just within the share.
        const QRectF box(1, 1, fm.horizontalAdvance(text) * across - 2, fm.height() * down - 2);
        const QFont f = ::fittedFont(type, box, [&](const QFont& g) {
            const QFontMetricsF m(g);
            return QRectF(0, 0, m.horizontalAdvance(text), m.height());
        });
        QTEST(f.stretch() == QFont::AnyStretch ? 100 : f.stretch(), "stretch");
        QTEST(f.pointSizeF(), "points");
    }

    // A label keeps the type it found for its text until the text, its type or its box
    // changes; then it fits the new one.
    void aFigureLabelFitsAgainWhenItsTextTypeOrBoxChanges() {
        const QString name = QStringLiteral("縮毛矯正ストレート＋カット");
        QFont type(QStringLiteral("Noto Sans CJK JP"));
        type.setPointSizeF(10);
        FigureLabel l;
        l.setFont(type);
        l.setGeometry(0, 0, 80, 20);
        l.setText(name);
        const QFont narrowed = l.shownFont();
        QVERIFY(narrowed != l.font());
        QCOMPARE(l.shownFont(), narrowed);
        l.setText(QStringLiteral("カット"));
        QCOMPARE(l.shownFont(), l.font());
        l.setText(name);
        QCOMPARE(l.shownFont(), narrowed);
        l.resize(400, 20);
        QCOMPARE(l.shownFont(), l.font());
        l.resize(80, 20);
        QCOMPARE(l.shownFont(), narrowed);
        type.setPointSizeF(4);
        l.setFont(type);
        QCOMPARE(l.shownFont(), l.font());
    }

    // What a figure label draws follows each change of its text, box or type as its type
    // does: after every step it paints as a label made afresh in that state, once painted
    // already, so that what it kept from before shows in nothing it draws; a text that fits
    // as QLabel paints it.
    void aFigureLabelDrawsWhatItsChangesAsk() {
        const QString name = QStringLiteral("縮毛矯正ストレート＋カット");
        QFont type(QStringLiteral("Noto Sans CJK JP"));
        type.setPointSizeF(10);
        const auto picture = labelPicture;
        QWidget window;
        auto* l = new FigureLabel(&window);
        l->setFont(type);
        l->setGeometry(0, 0, 80, 20);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setText(name);
        const std::vector<std::pair<const char*, std::function<void()>>> steps{
            {"narrowed", [] {}},
            {"a short text", [&] { l->setText(QStringLiteral("カット")); }},
            {"the long one again", [&] { l->setText(name); }},
            {"a wider box", [&] { l->resize(400, 20); }},
            {"the narrow box again", [&] { l->resize(80, 20); }},
            {"on the left", [&] { l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter); }},
            {"a smaller type",
             [&] {
                 QFont small = type;
                 small.setPointSizeF(6);
                 l->setFont(small);
             }},
            {"a figure", [&] { l->setText(QStringLiteral("¥1,234,567")); }},
        };
        for (const auto& [what, step] : steps) {
            (void)picture(*l);
            step();
            FigureLabel fresh;
            fresh.setFont(l->font());
            fresh.setGeometry(l->geometry());
            fresh.setAlignment(l->alignment());
            fresh.setText(l->text());
            QVERIFY2(l->shownFont() == fresh.shownFont(), what);
            QVERIFY2(picture(*l) == picture(fresh), what);
            // A text that fits is drawn as QLabel draws it.
            if (fresh.shownFont() != fresh.font()) continue;
            QLabel plain;
            plain.setFont(l->font());
            plain.setGeometry(l->geometry());
            plain.setAlignment(l->alignment());
            plain.setText(l->text());
            QVERIFY2(picture(*l) == picture(plain), what);
        }
    }

    // A label that keeps its type whatever its text draws as QLabel draws it, the text
    // within its box or running over, at each alignment, in a type of its own or the
    // program's, and again after a new text.
    void aLabelKeepingItsTypeDrawsAsQLabel_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("ownType");
        const std::pair<const char*, Qt::Alignment> aligns[] = {
            {"left", Qt::AlignLeft}, {"right", Qt::AlignRight}, {"centre", Qt::AlignHCenter}};
        for (const auto& [side, align] : aligns) {
            QTest::addRow("within, %s", side) << QStringLiteral("表示") << int(align) << true;
            QTest::addRow("running over, %s", side)
                << QStringLiteral("縮毛矯正ストレート＋カット") << int(align) << true;
        }
        QTest::newRow("the program's type")
            << QStringLiteral("縮毛矯正ストレート＋カット") << int(Qt::AlignLeft) << false;
    }
    void aLabelKeepingItsTypeDrawsAsQLabel() {
        QFETCH(QString, text);
        QFETCH(int, align);
        QFETCH(bool, ownType);
        QFont type(QStringLiteral("Noto Sans CJK JP"));
        type.setPointSizeF(10);
        FigureLabel l;
        QLabel plain;
        for (QLabel* each : {static_cast<QLabel*>(&l), &plain}) {
            if (ownType) each->setFont(type);
            each->setGeometry(0, 0, 80, 20);
            each->setAlignment(Qt::Alignment(align) | Qt::AlignVCenter);
            each->setText(QStringLiteral("1:23"));
        }
        l.setFitsText(false);
        QCOMPARE(labelPicture(l), labelPicture(plain));
        l.setText(text);
        plain.setText(text);
        QCOMPARE(l.shownFont(), l.font());
        QCOMPARE(labelPicture(l), labelPicture(plain));
    }

    // A label without a text draws as QLabel draws it: its fill, its frame, its style.
    void anEmptyLabelDrawsAsQLabel_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"plain", "filled", "framed", "styled"}) QTest::newRow(how) << how;
    }
    void anEmptyLabelDrawsAsQLabel() {
        QFETCH(QString, how);
        QWidget window;
        window.resize(80, 40);
        FigureLabel l(&window);
        QLabel plain(&window);
        for (QLabel* each : {static_cast<QLabel*>(&l), &plain}) {
            each->setGeometry(0, 0, 80, 20);
            if (how == "filled") setFilled(each, true, 0xC0C0FF);
            if (how == "framed") each->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            if (how == "styled") each->setStyleSheet("border: 2px solid red");
        }
        QCOMPARE(labelPicture(l), labelPicture(plain));
    }

    void centring() {
        QCOMPARE(centredPosition(0, 768, 768), 0);
        QCOMPARE(centredPosition(0, 768, 600), 84);
        QCOMPARE(centredPosition(30, 738, 600), 99);  // panel at the top
        QCOMPARE(centredPosition(0, 600, 800), 0);    // too tall: from the top, its title in reach
    }

    // A screen made ahead (its window there before it is centred) stands framed where one
    // made as it opens does. Where the window system frames a window only when it shows (X11),
    // Qt moves such a window by its inside and the centring adds the frame itself; here the
    // frame is known at once and Qt places the frame, which the centring must not move again.
    void aScreenMadeAheadIsCentredByItsFrame() {
        TestFolder folder(false);
        Screen fresh, ahead;
        for (Screen* s : {&fresh, &ahead}) placeSize(s, {600, 400});
        ahead.winId();
        for (Screen* s : {&fresh, &ahead}) gfunCenterForm(s);
        for (Screen* s : {&fresh, &ahead}) s->show();
        QCOMPARE(ahead.frameGeometry(), fresh.frameGeometry());
    }

    void failureReply() {
        TestFolder folder(false);
        ScriptedMessages msgs;
        EndRecorder end;
        QVERIFY(!guarded([] { throw std::bad_alloc(); }));
        QCOMPARE(msgs.texts(), QStringList{"メモリが不足しています。"});
        QCOMPARE(end.count, 0);  // only the action ends
        QVERIFY(!guarded([] { throw DbError(19, "UNIQUE constraint failed"); }));
        QCOMPARE(msgs.shown.last().text,
                 QStringLiteral("[No.19]\r\n登録できない値か、すでにあるデータと重なっています。"
                                "（UNIQUE constraint failed）"));
        QCOMPARE(msgs.shown.last().style, int(vbCritical));
        QCOMPARE(end.count, 1);
        QVERIFY(guarded([] {}));
    }

    void conditionLineIsFiledIntoTheSearchScreen() {
        TestFolder folder(false);
        const auto search = standIn<frmKokyakuSurchContract>();
        auto* list = ctl<QListWidget>(search.get(), frmKokyakuSurchContract::lstJyouken);
        list->addItems({"性別が「女性」", "年齢が「20代」"});
        list->setCurrentRow(1);
        search->showModeless();
        gprcSetJyouken("性別が「男性」", "性別が「女性」");
        QStringList lines;
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        QCOMPARE(lines, (QStringList{"性別が「男性」", "年齢が「20代」"}));
        QCOMPARE(list->currentRow(), -1);
    }

    void printerExists() {
        setPrinterNames([] { return QStringList(); });
        QVERIFY(!gfunPrinterExists());
        setPrinterNames([] { return QStringList{"LabelPrinter"}; });
        QVERIFY(gfunPrinterExists());
        setPrinterNames(nullptr);
    }
};

QTEST_MAIN(ScreenHelpersTest)
#include "tst_screenhelpers.moc"
