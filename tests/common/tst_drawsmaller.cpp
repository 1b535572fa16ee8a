// A screen drawn smaller on a desktop too small for it: its size, its controls' places,
// sizes and limits, and its type, all at one factor, once; Qt's own widgets keep laying
// out their insides.
#include "common/drawsmaller.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

class Small : public Screen {
public:
    Small() {
        setObjectName("frmSmall");
        setFixedSize(800, 600);
        panel = new QWidget(this);
        panel->setGeometry(100, 100, 400, 200);
        caption = new QLabel("来店者数", panel);
        caption->setGeometry(10, 20, 80, 24);
        QFont big = caption->font();
        big.setPointSizeF(18);
        caption->setFont(big);
        bold = new QLabel("合計", panel);
        bold->setGeometry(90, 20, 80, 24);  // touches the caption
        QFont b = bold->font();
        b.setBold(true);
        bold->setFont(b);
        key = new QPushButton("決定", this);
        key->setGeometry(600, 540, 96, 40);
        key->setFixedSize(96, 40);
        list = new QListWidget(this);
        list->setGeometry(500, 100, 200, 300);
        for (int i = 0; i < 40; ++i) list->addItem(QString::number(i));
        sized = new QLabel("ルミサロ", this);  // never sized: Qt sizes it as it shows
        sized->move(40, 400);
    }
    QWidget* panel;
    QLabel* caption;
    QLabel* bold;
    QPushButton* key;
    QListWidget* list;
    QLabel* sized;
};

}  // namespace

class DrawSmallerTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setDrawScale(1.0); }

    void everythingAtOneFactor() {
        TestFolder folder(false);
        setDrawScale(0.875);
        Small s;
        const QFont logical = s.font();
        const double points = logical.pointSizeF();
        s.showModeless();
        QCOMPARE(s.size(), QSize(700, 525));
        QCOMPARE(s.panel->geometry(), QRect(88, 88, 350, 175));
        QCOMPARE(s.caption->geometry(), QRect(9, 18, 70, 21));
        QCOMPARE(s.bold->geometry().left(), s.caption->geometry().right() + 1);
        QCOMPARE(s.key->geometry(), QRect(525, 473, 84, 35));
        QCOMPARE(s.key->minimumSize(), QSize(84, 35));
        QCOMPARE(placedGeometry(s.caption), QRect(10, 20, 80, 24));
        QCOMPARE(placedGeometry(&s), QRect(0, 0, 800, 600));
        // The type in whole pixels at most the factor: a screen's own, a size set, a
        // weight set on the screen's size; each remembered as it was set.
        const auto pixels = [](const QWidget* w) { return QFontInfo(w->font()).pixelSize(); };
        QVERIFY(pixels(&s) <= points * 96 / 72 * 0.875);
        QCOMPARE(pixels(s.caption), 21);  // 18 pt: 24 pixels
        QCOMPARE(pixels(s.bold), pixels(&s));
        QVERIFY(s.bold->font().bold());
        QCOMPARE(placedType(s.caption).pointSizeF(), 18.0);
        QCOMPARE(placedType(s.bold).pointSizeF(), points);
        // The list keeps laying out its own scroll bar, now in its smaller box.
        const QScrollBar* bar = s.list->verticalScrollBar();
        const QRect barOnList(bar->mapTo(s.list, QPoint()), bar->size());
        QVERIFY(bar->isVisible());
        QVERIFY(s.list->rect().contains(barOnList));
        QVERIFY(barOnList.right() >= s.list->width() - 3);
        // Sized to its text in the smaller type, at its place brought down.
        QCOMPARE(s.sized->pos(), QPoint(35, 350));
        QCOMPARE(s.sized->size(), s.sized->sizeHint());

        // Brought down once: a second show or pass changes nothing.
        drawSmaller(&s);
        QCOMPARE(s.caption->geometry(), QRect(9, 18, 70, 21));
        QCOMPARE(pixels(s.caption), 21);

        // Moved while shown, in the screen's own pixels.
        placeControl(s.caption, QRect(10, 60, 160, 24));
        QCOMPARE(s.caption->geometry(), QRect(9, 53, 140, 21));
        QCOMPARE(placedGeometry(s.caption), QRect(10, 60, 160, 24));
        QFont f = placedType(s.caption);
        f.setPointSizeF(12);
        setControlType(s.caption, f);
        QCOMPARE(pixels(s.caption), 14);  // 16 pixels at 12 pt
        QCOMPARE(placedType(s.caption).pointSizeF(), 12.0);
        // A control added later is brought down by the next pass.
        auto* late = new QLabel("後", s.panel);
        late->setGeometry(200, 40, 40, 16);
        late->show();
        drawSmaller(&s);
        QCOMPARE(late->geometry(), QRect(175, 35, 35, 14));
    }

    // The check the screen tests run drawn smaller: a control moved or given a type by hand
    // after the show is found; one placed through the mechanism is not.
    void controlsPastTheMechanismAreFound() {
        TestFolder folder(false);
        setDrawScale(0.87);
        Small s;
        s.showModeless();
        QCOMPARE(controlsNotAsPlaced(&s), QStringList());
        QCOMPARE(placedGeometry(s.key), QRect(600, 540, 96, 40));  // held at its size
        placeControl(s.caption, QRect(10, 60, 160, 24));
        QFont f = placedType(s.bold);
        f.setPointSizeF(12);
        setControlType(s.bold, f);
        QCOMPARE(controlsNotAsPlaced(&s), QStringList());
        s.key->setFixedSize(QSize(96, 40));
        s.caption->setGeometry(10, 60, 160, 24);
        s.bold->setFont(f);
        const QStringList found = controlsNotAsPlaced(&s);
        QCOMPARE(found.size(), 3);
        QVERIFY2(found[0].contains("(QLabel) at 10,60 160x24"), qPrintable(found[0]));
    }

    void nothingChangesAtOne() {
        TestFolder folder(false);
        Small s;
        const QFont type = s.caption->font();
        s.showModeless();
        QCOMPARE(s.size(), QSize(800, 600));
        QCOMPARE(s.caption->geometry(), QRect(10, 20, 80, 24));
        QCOMPARE(s.caption->font(), type);
        placeControl(s.caption, QRect(10, 60, 160, 24));
        QCOMPARE(s.caption->geometry(), QRect(10, 60, 160, 24));
    }
};

QTEST_MAIN(DrawSmallerTest)
#include "tst_drawsmaller.moc"
