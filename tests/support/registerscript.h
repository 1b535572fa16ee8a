#pragma once
// Driving the register screen (内容確認) by a script of key presses and clicks, and the
// item entry and discount allocation screens before it.
#include "common/screen.h"
#include "entry/contracts.h"
#include "support/testsupport.h"

#include <QHash>
#include <QPointer>
#include <QTest>

// A person at the register. Digits are typed on the keyboard; "[00]" and "[000]" are
// the pad's keys, "E" Enter, "<" Backspace, "C", "+" and "-" those keys, "F1".."F8" and
// "ESC" the function keys; "card", "nyu", "n1", "t1" ... click the card part, the amount
// tendered, a discount amount or tax; "chk1", "chk2" the discount boxes; "pad" 切替 and
// "¥5000" a denomination; "staff3" staff row 3.
inline void atRegister(QWidget* screen, const QString& script) {
    const QPointer<QWidget> s(screen);
    static const QHash<QString, QString> clicks{
        {"card", "lblKurejitto"}, {"nyu", "lblNyukin"},     {"n1", "lblNebiki_1"},
        {"n2", "lblNebiki_2"},    {"t1", "lblNebikiTax_1"}, {"t2", "lblNebikiTax_2"},
        {"chk1", "ChkNebiki_1"},  {"chk2", "ChkNebiki_2"},  {"pad", "cmdTuukaCng"},
        {"[00]", "cmdHyaku"},     {"[000]", "cmdSen"},      {"F7b", "cmdF7"}};
    static const QHash<QString, int> keys{
        {"E", Qt::Key_Return}, {"<", Qt::Key_Backspace}, {"ESC", Qt::Key_Escape},
        {"F1", Qt::Key_F1},    {"F4", Qt::Key_F4},       {"F5", Qt::Key_F5},
        {"F6", Qt::Key_F6},    {"F7", Qt::Key_F7},       {"F8", Qt::Key_F8}};
    static const QList<qint64> coins{0, 10000, 5000, 2000, 1000, 500, 100, 50, 10, 5, 1};
    for (const QString& t : script.split(' ', Qt::SkipEmptyParts)) {
        if (!s || static_cast<Screen*>(s.data())->isUnloaded()) return;
        if (clicks.contains(t))
            click(s, clicks[t]);
        else if (keys.contains(t))
            QTest::keyClick(s, Qt::Key(keys[t]));
        else if (t.startsWith("¥"))
            click(s, "cmdTuuka", int(coins.indexOf(t.mid(1).toLongLong())));
        else if (t.startsWith("staff"))
            click(s, "lblTantouClick", t.mid(5).toInt());
        else
            QTest::keyClicks(s, t);
    }
}

// Item entry: a line of the catalogue's tab (1 services, 2 products, 3 discounts), its
// first middle class, that item, served by the first staff member.
inline void addEntryLine(QWidget* entry, int tab, int item) {
    click(entry, "lblDai", tab);
    click(entry, "lblTyuu", 1);
    click(entry, "lblSyouClick", item);
    click(entry, "lblTantouClick", 1);
    QTest::mouseDClick(ctl(entry, "lblTantouClick", 1), Qt::LeftButton);
}

// The allocation of a discount line as a person does it: over class 1 (the class
// chooser's F1), 600 and 400 yen over the first two lines, then 決定. Answers true when
// the screen was one of the two.
inline bool allocateOverTheServices(Screen* s) {
    if (s->objectName() == frmNebikiWariateSubContract::screen) {
        click(s, "cmdF1");
        return true;
    }
    if (s->objectName() != frmNebikiWariateContract::screen) return false;
    [s] { QVERIFY(QTest::qWaitForWindowActive(s)); }();
    click(s, "lblNebiki_1");
    QTest::keyClicks(s->focusHolder(), "600\r");
    click(s, "lblNebiki_2");
    QTest::keyClicks(s->focusHolder(), "400\r");
    QTest::keyClick(s, Qt::Key_F1);
    return true;
}
