// A screen drawn smaller on a desktop too small for it: its size, its controls' places and
// sizes, and its type, all at one factor, kept by the screen base whenever Qt lays the screen
// out, before and after it shows; Qt's own widgets keep laying out their insides.
#include "common/placement.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/widgets.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <optional>

namespace {

class Small : public Screen {
public:
    Small() {
        setObjectName("frmSmall");
        placeFixedSize(this, 800, 600);
        panel = new QWidget(this);
        place(panel, 100, 100, 400, 200);
        caption = new QLabel("来店者数", panel);
        place(caption, 10, 20, 80, 24);
        QFont big = caption->font();
        big.setPointSizeF(18);
        setType(caption, big);
        bold = new QLabel("合計", panel);
        place(bold, 90, 20, 80, 24);  // touches the caption
        QFont b = bold->font();
        b.setBold(true);
        setType(bold, b);
        key = new QPushButton("決定", this);
        placeFixedSize(key, 96, 40);
        placeAt(key, 600, 540);
        list = new QListWidget(this);
        place(list, 500, 100, 200, 300);
        for (int i = 0; i < 40; ++i) list->addItem(QString::number(i));
        sized = new QLabel("ルミサロ", this);  // never sized: Qt sizes it as it shows
        placeAt(sized, 40, 400);
    }
    QWidget* panel;
    QLabel* caption;
    QLabel* bold;
    QPushButton* key;
    QListWidget* list;
    QLabel* sized;
};

int pixels(const QWidget* w) { return QFontInfo(w->font()).pixelSize(); }

}  // namespace

class PlacementTest : public QObject {
    Q_OBJECT
private slots:

    // Made at full size and shown drawn smaller (as a test that changes the scale does), or
    // made drawn smaller: the same screen either way.
    void everythingAtOneFactor_data() {
        QTest::addColumn<bool>("madeSmaller");
        QTest::newRow("made drawn smaller") << true;
        QTest::newRow("made at full size") << false;
    }
    void everythingAtOneFactor() {
        QFETCH(bool, madeSmaller);
        TestFolder folder(false);
        std::optional<DrawnAt> drawnAt;
        if (madeSmaller) drawnAt.emplace(0.875);
        Small s;
        const double points = s.font().pointSizeF();
        if (!drawnAt) drawnAt.emplace(0.875);
        s.showModeless();
        QCOMPARE(s.size(), QSize(700, 525));
        QCOMPARE(s.panel->geometry(), QRect(88, 88, 350, 175));
        QCOMPARE(s.caption->geometry(), QRect(9, 18, 70, 21));
        QCOMPARE(s.bold->geometry().left(), s.caption->geometry().right() + 1);
        QCOMPARE(s.key->geometry(), QRect(525, 473, 84, 35));
        QCOMPARE(s.key->minimumSize(), QSize(84, 35));
        QCOMPARE(placed(s.caption), QRect(10, 20, 80, 24));
        QCOMPARE(placed(&s), QRect(0, 0, 800, 600));
        // The type in whole pixels at most the factor: a screen's own, a size set, a
        // weight set on the screen's size; each kept as it was set.
        QVERIFY(pixels(&s) <= points * 96 / 72 * 0.875);
        QCOMPARE(pixels(s.caption), 21);  // 18 pt: 24 pixels
        QCOMPARE(pixels(s.bold), pixels(&s));
        QVERIFY(s.bold->font().bold());
        QCOMPARE(ownType(s.caption).pointSizeF(), 18.0);
        QCOMPARE(ownType(s.bold).pointSizeF(), points);
        // The list keeps laying out its own scroll bar, now in its smaller box.
        const QScrollBar* bar = s.list->verticalScrollBar();
        const QRect barOnList(bar->mapTo(s.list, QPoint()), bar->size());
        QVERIFY(bar->isVisible());
        QVERIFY(s.list->rect().contains(barOnList));
        QVERIFY(barOnList.right() >= s.list->width() - 3);
        // Sized to its text in the smaller type, at its place brought down.
        QCOMPARE(s.sized->pos(), QPoint(35, 350));
        QCOMPARE(s.sized->size(), s.sized->sizeHint());
        QCOMPARE(controlsNotAsPlaced(&s), QStringList());

        // A second pass changes nothing.
        relayOut(&s);
        QCOMPARE(s.caption->geometry(), QRect(9, 18, 70, 21));
        QCOMPARE(pixels(s.caption), 21);
    }

    // After the show, what the screen places, moves, types and adds is drawn at the scale at
    // once, with no pass of its own; and the screen laid out again puts back a control moved
    // past the screen base.
    void placedAfterTheShow() {
        TestFolder folder(false);
        const DrawnAt drawnAt(0.875);
        Small s;
        s.showModeless();
        place(s.caption, QRect(10, 60, 160, 24));
        QCOMPARE(s.caption->geometry(), QRect(9, 53, 140, 21));
        QCOMPARE(placed(s.caption), QRect(10, 60, 160, 24));
        placeTop(s.caption, 80);
        QCOMPARE(s.caption->geometry(), QRect(9, 70, 140, 21));
        QFont f = ownType(s.caption);
        f.setPointSizeF(12);
        setType(s.caption, f);
        QCOMPARE(pixels(s.caption), 14);  // 16 pixels at 12 pt
        QCOMPARE(ownType(s.caption).pointSizeF(), 12.0);
        auto* late = new QLabel("後", s.panel);
        place(late, 200, 40, 40, 16);
        setType(late, f);
        late->show();
        QCOMPARE(late->geometry(), QRect(175, 35, 35, 14));
        QCOMPARE(pixels(late), 14);
        drawPressed(s.caption, true);
        QCOMPARE(s.caption->geometry(), QRect(10, 71, 140, 21));
        drawPressed(s.caption, false);
        QCOMPARE(controlsNotAsPlaced(&s), QStringList());

        s.caption->setGeometry(10, 80, 160, 24);
        relayOut(&s);
        QCOMPARE(s.caption->geometry(), QRect(9, 70, 140, 21));
    }

