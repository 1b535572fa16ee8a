// The input method's reading into the kana box, driven by the events a Linux
// input method sends (written here, and recorded from the real ones), and the
// kana conversions behind it.
#include "common/imecapture.h"
#include "common/inputmode.h"
#include "common/kanaconv.h"
#include "common/placement.h"
#include "common/typedlimit.h"
#include "support/imeevents.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCharFormat>
#include <QWidget>

#include <utility>

namespace {

// A name box tied to a kana box that gets half-width readings. The screen is declared first
// because the boxes are made as its children. It is not shown, so the tests send their events
// straight to the boxes.
struct Pair {
    QWidget screen;
    QLineEdit* name = new QLineEdit(&screen);
    QLineEdit* kana = new QLineEdit(&screen);
    Pair() { gprcImeCapture(name, kana, vbNarrow); }
};

// The events one case of a recording sent (imerecordings/README.md), up to its read-back.
QList<QJsonObject> recorded(const QString& stack, const QString& id) {
    // The directory is a macro that expands to a string literal, so it joins the rest of the path
    // at compile time.
    QFile file(QStringLiteral(LUMISALO_TESTS_DIR "/common/imerecordings/%1.jsonl").arg(stack));
    // A missing file gives an empty list, the same as an unknown case, so callers check for
    // emptiness before they replay.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<QJsonObject> events;
    bool inCase = false;
    // The file holds one JSON object per line. A line with "case" switches the collecting on or
    // off by its id, and "end" stops the reading once the wanted case is being collected. Lines of
    // other cases, their "end" included, fall through all the branches.
    while (!file.atEnd()) {
        const QJsonObject e = QJsonDocument::fromJson(file.readLine()).object();
        if (e.contains(QLatin1String("case")))
            inCase = e.value(QLatin1String("case")) == id;
        else if (inCase && e.contains(QLatin1String("end")))
            break;
        else if (inCase)
            events << e;
    }
    return events;
}

// Rebuilds one input-method event from its record: the preedit with its attributes, then the
// commit text and the range it replaces. It is delivered synchronously, so the box and whatever
// watches it have dealt with it before the next event is sent.
void sendRecordedImeEvent(QLineEdit* box, const QJsonObject& e) {
    QList<QInputMethodEvent::Attribute> attrs;
    for (const QJsonValue& v : e.value(QLatin1String("attrs")).toArray()) {
        const QJsonArray a = v.toArray();
        // An attribute is stored as type, start and length. A text format has two more entries,
        // the underline style and whether there was a background.
        const auto type = QInputMethodEvent::AttributeType(a.at(0).toInt());
        QVariant value;
        if (type == QInputMethodEvent::TextFormat) {
            QTextCharFormat f;
            f.setUnderlineStyle(QTextCharFormat::UnderlineStyle(a.at(3).toInt()));
            // The record keeps just whether a background was set, so any colour will do here.
            if (a.at(4).toBool()) f.setBackground(Qt::darkBlue);
            value = QVariant::fromValue(QTextFormat(f));
        }
        attrs.append({type, a.at(1).toInt(), a.at(2).toInt(), value});
    }
    QInputMethodEvent ev(e.value(QLatin1String("preedit")).toString(), attrs);
    const QJsonArray replace = e.value(QLatin1String("replace")).toArray();
    // A record without "replace" yields 0 and 0, which means a plain insertion at the caret.
    ev.setCommitString(e.value(QLatin1String("commit")).toString(), replace.at(0).toInt(),
                       replace.at(1).toInt());
    QApplication::sendEvent(box, &ev);
}

// The customer screen's name and kana boxes, limited as there.
struct RecordedScreen {
    QWidget screen;
    QLineEdit* name = new QLineEdit(&screen);
    QLineEdit* kana = new QLineEdit(&screen);
    RecordedScreen() {
        // The recordings address their events by these object names, so renaming a box would make
        // replay() skip its events.
        name->setObjectName(QStringLiteral("txtName"));
        kana->setObjectName(QStringLiteral("txtKana"));
        place(name, 10, 10, 250, 24);
        place(kana, 10, 40, 250, 24);
        // A full-width character counts as two units, so the name box holds 20 of them.
        limitTyped(name, 40, TypedMeasure::HalfWidthUnits);
        limitTyped(kana, 20, TypedMeasure::HalfWidthKana);
        setInputMode(kana, InputMode::HalfKana);
        gprcImeCapture(name, kana, vbNarrow);
    }

    // Input-method events and keys go to the box that got them; a click goes to its
    // window, as the desktop sends it.
    void replay(const QList<QJsonObject>& events) {
        for (const QJsonObject& e : events) {
            // Looks in the whole screen, so a box that a test adds later under the right name is
            // served too. Events for a box that does not exist here are skipped.
            auto* box = screen.findChild<QLineEdit*>(e.value(QLatin1String("to")).toString());
            if (!box) continue;
            if (e.contains(QLatin1String("preedit"))) {
                sendRecordedImeEvent(box, e);
            } else if (e.contains(QLatin1String("key"))) {
                // Takes the first combination of the written sequence, so "Ctrl+Z" becomes the key
                // Z with the Control modifier.
                const QKeyCombination key =
                    QKeySequence::fromString(e.value(QLatin1String("key")).toString())[0];
                const QString text = e.value(QLatin1String("text")).toString();
                // The recorded text goes along with the key, since a line edit inserts the text of
                // a key event and not its key code.
                QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers(), text);
                QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers(), text);
                QApplication::sendEvent(box, &press);
                QApplication::sendEvent(box, &release);
            } else if (e.contains(QLatin1String("click"))) {
                // The window handle exists only once the screen has been shown, so recordings with
                // clicks need show() first. The boxes are direct children of the screen, so their
                // geometry is already in window coordinates.
                QTest::mouseClick(screen.windowHandle(), Qt::LeftButton, {},
                                  box->geometry().center());
            }
        }
    }
};

}  // namespace

