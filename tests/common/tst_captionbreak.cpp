// Where captions and messages break into lines, and how their lines are chosen.
#include "common/captionbreak.h"

#include <QTest>

namespace {
// Every letter and blank one unit wide.
double letters(const QString& s) { return double(s.size()); }
}  // namespace

// Checks breaking in three stages: the places where a text may break, the lines it is always
// given, and the lines picked for a width. Qt Test runs a slot such as lines() once for each row
// its lines_data() adds, and QFETCH reads the row's columns by name. Results are joined with '/',
// so one string shows both the pieces and where they part; a text with a '/' of its own would blur
// that. The slots share no state, so a new case is one more row.
class CaptionBreakTest : public QObject {
    Q_OBJECT
private slots:
    // Every place a reader would break, shown as the pieces between them.
    void readerBreaks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pieces");
        // The full-width blanks spread the two letters of one word and stay inside the piece; the
        // break is at the bracket.
        QTest::newRow("spread word before a bracket") << "新　　規（空番号）"
                                                      << "新　　規/（空番号）";
        // Leading blanks are dropped, and the blank at a break belongs to neither piece.
        QTest::newRow("blank between words") << "  カルテ 写真印刷"
                                             << "カルテ/写真印刷";
        QTest::newRow("blank after Latin letters") << " 写真No 切替"
                                                   << "写真No/切替";
        QTest::newRow("one word") << "スキャナ読込"
                                  << "スキャナ読込";
        QTest::newRow("one word after a blank") << " レシート印刷"
                                                << "レシート印刷";
        QTest::newRow("spread last word") << "登録して戻　　る"
                                          << "登録して/戻　　る";
        QTest::newRow("spread word alone") << "行　削　除"
                                           << "行　削　除";
        // ュ and ー may not start a line, so the blanks before them are no breaks, while the other
        // blanks here are.
        QTest::newRow("spread letters only") << "メ ニ ュ ー へ 戻 る"
                                             << "メ/ニ ュ ー/へ/戻/る";
        // With ーへ written together, the blanks between the single letters before it no longer
        // break; one break is left, before 戻.
        QTest::newRow("no line starts with ー") << "メ ニ ュ ーへ 戻 る"
                                                << "メ ニ ュ ーへ/戻 る";
        QTest::newRow("after a middle dot") << "来店動機・値引"
                                            << "来店動機・/値引";
        QTest::newRow("after a comma and a blank") << "復元を行うと、 現在の"
                                                   << "復元を行うと、/現在の";
        QTest::newRow("after a closing bracket") << "条件（来店）の前後"
                                                 << "条件/（来店）/の前後";
        QTest::newRow("after a full stop") << "現在の画像をクリアします。よろしいですか？"
                                           << "現在の画像をクリアします。/よろしいですか？";
        QTest::newRow("no break in a word") << "分類１売上合計"
                                            << "分類１売上合計";
        // An empty list and a list holding one empty string both join to "", so this row accepts
        // either.
        QTest::newRow("empty") << ""
                               << "";
    }
    void readerBreaks() {
        QFETCH(QString, text);
        QFETCH(QString, pieces);
        QCOMPARE(captionLinesAt(text, captionBreaks(text)).join('/'), pieces);
    }

    // The lines a caption always has.
    void paragraphs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parts");
        QTest::newRow("a spread last word after text") << "登録して戻　　る"
                                                       << "登録して/戻　　る";
        QTest::newRow("a spread word alone") << "戻　　る"
                                             << "戻　　る";
        // The spread word is not the last one here, so the text stays whole, though readerBreaks
        // finds a possible break at its bracket.
        QTest::newRow("a spread word before a bracket") << "新　　規（空番号）"
                                                        << "新　　規（空番号）";
        // \r\n has to count as one break; taken as two it would give グラフ//表示.
        QTest::newRow("written line breaks") << "集計表\nグラフ\r\n表示\r印刷"
                                             << "集計表/グラフ/表示/印刷";
    }
    void paragraphs() {
        QFETCH(QString, text);
        QFETCH(QString, parts);
        QCOMPARE(captionParagraphs(text).join('/'), parts);
    }

    // The lines chosen for a width, in letters.
    void lines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        // 0 does not mean no lines: the rows that pass it still get two.
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("fits");
        // Counts the breaks made inside a word; a break at a blank, a bracket or a sentence's end
        // adds nothing.
        QTest::addColumn<int>("wordBreaks");
        QTest::newRow("fits on one line")
            << "カルテ写真印刷" << 7 << 2 << "カルテ写真印刷" << true << 0;
        QTest::newRow("at its blank")
            << "  カルテ 写真印刷" << 5 << 2 << "カルテ/写真印刷" << true << 0;
        QTest::newRow("before the bracket")
            << "新　　規（空番号）" << 6 << 2 << "新　　規/（空番号）" << true << 0;
        // Six letters at width 4 need two lines, and they are split 3 and 3 rather than 4 and 2.
        QTest::newRow("a word wider than its line breaks inside only then")
            << "スキャナ読込" << 4 << 2 << "スキャ/ナ読込" << true << 1;
        // With blanks the text is 9 wide, so one line of 7 is too short. Two lines do, though
        // three are allowed, and 3 and 5 is more even than 6 and 2.
        QTest::newRow("the fewest lines")
            << "分類１ 売上 合計" << 7 << 3 << "分類１/売上 合計" << true << 0;
        // The 20 letters part 9 and 11 after the full stop; an even 10 and 10 would cut a word.
        QTest::newRow("at the sentence's end")
            << "変更されています。破棄して終了しますか？" << 14 << 0
            << "変更されています。/破棄して終了しますか？" << true << 0;
        // 17 letters go 8 and 9; filling the first line to 12 would leave 5.
        QTest::newRow("a long sentence in even lines, no lone か？")
            << "カルテ写真もバックアップしますか？" << 12 << 0
            << "カルテ写真もバッ/クアップしますか？" << true << 1;
        QTest::newRow("no line starts with ？") << "ですか？" << 3 << 0 << "です/か？" << true << 1;
        QTest::newRow("no line starts with ー") << "パーマ" << 2 << 0 << "パー/マ" << true << 1;
        // Neither ャ nor ッ may start a line, so the one break left is before プ. キャッ is then 3 wide
        // in a width of 2, and fits is false.
        QTest::newRow("no line starts with small kana")
            << "キャップ" << 2 << 0 << "キャッ/プ" << false << 1;
        QTest::newRow("Latin letters stay together")
            << "No1234" << 3 << 0 << "No1234" << false << 0;
        // Width 3 would take four lines for ten letters. The limit of two wins, so both lines are
        // 5 wide and fits is false.
        QTest::newRow("within the lines allowed")
            << "あいうえおかきくけこ" << 3 << 2 << "あいうえお/かきくけこ" << false << 1;
    }
    void lines() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, maxLines);
        QFETCH(QString, lines);
        QFETCH(bool, fits);
        QFETCH(int, wordBreaks);
        // letters() measures one unit for each character, so width is a count of characters and no
        // font is involved.
        const CaptionFit fit = fitCaption(text, letters, width, maxLines);
        QCOMPARE(fit.lines.join('/'), lines);
        QCOMPARE(fit.fits, fits);
        QCOMPARE(fit.wordBreaks, wordBreaks);
    }
};

QTEST_APPLESS_MAIN(CaptionBreakTest)
#include "tst_captionbreak.moc"