    // A child shown or hidden, or a text changed, has Qt lay its parent out: that pass places
    // only what it can change, at full size and drawn smaller. A control sized to its text
    // follows its text, a child made then and never placed stands at the corner sized to its
    // contents, a follower follows its leader; a control placed stays as placed (one moved
    // by hand, as the check finds, stays moved) and keeps a type set before its parent had a
    // layout.
    void aPassPlacesOnlyWhatItCanChange_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("full size") << 1.0;
        QTest::newRow("drawn smaller") << 0.875;
    }
    void aPassPlacesOnlyWhatItCanChange() {
        QFETCH(double, scale);
        TestFolder folder(false);
        const DrawnAt drawnAt(scale);
        QWidget window;
        auto* first = new QLabel("前", &window);
        QFont big = first->font();
        big.setPointSizeF(18);
        setType(first, big);  // before the window has its layout
        place(first, 10, 10, 80, 30);
        auto* leader = new QLabel("主", &window);
        auto* follower = new QLabel(&window);
        placeAlong(follower, leader);
        auto* later = new QLabel("後で", &window);
        later->hide();
        placeAt(later, 200, 200);
        auto* cell = new QLabel("印", &window);
        place(cell, 300, 10, 20, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        place(leader, 100, 100, 60, 20);
        QCOMPARE(follower->geometry(), leader->geometry());

        const QRect byHand(1, 2, 3, 4);
        first->setGeometry(byHand);
        later->setText("後で見せる");
        later->show();
        auto* made = new QLabel("新しい", &window);
        made->show();
        cell->hide();
        cell->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(first->geometry(), byHand);
        QCOMPARE(later->geometry(),
                 QRect(scaledRect(QRect(200, 200, 1, 1), scale).topLeft(), later->sizeHint()));
        QCOMPARE(made->geometry(), QRect(QPoint(), made->sizeHint()));
        QCOMPARE(follower->geometry(), leader->geometry());
        QCOMPARE(ownType(first), big);
        QCOMPARE(first->font().pointSizeF(),
                 smallerType(big, scale, first->logicalDpiY()).pointSizeF());
        relayOut(&window);
        QCOMPARE(first->geometry(), scaledRect(QRect(10, 10, 80, 30), scale));

        // A leader gone leaves its follower where it was.
        const QRect followed = follower->geometry();
        delete leader;
        place(cell, 300, 40, 20, 20);
        QCOMPARE(follower->geometry(), followed);
    }

    // The check the screen tests run drawn smaller: a control moved, placed or given a type
    // by hand is found; one placed through the screen base is not.
    void controlsPastTheScreenBaseAreFound() {
        TestFolder folder(false);
        const DrawnAt drawnAt(0.87);
        Small s;
        s.showModeless();
        QCOMPARE(controlsNotAsPlaced(&s), QStringList());
        QFont f = ownType(s.caption);
        f.setPointSizeF(12);
        s.bold->setFont(f);
        auto* stray = new QLabel("手", s.panel);
        stray->setGeometry(200, 40, 40, 16);
        stray->show();
        // Before Qt next lays the panel out, which puts it back.
        s.caption->setGeometry(10, 60, 160, 24);
        const QStringList found = controlsNotAsPlaced(&s);
        QCOMPARE(found.size(), 3);
        QVERIFY2(found.filter("(QLabel) at 10,60 160x24, placed at 10,20 80x24").size() == 1,
                 qPrintable(found.join('\n')));
        QVERIFY2(found.filter("placed by hand").size() == 1, qPrintable(found.join('\n')));
        QVERIFY2(found.filter("in 12 pt").size() == 1, qPrintable(found.join('\n')));
    }

    // A figure given no type of its own is drawn in its screen's own type, once smaller, as
    // one given that type is; one on a window never placed keeps the type Qt gives it.
    void aControlGivenNoTypeTakesItsParentsOwn() {
        const DrawnAt drawnAt(0.87);
        QFont own(QStringLiteral("Noto Sans CJK JP"));
        own.setPointSizeF(10);
        QWidget window;
        setType(&window, own);
        auto* inherits = new FigureLabel(&window);
        auto* typed = new FigureLabel(&window);
        setType(typed, own);
        for (FigureLabel* l : {inherits, typed}) {
            place(l, 0, l == typed ? 30 : 0, 80, 20);
            l->setText(QStringLiteral("1,234,567"));
        }
        QCOMPARE(ownType(inherits), own);
        QVERIFY(hasOwnType(inherits));
        QCOMPARE(inherits->shownFont(), typed->shownFont());
        QCOMPARE(shownInk(inherits).height(), shownInk(typed).height());
        QWidget plain;
        auto* byHand = new FigureLabel(&plain);
        byHand->setFont(own);
        QVERIFY(!hasOwnType(byHand));
        QCOMPARE(byHand->shownFont(), own);
    }

    void nothingChangesAtOne() {
        TestFolder folder(false);
        Small s;
        const QFont type = s.caption->font();
        s.showModeless();
        QCOMPARE(s.size(), QSize(800, 600));
        QCOMPARE(s.caption->geometry(), QRect(10, 20, 80, 24));
        QCOMPARE(s.caption->font(), type);
        QCOMPARE(s.key->geometry(), QRect(600, 540, 96, 40));
        place(s.caption, QRect(10, 60, 160, 24));
        QCOMPARE(s.caption->geometry(), QRect(10, 60, 160, 24));
    }
};

QTEST_MAIN(PlacementTest)
#include "tst_placement.moc"