// The tests go from the inside out: first the conversions and the list of name pieces with their
// readings, then two boxes driven by event lists written here, then whole recordings of real input
// methods replayed into a shown screen. Most of the later ones compare the name box and the kana
// box after the last event.
class ImeCaptureTest : public QObject {
    Q_OBJECT
private slots:
    // Two conversions of the same text. halfWidth narrows what has a narrow form and leaves
    // hiragana alone; halfKana also turns hiragana into katakana first, which makes a reading of
    // it.
    void conversions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("halfWidth");
        QTest::addColumn<QString>("halfKana");
        QTest::newRow("hiragana stays narrow, becomes a reading") << "やまだ"
                                                                  << "やまだ"
                                                                  << "ﾔﾏﾀﾞ";
        QTest::newRow("katakana") << "ヤマダ"
                                  << "ﾔﾏﾀﾞ"
                                  << "ﾔﾏﾀﾞ";
        // A voiced kana becomes two characters in half width, the kana and its mark, so three
        // characters turn into six. Lengths and positions in a reading therefore differ from those
        // in the name.
        QTest::newRow("voiced marks apart") << "ガパヴ"
                                            << "ｶﾞﾊﾟｳﾞ"
                                            << "ｶﾞﾊﾟｳﾞ";
        QTest::newRow("small kana and prolonged mark") << "ちょっとー"
                                                       << "ちょっとｰ"
                                                       << "ﾁｮｯﾄｰ";
        QTest::newRow("letters digits symbols") << "ＡＢＣ１２３！　"
                                                << "ABC123! "
                                                << "ABC123! ";
        QTest::newRow("kanji stays") << "山田"
                                     << "山田"
                                     << "山田";
        // ヰ and ヱ have no half-width form, so they are written as ｲ and ｴ. In the first conversion
        // ゐ and ゑ stay, as other hiragana does.
        QTest::newRow("the old kana read as today's") << "ヰヱゐゑヸヹ"
                                                      << "ｲｴゐゑｲﾞｴﾞ"
                                                      << "ｲｴｲｴｲﾞｴﾞ";
    }
    void conversions() {
        QFETCH(QString, text);
        QFETCH(QString, halfWidth);
        QFETCH(QString, halfKana);
        QCOMPARE(toHalfWidth(text), halfWidth);
        QCOMPARE(convertReading(text, 0), halfWidth);  // 0 is taken as vbNarrow
        QCOMPARE(toHalfKana(text), halfKana);
        // On the way back ﾀ and its voiced mark must join into the single character ダ.
        QCOMPARE(toFullWidth(toHalfKana(QStringLiteral("ヤマダ"))), QStringLiteral("ヤマダ"));
    }

    // Hiragana and old kana are narrowed together, and the space stays.
    void theHalfKanaModeNarrowsTheOldKana() {
        QCOMPARE(asHalfKanaMode(QStringLiteral("すゑ ヰ")), QStringLiteral("ｽｴ ｲ"));
    }

    // A text can stand as a reading only if all of it can; one kanji behind proper kana is enough
    // to refuse it.
    void whatCanStandInAReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reading");
        QTest::newRow("half-width kana, a space") << "ﾔﾏﾀﾞ ﾊﾅｺ" << true;
        QTest::newRow("hiragana and katakana, the long mark") << "すずき　ヨーコ" << true;
        QTest::newRow("letters, digits, symbols") << "ＡＢｃ１２-.()" << true;
        QTest::newRow("ゑ") << "ゑヱ" << true;
        QTest::newRow("kanji") << "ｽｽﾞｷ鈴" << false;
        // This character lies outside the 16-bit range and takes two QChars, so it also tries the
        // handling of surrogate pairs.
        QTest::newRow("not in Shift_JIS") << "𠮷" << false;
        QTest::newRow("no single-byte form") << "ヶ" << false;
    }
    void whatCanStandInAReading() {
        QFETCH(QString, text);
        QTEST(isReadingText(text), "reading");
    }

    // The pieces of a name and their readings, changed where the name changes.
    void namePieces_data() {
        using P = QList<NameReading::Piece>;
        QTest::addColumn<P>("pieces");
        // The position and the removed length count characters of the name, not pieces and not
        // characters of the reading.
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("removed");
        QTest::addColumn<P>("inserted");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reading");
        const P yamadaKo = P{{"ヤ", "ﾔ"}, {"マ", "ﾏ"}, {"ダ", "ﾀﾞ"}, {"湖", "ｺ"}};
        const P yamadaHanako = P{{"山田", "ﾔﾏﾀﾞ"}, {"花", "ﾊﾅ"}, {"子", "ｺ"}};
        // Position 3 is the border between ダ and 湖, so the new reading goes between ﾀﾞ and ｺ and
        // no piece is split.
        QTest::newRow("put in before a piece")
            << yamadaKo << 3 << 0 << P{{"花", "ﾊﾅ"}} << "ヤマダ花湖"
            << "ﾔﾏﾀﾞﾊﾅｺ";
        QTest::newRow("a space between pieces")
            << yamadaHanako << 2 << 0 << P{{"　", " "}} << "山田　花子"
            << "ﾔﾏﾀﾞ ﾊﾅｺ";
        QTest::newRow("replaced") << yamadaHanako << 2 << 1 << P{{"子", "ｺ"}} << "山田子子"
                                  << "ﾔﾏﾀﾞｺｺ";
        // The pasted text has no reading of its own. Dropping ﾊﾅ would lose what the user had, so
        // the replaced piece's reading is kept for it.
        QTest::newRow("pasted over: the reading stays")
            << yamadaHanako << 2 << 1 << P{{"華", ""}} << "山田華子"
            << "ﾔﾏﾀﾞﾊﾅｺ";
        QTest::newRow("deleted") << yamadaHanako << 2 << 1 << P{} << "山田子"
                                 << "ﾔﾏﾀﾞｺ";
        // The removed range covers 花 and 子 whole, so both their readings go and the new piece
        // brings ﾖｳｺ.
        QTest::newRow("two pieces replaced by one")
            << yamadaHanako << 2 << 2 << P{{"葉子", "ﾖｳｺ"}} << "山田葉子"
            << "ﾔﾏﾀﾞﾖｳｺ";
        // How ﾔﾏﾀﾞ divides between 山 and 田 is not known, so removing one of them leaves the
        // reading whole.
        QTest::newRow("part of a kanji piece deleted: its reading stays")
            << yamadaHanako << 1 << 1 << P{} << "山花子"
            << "ﾔﾏﾀﾞﾊﾅｺ";
        // For the same reason a piece put between 山 and 田 cannot split their reading and is read
        // after all of it.
        QTest::newRow("put inside a kanji piece: after its reading")
            << yamadaHanako << 1 << 0 << P{{"ノ", "ﾉ"}} << "山ノ田花子"
            << "ﾔﾏﾀﾞﾉﾊﾅｺ";
        QTest::newRow("at the start") << yamadaHanako << 0 << 0 << P{{"元", "ﾓﾄ"}} << "元山田花子"
                                      << "ﾓﾄﾔﾏﾀﾞﾊﾅｺ";
    }
    void namePieces() {
        using P = QList<NameReading::Piece>;
        QFETCH(P, pieces);
        QFETCH(int, at);
        QFETCH(int, removed);
        QFETCH(P, inserted);
        NameReading r;
        QString name;
        for (const NameReading::Piece& p : pieces) {
            // Each piece is added at the end of the name so far with nothing removed, as if it had
            // been entered in turn, so the borders are exactly those of the table.
            r.replaceName(int(name.size()), 0, {p});
            name += p.name;
        }
        r.replaceName(at, removed, inserted);
        QTEST(r.name(), "name");
        QTEST(r.reading(), "reading");
    }

    void aLoadedNameAndReading() {
        NameReading r;
        // Kana is its own reading character by character; kanji one piece.
        r.reset(QStringLiteral("ヤマダ"), QStringLiteral("ﾔﾏﾀﾞ"), vbNarrow);
        // ダ is the third character of the name, and both characters of its reading, ﾀ and the
        // mark, go with it.
        r.replaceName(2, 1, {});
        QCOMPARE(r.reading(), QStringLiteral("ﾔﾏ"));
        r.reset(QStringLiteral("山田"), QStringLiteral("ﾔﾏﾀﾞ"), vbNarrow);
        r.replaceName(2, 0, {{QStringLiteral("　"), QStringLiteral(" ")}});
        QCOMPARE(r.reading(), QStringLiteral("ﾔﾏﾀﾞ "));
        // The reading corrected by hand: the piece it falls in takes the change.
        r.replaceReading(1, 1, QStringLiteral("ﾏﾏ"));
        QCOMPARE(r.reading(), QStringLiteral("ﾔﾏﾏﾀﾞ "));
        // Removing 山田 takes the corrected reading with it and leaves the space's own. This shows
        // that the correction was filed under 山田 and not as a piece apart.
        r.replaceName(0, 2, {});
        QCOMPARE(r.reading(), QStringLiteral(" "));
        // The kana at the end of a loaded name is its own reading.
        r.reset(QStringLiteral("佐藤ゆい"), QStringLiteral("ｻﾄｳﾕｲ"), vbNarrow);
        // Position 3 is い. It was split off as its own piece when the name was loaded, so its ｲ
        // goes alone.
        r.replaceName(3, 1, {});
        QCOMPARE(r.reading(), QStringLiteral("ｻﾄｳﾕ"));
    }

    // A conversion's pieces: the kana at its ends read as themselves where the reading
    // ends the same way.
    void conversionPieces_data() {
        using P = QList<NameReading::Piece>;
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<P>("pieces");
        // Works inwards from the end: い matches ｲ and ゆ matches ﾕ, and what is left, ｻﾄｳ, belongs
        // to 佐藤.
        QTest::newRow("kana at the end") << "佐藤ゆい"
                                         << "ｻﾄｳﾕｲ" << P{{"佐藤", "ｻﾄｳ"}, {"ゆ", "ﾕ"}, {"い", "ｲ"}};
        // Both ends are cut here. だ is one character in the name but two in the reading, ﾀ and the
        // mark.
        QTest::newRow("kana at the start, a voiced mark")
            << "お嬢だ"
            << "ｵｼﾞｮｳﾀﾞ" << P{{"お", "ｵ"}, {"嬢", "ｼﾞｮｳ"}, {"だ", "ﾀﾞ"}};
        QTest::newRow("a space between")
            << "鈴木　ゆい"
            << "ｽｽﾞｷ ﾕｲ" << P{{"鈴木", "ｽｽﾞｷ"}, {"　", " "}, {"ゆ", "ﾕ"}, {"い", "ｲ"}};
        QTest::newRow("kanji alone") << "山田"
                                     << "ﾔﾏﾀﾞ" << P{{"山田", "ﾔﾏﾀﾞ"}};
        // The name ends in い but the reading in ｳ, so nothing can be matched and the conversion
        // stays one piece.
        QTest::newRow("a reading that ends otherwise stays whole")
            << "佐藤ゆい"
            << "ｻﾄｳ" << P{{"佐藤ゆい", "ｻﾄｳ"}};
        // ゆ would match ﾕ, but that would leave 子 with no reading at all, so no cut is made.
        QTest::newRow("the kanji keeps a reading of its own") << "子ゆ"
                                                              << "ﾕ" << P{{"子ゆ", "ﾕ"}};
    }
    void conversionPieces() {
        QFETCH(QString, name);
        QFETCH(QString, reading);
        QTEST(NameReading::convertedPieces(name, reading, vbNarrow), "pieces");
    }

    // Adding a second 子 beside the first gives the same text whichever of the two is new. Without
    // a caret the change is put as late as possible, at 3; with the caret at 2 it is put there, so
    // the reading lands in the right place.
    void aChangeIsFoundWhereTheCaretWas() {
        const TextChange anywhere =
            textChange(QStringLiteral("山田子"), QStringLiteral("山田子子"));
        QCOMPARE(anywhere.at, 3);
        const TextChange atCaret =
            textChange(QStringLiteral("山田子"), QStringLiteral("山田子子"), 2);
        QCOMPARE(atCaret.at, 2);
        QCOMPARE(atCaret.removed, 0);
        QCOMPARE(atCaret.inserted, QStringLiteral("子"));
        // The last 子 is common to both texts and the caret is at 2, so the change is 花 replaced by
        // 子: one character out, one in.
        const TextChange replaced =
            textChange(QStringLiteral("山田花子"), QStringLiteral("山田子子"), 2);
        QCOMPARE(replaced.at, 2);
        QCOMPARE(replaced.removed, 1);
        QCOMPARE(replaced.inserted, QStringLiteral("子"));
    }

    // A kana box takes the kana typed for a conversion, never the conversion.
    void aKanaBoxTakesTheReading_data() {
        // In these lists p: is text being composed, v: a conversion shown in its place, and c:
        // what is committed. The longer lists further down also use @: to place the caret or
        // select a range, and ⌫: to delete backwards.
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("kana");
        QTest::newRow("converted with Space")
            << QStringList{"p:すずき", "v:鈴木", "c:鈴木"} << "ｽｽﾞｷ";
        // The second v: is the rest of the first conversion and not newly typed kana, so ﾕｲ must
        // go in once.
        QTest::newRow("in pieces")
            << QStringList{"p:さとうゆい", "v:佐藤ゆい", "c:佐藤", "v:ゆい", "c:ゆい"} << "ｻﾄｳﾕｲ";
        QTest::newRow("kana and letters as they are, narrowed")
            << QStringList{"p:やまだ", "c:やまだ", "c:　", "p:ＡＢ", "c:ＡＢ"} << "ﾔﾏﾀﾞ AB";
        // The reading cannot be divided between 鈴木 and 一郎, so the first commit brings all of it
        // and the second adds nothing.
        QTest::newRow("in pieces, the first bringing the whole reading")
            << QStringList{"p:すずきいちろう", "v:鈴木一郎", "c:鈴木", "v:一郎", "c:一郎"}
            << "ｽｽﾞｷｲﾁﾛｳ";
        // The letters go in as they are. They do not tell how much of the typed kana they used up,
        // so 一郎 has no reading to take and goes in unconverted.
        QTest::newRow("in pieces, the first in letters: the rest of no known reading")
            << QStringList{"p:すずきいちろう", "v:ｓｕｚｕｋｉ一郎", "c:ｓｕｚｕｋｉ", "v:一郎",
                           "c:一郎"}
            << "suzuki一郎";
        QTest::newRow("full-width letters narrowed")
            << QStringList{"p:すずき", "v:ｓｕｚｕｋｉ", "c:ｓｕｚｕｋｉ"} << "suzuki";
        QTest::newRow("no reading composed: left for the save to refuse")
            << QStringList{"c:山田"} << "山田";
    }
    // No name box takes part here: the box under test is composed in directly, and it has the same
    // limit and input mode as the kana box of the customer screen.
    void aKanaBoxTakesTheReading() {
        QFETCH(QStringList, events);
        QWidget screen;
        auto* kana = new QLineEdit(&screen);
        limitTyped(kana, 20, TypedMeasure::HalfWidthKana);
        setInputMode(kana, InputMode::HalfKana);
        sendIme(kana, events);
        QTEST(kana->text(), "kana");
    }

    // Each row gives the texts and the caret before the events and both texts after them. Rows
    // that start empty enter the whole name themselves, so the readings of its pieces are known;
    // rows with a starting name stand for a loaded record.
    void commits_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kana");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QString>("kanaAfter");
        // The preedit passes through mixed states such as "やまd" and ends as the kanji. The reading
        // is the complete kana seen before the conversion, not the last preedit.
        QTest::newRow("conversion takes the kana preedit")
            << ""
            << "" << 0
            << QStringList{"p:y", "p:や", "p:やま", "p:やまd", "p:やまだ", "p:山田", "c:山田"}
            << "山田"
            << "ﾔﾏﾀﾞ";
        QTest::newRow("katakana is its own reading")
            << ""
            << "" << 0 << QStringList{"p:やまだ", "p:ヤマダ", "c:ヤマダ"} << "ヤマダ"
            << "ﾔﾏﾀﾞ";
        QTest::newRow("full-width letters")
            << ""
            << "" << 0 << QStringList{"p:ＡＢＣ", "c:ＡＢＣ"} << "ＡＢＣ"
            << "ABC";
        QTest::newRow("hiragana committed as it is")
            << ""
            << "" << 0 << QStringList{"p:さとう", "c:さとう"} << "さとう"
            << "ｻﾄｳ";
        QTest::newRow("two conversions in turn")
            << ""
            << "" << 0
            << QStringList{"p:やまだ", "p:山田", "c:山田", "p:はなこ", "p:花子", "c:花子"}
            << "山田花子"
            << "ﾔﾏﾀﾞﾊﾅｺ";
        // The caret is in front of the loaded name, so the new reading goes in front of the loaded
        // one.
        QTest::newRow("caret at the start prepends")
            << "花子"
            << "ﾊﾅｺ" << 0 << QStringList{"p:やまだ", "p:山田", "c:山田"} << "山田花子"
            << "ﾔﾏﾀﾞﾊﾅｺ";
        // Which part of a stored reading a kanji has is not known.
        QTest::newRow("in the middle of a loaded name, after its reading")
            << "山田子"
            << "ﾔﾏﾀﾞｺ" << 2 << QStringList{"p:はな", "p:花", "c:花"} << "山田花子"
            << "ﾔﾏﾀﾞｺﾊﾅ";
        // Compare the case above: here each piece was entered in this session, so the border at 3
        // is known and ﾊﾅ goes between ﾀﾞ and ｺ.
        QTest::newRow("a piece put into the middle reads in its place")
            << ""
            << "" << 0 << QStringList{"p:やまだ", "c:ヤマダ", "p:こ", "v:湖", "c:湖",
                                      "@:3",      "p:はな",   "v:花", "c:花"}
            << "ヤマダ花湖"
            << "ﾔﾏﾀﾞﾊﾅｺ";
        QTest::newRow("a space put in afterwards, in its place")
            << ""
            << "" << 0 << QStringList{"p:やまだ", "v:山田", "c:山田", "p:はなこ",
                                      "v:花子",   "c:花子", "@:2",    "c:　"}
            << "山田　花子"
            << "ﾔﾏﾀﾞ ﾊﾅｺ";
        // The selection from 2 to 3 covers 花, so the commit replaces that piece and its reading
        // ﾊﾅ.
        QTest::newRow("a piece replaced in the middle")
            << ""
            << "" << 0
            << QStringList{"p:やまだ", "v:山田", "c:山田", "p:はな", "v:花", "c:花", "p:こ",
                           "v:子",     "c:子",   "@:2-3",  "p:こ",   "v:子", "c:子"}
            << "山田子子"
            << "ﾔﾏﾀﾞｺｺ";
        QTest::newRow("a piece deleted in the middle")
            << ""
            << "" << 0 << QStringList{"p:やまだ", "v:山田", "c:山田", "p:はな", "v:花", "c:花",
                                      "p:こ",     "v:子",   "c:子",   "@:3",    "⌫:"}
            << "山田子"
            << "ﾔﾏﾀﾞｺ";
        // The name came in one commit but was cut into 佐藤, ゆ and い, so the backspace takes just ｲ
        // and the retyped い puts it back.
        QTest::newRow("kana at the end of a conversion deleted and typed again")
            << ""
            << "" << 0
            << QStringList{"p:さとうゆい", "v:佐藤ゆい", "c:佐藤ゆい", "⌫:", "p:い", "c:い"}
            << "佐藤ゆい"
            << "ｻﾄｳﾕｲ";
        QTest::newRow("kana at the start of a conversion deleted")
            << ""
            << "" << 0 << QStringList{"p:おはな", "v:お花", "c:お花", "@:1", "⌫:"} << "花"
            << "ﾊﾅ";
        QTest::newRow("kana deleted in the middle")
            << ""
            << "" << 0 << QStringList{"p:さとう", "c:さとう", "@:2", "⌫:"} << "さう"
            << "ｻｳ";
        // The first commit is given ｻﾄｳ and the second ﾕｲ. The two backspaces therefore remove ﾕ
        // and ｲ and leave the reading of 佐藤 whole.
        QTest::newRow("the later piece of a conversion keeps its own part")
            << ""
            << "" << 0 << QStringList{"p:さとうゆい", "v:佐藤ゆい", "c:佐藤", "v:ゆい", "c:ゆい",
                                      "⌫:",           "⌫:",         "p:えり", "c:えり"}
            << "佐藤えり"
            << "ｻﾄｳｴﾘ";
        QTest::newRow("a character Shift_JIS cannot hold takes its reading")
            << ""
            << "" << 0 << QStringList{"p:よし", "v:𠮷", "c:𠮷", "p:だ", "c:だ"} << "𠮷だ"
            << "ﾖｼﾀﾞ";
        QTest::newRow("ゑ narrows") << ""
                                    << "" << 0 << QStringList{"p:すゑ", "c:すゑ"} << "すゑ"
                                    << "ｽｴ";
        // A commit with nothing composed before it gives no kana to go by. The kanji itself must
        // not get into the kana box.
        QTest::newRow("kanji with no reading adds nothing")
            << ""
            << "" << 0 << QStringList{"c:山田"} << "山田"
            << "";
        // Walking through the candidates shows letters in the preedit. They must not replace さとう,
        // the kana that was typed.
        QTest::newRow("a candidate's romaji is no reading")
            << ""
            << "" << 0
            << QStringList{"p:さとう", "v:佐藤", "v:ｓａｔｏｕ", "v:satou", "v:佐島", "c:佐島"}
            << "佐島"
            << "ｻﾄｳ";
        // After 佐藤 is committed the preedit is ゆい, which looks like freshly typed kana. It must be
        // known as the rest of the running conversion, or ﾕｲ would be added twice.
        QTest::newRow("a conversion in pieces gives its reading once")
            << ""
            << "" << 0
            << QStringList{"p:さとうゆい", "v:佐藤ゆい", "v:佐藤ユイ", "c:佐藤", "v:ゆい", "c:ゆい"}
            << "佐藤ゆい"
            << "ｻﾄｳﾕｲ";
        // ヤマダ reads as itself and takes ﾔﾏﾀﾞ from the front of the whole reading; what remains,
        // ｼﾞｭﾝ, is kept for 順.
        QTest::newRow("a piece in kana takes its own part of the reading")
            << ""
            << "" << 0 << QStringList{"p:やまだじゅん", "v:ヤマダ順", "c:ヤマダ", "v:順", "c:順"}
            << "ヤマダ順"
            << "ﾔﾏﾀﾞｼﾞｭﾝ";
        // 様 is committed without anything composed. The reading was used up by 山田 and must not be
        // added a second time.
        QTest::newRow("a commit forgets the reading")
            << ""
            << "" << 0 << QStringList{"p:やまだ", "c:山田", "c:様"} << "山田様"
            << "ﾔﾏﾀﾞ";
    }
    void commits() {
        QFETCH(QString, name);
        QFETCH(QString, kana);
        QFETCH(int, caret);
        QFETCH(QStringList, events);
        Pair p;
        p.name->setText(name);
        // Setting the text moves the caret to the end, so the caret has to be placed after it.
        p.name->setCursorPosition(caret);
        p.kana->setText(kana);
        sendIme(p.name, events);
        QTEST(p.name->text(), "nameAfter");
        QTEST(p.kana->text(), "kanaAfter");
    }

    // Ctrl+Z in the name box brings the name back, and with it the reading it had; redone,
    // the reading of the change comes back too.
    void undoingTheNameBringsBackItsReading() {
        // The box undoes the name by itself; the kana has to follow to the reading that belongs to
        // the restored text. The last step replaced the selected 花 by 子, so a single undo brings
        // back both 花 and ﾊﾅ.
        Pair p;
        sendIme(p.name, {"p:やまだ", "v:山田", "c:山田", "p:はな", "v:花", "c:花", "p:こ", "v:子",
                         "c:子", "@:2-3", "p:こ", "v:子", "c:子"});
        QCOMPARE(p.kana->text(), QStringLiteral("ﾔﾏﾀﾞｺｺ"));
        QTest::keyClick(p.name, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p.name->text(), QStringLiteral("山田花子"));
        QCOMPARE(p.kana->text(), QStringLiteral("ﾔﾏﾀﾞﾊﾅｺ"));
        QTest::keyClick(p.name, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(p.name->text(), QStringLiteral("山田子子"));
        QCOMPARE(p.kana->text(), QStringLiteral("ﾔﾏﾀﾞｺｺ"));
    }

    // Plain keys bring no input-method events, yet the letters still reach the kana box behind
    // what it held. Backspace takes the 1 out of both boxes, while the other keys in the list
    // leave the texts alone.
    void typedWithTheInputMethodClosed() {
        Pair p;
        p.kana->setText(QStringLiteral("ﾔﾏﾀﾞ"));
        QTest::keyClicks(p.name, QStringLiteral("Ab1"));
        for (Qt::Key k :
             {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Up})
            QTest::keyClick(p.name, k);
        QCOMPARE(p.name->text(), QStringLiteral("Ab"));
        QCOMPARE(p.kana->text(), QStringLiteral("ﾔﾏﾀﾞAb"));
    }

    // The name has two characters. Backspace starts behind them and Delete in front, so two
    // presses of either key empty the box.
    void emptyingTheNameEmptiesTheKana_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("caret");
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << 2;
        QTest::newRow("delete") << int(Qt::Key_Delete) << 0;
    }
    void emptyingTheNameEmptiesTheKana() {
        QFETCH(int, key);
        QFETCH(int, caret);
        Pair p;
        p.name->setText(QStringLiteral("山田"));
        p.name->setCursorPosition(caret);
        p.kana->setText(QStringLiteral("ﾔﾏﾀﾞ"));
        QTest::keyClick(p.name, Qt::Key(key));
        QCOMPARE(p.kana->text(), QStringLiteral("ﾔﾏﾀﾞ"));  // part of the name: the reading stays
        QTest::keyClick(p.name, Qt::Key(key));
        QCOMPARE(p.name->text(), QString());
        QCOMPARE(p.kana->text(), QString());
        // A loaded record is not touched by the program's own writes.
        p.kana->setText(QStringLiteral("ｽｽﾞｷ"));
        p.name->setText(QString());
        QCOMPARE(p.kana->text(), QStringLiteral("ｽｽﾞｷ"));
    }

    // Which part of a conversion's reading its kept characters have is not known.
    void aConversionCutByTheLengthAddsNoReading() {
        // The length limit matters here, so the customer screen's boxes are used: 19 full-width
        // characters take 38 of the 40 units and leave room for just one more.
        RecordedScreen p;
        p.name->setText(QString(19, u'あ'));
        p.kana->setText(QString(19, u'ｱ'));
        sendIme(p.name, {"p:やまだ", "p:山田", "c:山田"});
        QCOMPARE(p.name->text(), QString(19, u'あ') + u'山');
        QCOMPARE(p.kana->text(), QString(19, u'ｱ'));
    }

    // fcitx5 with mozc and with anthy, ibus with mozc, typed key by key into the
    // customer screen by scripts/ime-check --record.
    void recordedInputMethods_data() {
        // Each stack has its own rows because the engines choose different kanji for the same
        // keys. The readings mostly agree all the same, since they come from the typed kana and
        // not from the conversion.
        QTest::addColumn<QString>("stack");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QString>("kanaAfter");
        QTest::newRow("fcitx5-mozc yamada") << "fcitx5-mozc"
                                            << "yamada"
                                            << "ヤマダ"
                                            << "ﾔﾏﾀﾞ";
        QTest::newRow("fcitx5-mozc ken") << "fcitx5-mozc"
                                         << "ken"
                                         << "県"
                                         << "ｹﾝ";
        QTest::newRow("fcitx5-mozc full-name-jun") << "fcitx5-mozc"
                                                   << "full-name-jun"
                                                   << "ヤマダ　順"
                                                   << "ﾔﾏﾀﾞ ｼﾞｭﾝ";
        QTest::newRow("fcitx5-mozc hiragana") << "fcitx5-mozc"
                                              << "hiragana"
                                              << "さとう"
                                              << "ｻﾄｳ";
        // The mozc recordings leave the last n as a letter, which is narrowed to "n"; anthy turns
        // it into ん, so its row expects ｹﾝ.
        QTest::newRow("fcitx5-mozc hiragana-n") << "fcitx5-mozc"
                                                << "hiragana-n"
                                                << "けｎ"
                                                << "ｹn";
        QTest::newRow("fcitx5-mozc katakana") << "fcitx5-mozc"
                                              << "katakana"
                                              << "ヤマダ"
                                              << "ﾔﾏﾀﾞ";
        QTest::newRow("fcitx5-mozc caret-at-start") << "fcitx5-mozc"
                                                    << "caret-at-start"
                                                    << "ヤマダ花子"
                                                    << "ﾔﾏﾀﾞﾊﾅｺ";
        // The limit leaves room for the や alone. Unlike a kanji left over from a cut conversion, a
        // kana reads as itself, so ﾔ is added.
        QTest::newRow("fcitx5-mozc length-cut") << "fcitx5-mozc"
                                                << "length-cut"
                                                << "あああああああああああああああああああや"
                                                << "ｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱﾔ";
        QTest::newRow("fcitx5-mozc click-while-composing") << "fcitx5-mozc"
                                                           << "click-while-composing"
                                                           << "すずき"
                                                           << "ｽｽﾞｷ";
        QTest::newRow("fcitx5-mozc prediction") << "fcitx5-mozc"
                                                << "prediction"
                                                << "ヤマダは"
                                                << "ﾔﾏﾀﾞﾊ";
        QTest::newRow("fcitx5-mozc two-segments") << "fcitx5-mozc"
                                                  << "two-segments"
                                                  << "佐藤ゆい"
                                                  << "ｻﾄｳﾕｲ";
        QTest::newRow("fcitx5-mozc two-segments-f7") << "fcitx5-mozc"
                                                     << "two-segments-f7"
                                                     << "佐藤ゆい"
                                                     << "ｻﾄｳﾕｲ";
        // The chosen candidate is an unusual writing, but the reading is still the ｻﾄｳ that was
        // typed.
        QTest::newRow("fcitx5-mozc candidate-walk") << "fcitx5-mozc"
                                                    << "candidate-walk"
                                                    << "敏う"
                                                    << "ｻﾄｳ";
        QTest::newRow("fcitx5-anthy yamada") << "fcitx5-anthy"
                                             << "yamada"
                                             << "山田"
                                             << "ﾔﾏﾀﾞ";
        QTest::newRow("fcitx5-anthy ken") << "fcitx5-anthy"
                                          << "ken"
                                          << "件"
                                          << "ｹﾝ";
        QTest::newRow("fcitx5-anthy full-name-jun") << "fcitx5-anthy"
                                                    << "full-name-jun"
                                                    << "山田　純"
                                                    << "ﾔﾏﾀﾞ ｼﾞｭﾝ";
        QTest::newRow("fcitx5-anthy hiragana") << "fcitx5-anthy"
                                               << "hiragana"
                                               << "さとう"
                                               << "ｻﾄｳ";
        QTest::newRow("fcitx5-anthy hiragana-n") << "fcitx5-anthy"
                                                 << "hiragana-n"
                                                 << "けん"
                                                 << "ｹﾝ";
        QTest::newRow("fcitx5-anthy katakana") << "fcitx5-anthy"
                                               << "katakana"
                                               << "ヤマダ"
                                               << "ﾔﾏﾀﾞ";
        QTest::newRow("fcitx5-anthy caret-at-start") << "fcitx5-anthy"
                                                     << "caret-at-start"
                                                     << "山田花子"
                                                     << "ﾔﾏﾀﾞﾊﾅｺ";
        QTest::newRow("fcitx5-anthy length-cut") << "fcitx5-anthy"
                                                 << "length-cut"
                                                 << "あああああああああああああああああああや"
                                                 << "ｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱﾔ";
        QTest::newRow("fcitx5-anthy click-while-composing") << "fcitx5-anthy"
                                                            << "click-while-composing"
                                                            << "すずき"
                                                            << "ｽｽﾞｷ";
        QTest::newRow("fcitx5-anthy prediction") << "fcitx5-anthy"
                                                 << "prediction"
                                                 << "やまだは"
                                                 << "ﾔﾏﾀﾞﾊ";
        QTest::newRow("fcitx5-anthy two-segments") << "fcitx5-anthy"
                                                   << "two-segments"
                                                   << "砂糖唯"
                                                   << "ｻﾄｳﾕｲ";
        // The second part was turned into katakana, which changes the name but not its reading.
        QTest::newRow("fcitx5-anthy two-segments-f7") << "fcitx5-anthy"
                                                      << "two-segments-f7"
                                                      << "砂糖ユイ"
                                                      << "ｻﾄｳﾕｲ";
        QTest::newRow("fcitx5-anthy candidate-walk") << "fcitx5-anthy"
                                                     << "candidate-walk"
                                                     << "砂糖"
                                                     << "ｻﾄｳ";
        QTest::newRow("ibus-mozc yamada") << "ibus-mozc"
                                          << "yamada"
                                          << "ヤマダ"
                                          << "ﾔﾏﾀﾞ";
        QTest::newRow("ibus-mozc ken") << "ibus-mozc"
                                       << "ken"
                                       << "県"
                                       << "ｹﾝ";
        QTest::newRow("ibus-mozc full-name-jun") << "ibus-mozc"
                                                 << "full-name-jun"
                                                 << "ヤマダ　順"
                                                 << "ﾔﾏﾀﾞ ｼﾞｭﾝ";
        QTest::newRow("ibus-mozc hiragana") << "ibus-mozc"
                                            << "hiragana"
                                            << "さとう"
                                            << "ｻﾄｳ";
        QTest::newRow("ibus-mozc hiragana-n") << "ibus-mozc"
                                              << "hiragana-n"
                                              << "けｎ"
                                              << "ｹn";
        QTest::newRow("ibus-mozc katakana") << "ibus-mozc"
                                            << "katakana"
                                            << "ヤマダ"
                                            << "ﾔﾏﾀﾞ";
        QTest::newRow("ibus-mozc caret-at-start") << "ibus-mozc"
                                                  << "caret-at-start"
                                                  << "ヤマダ花子"
                                                  << "ﾔﾏﾀﾞﾊﾅｺ";
        QTest::newRow("ibus-mozc length-cut") << "ibus-mozc"
                                              << "length-cut"
                                              << "あああああああああああああああああああや"
                                              << "ｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱﾔ";
        QTest::newRow("ibus-mozc click-while-composing") << "ibus-mozc"
                                                         << "click-while-composing"
                                                         << "すずき"
                                                         << "ｽｽﾞｷ";
        QTest::newRow("ibus-mozc prediction") << "ibus-mozc"
                                              << "prediction"
                                              << "ヤマダは"
                                              << "ﾔﾏﾀﾞﾊ";
        QTest::newRow("ibus-mozc two-segments") << "ibus-mozc"
                                                << "two-segments"
                                                << "佐藤ゆい"
                                                << "ｻﾄｳﾕｲ";
        QTest::newRow("ibus-mozc two-segments-f7") << "ibus-mozc"
                                                   << "two-segments-f7"
                                                   << "佐藤ゆい"
                                                   << "ｻﾄｳﾕｲ";
        QTest::newRow("ibus-mozc candidate-walk") << "ibus-mozc"
                                                  << "candidate-walk"
                                                  << "佐東"
                                                  << "ｻﾄｳ";
        // A conversion in the kana box itself, pieces put into the middle and corrected
        // afterwards, 𠮷 chosen alone (mozc offers it for つちよし), ゑ; a kana letter at the
        // end of a conversion deleted and typed again, a replacement undone (Ctrl+Z), a
        // conversion committed in pieces in the kana box, full-width letters there (F9).
        const struct {
            const char* id;
            const char* name;
            const char* kana;
            // Null means that the name is the same under every stack.
            const char* anthyName = nullptr;  // where anthy's candidates differ
        } later[] = {{"kana-box", "", "ｻﾄｳ"},
                     {"middle-piece", "ヤマダ花子", "ﾔﾏﾀﾞﾊﾅｺ"},
                     {"space-put-in", "ヤマダ　花子", "ﾔﾏﾀﾞ ﾊﾅｺ"},
                     {"replace-middle", "ヤマダ子子", "ﾔﾏﾀﾞｺｺ"},
                     {"tsuchiyoshi", "𠮷だ", "ﾂﾁﾖｼﾀﾞ"},
                     {"old-kana", "すゑ", "ｽｴ"},
                     {"one-go-backspace", "佐藤ゆい", "ｻﾄｳﾕｲ", "砂糖ゆい"},
                     {"undo-replace", "ヤマダ花子", "ﾔﾏﾀﾞﾊﾅｺ"},
                     {"kana-box-pieces", "", "ｽｽﾞｷｲﾁﾛｳ"},
                     {"kana-box-f9", "", "yoshida"}};
        // Ten cases for three stacks, less the one left out for anthy, add 29 rows to those above.
        // The ids name the cases inside the recordings and have to match them exactly.
        for (const char* stack : {"fcitx5-mozc", "fcitx5-anthy", "ibus-mozc"})
            for (const auto& c : later) {
                const bool anthy = qstrcmp(stack, "fcitx5-anthy") == 0;
                if (qstrcmp(c.id, "tsuchiyoshi") != 0 || !anthy)
                    QTest::addRow("%s %s", stack, c.id)
                        << QString(stack) << QString(c.id)
                        << QString(anthy && c.anthyName ? c.anthyName : c.name) << QString(c.kana);
            }
    }
    void recordedInputMethods() {
        QFETCH(QString, stack);
        QFETCH(QString, id);
        const QList<QJsonObject> events = recorded(stack, id);
        // Without this a missing recording would show up as a wrong name or reading, which would
        // point to the wrong place.
        QVERIFY2(!events.isEmpty(), qPrintable(stack + QLatin1Char('/') + id));
        // The program guards against the ibus plugin's second commit where ibus is the
        // input method; the other recordings show no such commit for it to drop.
        qputenv("QT_IM_MODULE", "ibus");
        guardIbusRepeatedCommits();
        RecordedScreen s;
        s.screen.show();
        // Recordings with a click need the native window, so the replay waits until it is on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&s.screen));
        s.name->setFocus();
        // Runs all the events in one go. Each is delivered directly, so nothing has to be waited
        // for before the boxes are compared.
        s.replay(events);
        QTEST(s.name->text(), "nameAfter");
        QTEST(s.kana->text(), "kanaAfter");
    }

    // The kana picker's search box, after its one match took the focus, as each input
    // method sent it (the customer screen's 修正カナから, by scripts/ime-check --record).
    void recordedSingleMatch_data() {
        QTest::addColumn<QString>("stack");
        for (const char* stack : {"fcitx5-mozc", "fcitx5-anthy", "ibus-mozc"})
            QTest::newRow(stack) << stack;
    }
    void recordedSingleMatch() {
        QFETCH(QString, stack);
        // The same recording serves the test below. Here nothing moves the focus during the
        // replay, so this is the plain case of one character arriving once.
        const QList<QJsonObject> events = recorded(stack, QStringLiteral("single-match"));
        QVERIFY(!events.isEmpty());
        qputenv("QT_IM_MODULE", "ibus");
        guardIbusRepeatedCommits();
        RecordedScreen s;
        auto* filter = new QLineEdit(&s.screen);
        // The recording addresses the picker's search box by this name. RecordedScreen knows
        // nothing of the box; replay() finds it among the screen's children.
        filter->setObjectName(QStringLiteral("txtFilter"));
        s.screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.screen));
        filter->setFocus();
        s.replay(events);
        QCOMPARE(filter->text(), QStringLiteral("た"));
    }

    // Qt 6.4's ibus plugin commits the preedit it holds when the focus moves, and it holds
    // the one a commit replaced until that commit is handled: the recording of the kana
    // picker's one match under ibus holds that second commit. Replayed into a box whose
    // change moves the focus, as the search that finds one customer does, the name goes in
    // once under every input method.
    void aFocusMoveWhileACommitIsHandledCommitsOnce_data() {
        QTest::addColumn<QString>("stack");
        for (const char* stack : {"fcitx5-mozc", "fcitx5-anthy", "ibus-mozc"})
            QTest::newRow(stack) << stack;
    }
    void aFocusMoveWhileACommitIsHandledCommitsOnce() {
        QFETCH(QString, stack);
        const QList<QJsonObject> events = recorded(stack, QStringLiteral("single-match"));
        QVERIFY(!events.isEmpty());
        qputenv("QT_IM_MODULE", "ibus");
        guardIbusRepeatedCommits();
        RecordedScreen s;
        auto* filter = new QLineEdit(&s.screen);
        filter->setObjectName(QStringLiteral("txtFilter"));
        auto* key = new QPushButton(QStringLiteral("決定"), &s.screen);
        placeAt(key, 10, 70);
        // Stands in for the search that finds its one match: the focus leaves the box while the
        // commit that changed it is still being handled.
        connect(filter, &QLineEdit::textChanged, key, [key] { key->setFocus(); });
        s.screen.show();
        QApplication::setActiveWindow(&s.screen);
        // Focus is given only within an active window; without this wait the move that the test is
        // about might not take place.
        QVERIFY(QTest::qWaitForWindowActive(&s.screen));
        filter->setFocus();
        int commits = 0;
        // Connected after the focus-moving slot, so it runs second and counts each change of the
        // text once the focus has gone.
        connect(filter, &QLineEdit::textChanged, filter, [&commits] { ++commits; });
        s.replay(events);
        QCOMPARE(filter->text(), QStringLiteral("た"));
        // The text alone would not show a change made and taken back; the count does.
        QCOMPARE(commits, 1);
        // Confirms that the focus really moved, without which the two checks above would prove
        // little.
        QVERIFY(key->hasFocus());
    }

    // Two captures live in one window at the same time. Both get the same events, so the differing
    // results show that each keeps its own conversion code. The letters come without a preedit and
    // are their own reading, narrowed to AB in the first and left wide in the second.
    void eachCaptureConvertsByItsOwnCode() {
        QWidget screen;
        QLineEdit* names[2] = {new QLineEdit(&screen), new QLineEdit(&screen)};
        QLineEdit* kana[2] = {new QLineEdit(&screen), new QLineEdit(&screen)};
        gprcImeCapture(names[0], kana[0], vbNarrow);
        gprcImeCapture(names[1], kana[1], vbWide);
        for (QLineEdit* name : names) sendIme(name, {"p:やまだ", "p:山田", "c:山田", "c:ＡＢ"});
        QCOMPARE(kana[0]->text(), QStringLiteral("ﾔﾏﾀﾞAB"));
        QCOMPARE(kana[1]->text(), QStringLiteral("ヤマダＡＢ"));
    }

    // Pair has already attached the boxes with vbNarrow. The second call must neither add a second
    // copy of the reading nor change the code, so a single half-width reading is expected although
    // vbWide was passed.
    void attachingTwiceCapturesOnce() {
        Pair p;
        gprcImeCapture(p.name, p.kana, vbWide);
        sendIme(p.name, {"p:やまだ", "c:山田"});
        QCOMPARE(p.kana->text(), QStringLiteral("ﾔﾏﾀﾞ"));
    }
};

QTEST_MAIN(ImeCaptureTest)
#include "tst_imecapture.moc"
