// The printed daily report: texts placed in boxes by their alignment codes at the page
// offset, with metrics of the test's own (a character 2 mm wide and 4 mm high at 10
// points), the main page's texts and rules, the item analysis over several pages, and
// one document drawn as a PDF and read back with pdftotext -bbox.
#include "reports/ledger/nippouprint.h"
#include "support/printrecord.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {
// 10 points: 2 mm a character, 4 mm a line.
const TextMeasure kMeasure{[](const QString& t, double points) { return t.size() * points / 5; },
                           [](double points) { return points * 0.4; }};

QPointF at(const PrintPage& page, const QString& text, int nth = 0) {
    int seen = 0;
    for (const PrintText& t : itemsOf<PrintText>(page))
        if (t.text == text && seen++ == nth) return t.pos;
    return {-1, -1};
}

// A record whose slot n holds n × 1000 yen and n visitors (times a factor), with item
// rows of its own.
typNippou figures(int rows = 0, int factor = 1) {
    typNippou n;
    n.Hiduke = QDate(2006, 12, 1);
    for (int s = 1; s <= 20; ++s) {
        n.Kingaku[size_t(s)] = s * 1000 * factor;
        n.Ninzuu[size_t(s)] = s * factor;
    }
    for (int u = 1; u <= 14; ++u) n.Nuki[size_t(u)] = n.Tax[size_t(u)] = n.Komi[size_t(u)] = u;
    n.Nuki[9] = 2.5;
    const int kinds[] = {0, 0, 2, 1, 5, 0, 3, 1, 5, 1, 5, 5, 0, 4, 1};
    const int dids[] = {1, 4, 0, 1, 0, 2, 0, 2, 0, 9, 0, 0, 3, 0, 0};
    for (int i = 0; i < 15; ++i)
        n.Bunrui.push_back({dids[i], 0, kinds[i] <= 1 ? QStringLiteral("行%1").arg(i + 1) : "",
                            double(1000 * (i + 1)), double(i + 1), kinds[i]});
    for (int i = 15; i < rows; ++i)
        n.Bunrui.push_back({3, 1, QStringLiteral("行%1").arg(i + 1), 0, 0, 0});
    return n;
}
}  // namespace

class TestNippouPrint : public QObject {
    Q_OBJECT

private slots:
    void aligned_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("offset");  // left, top
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QPointF>("printed");
        QTest::addColumn<double>("after");  // where the print position stands afterwards
        QTest::newRow("plain") << "ABCDE" << QPointF(0, 0) << 0 << 22.0 << 5.0 << QPointF(30, 40)
                               << 40.0;
        QTest::newRow("at the offset")
            << "A" << QPointF(5, 8) << 0 << 0.0 << 0.0 << QPointF(35, 48) << 37.0;
        QTest::newRow("right") << "ABCDE" << QPointF(0, 0) << 21 << 22.0 << 5.0 << QPointF(41, 40.5)
                               << 51.0;
        QTest::newRow("centred, middle")
            << "ABCDE" << QPointF(0, 0) << 22 << 14.0 << 5.0 << QPointF(32, 40.5) << 42.0;
        QTest::newRow("left ignores the width")
            << "AB" << QPointF(0, 0) << 20 << 0.0 << 5.0 << QPointF(30, 40.5) << 34.0;
        QTest::newRow("centred stays at the top")
            << "AB" << QPointF(0, 0) << 2 << 10.0 << 9.0 << QPointF(33, 40) << 37.0;
        QTest::newRow("bottom") << "AB" << QPointF(0, 0) << 10 << 0.0 << 10.0 << QPointF(30, 45.5)
                                << 34.0;
        QTest::newRow("empty, right")
            << "" << QPointF(0, 0) << 21 << 22.0 << 5.0 << QPointF(51, 40.5) << 51.0;
        // The last print left the position at (12, 7): other digits keep it.
        QTest::newRow("horizontal kept")
            << "AB" << QPointF(0, 0) << 3 << 10.0 << 5.0 << QPointF(12, 40) << 16.0;
        QTest::newRow("vertical kept")
            << "AB" << QPointF(0, 0) << 35 << 10.0 << 5.0 << QPointF(12, 7) << 16.0;
    }
    void aligned() {
        QFETCH(QString, text);
        QFETCH(QPointF, offset);
        QFETCH(int, code);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QPointF, printed);
        QFETCH(double, after);
        PrintPage page;
        PrintCursor cursor{.page = &page, .points = 10, .measure = kMeasure, .position = {12, 7}};
        gprcSetPrintOffset(offset.y(), offset.x());
        gprcPrintAlign(cursor, text, 30, 40, code, width, height);
        QCOMPARE(itemsOf<PrintText>(page).size(), 1);
        QCOMPARE(itemsOf<PrintText>(page)[0].pos, printed);
        QCOMPARE(cursor.position.x(), after);
        // Twice at one place, the second text over the first.
        gprcPrintAlign(cursor, text, 30, 40, code, width, height);
        if (code == 0) QCOMPARE(itemsOf<PrintText>(page)[1].pos, printed);
        gprcSetPrintOffset(0, 0);
    }

    void theMainPage() {
        const typNippou day = figures();
        const typNippou month = figures(0, 2);
        NippouPrint n{.day = &day, .month = &month, .date = QDate(2006, 12, 1), .sairai = 0};
        const PrintDocument plain = nippouDocument(n, "Face", kMeasure);
        QCOMPARE(plain.pages.size(), 1);
        QCOMPARE(plain.pageSize, QSizeF(210, 297));
        const PrintPage& p = plain.pages[0];
        // The title 16 points centred over 190 mm, everything 8 mm down and 5 mm right.
        QCOMPARE(at(p, "売上日報"), QPointF(5 + (190 - 4 * 3.2) / 2, 8));
        QCOMPARE(findText(p, "売上日報")->points, 16.0);
        QCOMPARE(findText(p, "合計")->points, 10.0);
        QCOMPARE(findText(p, "合計")->family, QString("Face"));
        // The day's box: 対象日付 centred in 18 mm, the date in 28 mm.
        QCOMPARE(at(p, "対象日付"), QPointF(5 + 140 + (18 - 8) / 2.0, 8 + 12 + 1));
        QCOMPARE(at(p, "2006年12月1日"), QPointF(5 + 158 + (28 - 20) / 2.0, 8 + 12 + 1));
        QVERIFY(itemsOf<PrintRect>(p).contains(PrintRect{
            .rect = QRectF(QPointF(145, 20), QPointF(191, 26)), .frameWidth = 3 * 25.4 / 600}));
        // The total row at y 70: its amount right-aligned in 22 mm, its share of itself.
        QCOMPARE(at(p, "8,000円", 1), QPointF(5 + 35 + 22 - 12 - 1, 8 + 70 + 0.5));
        QCOMPARE(at(p, "100.0%"), QPointF(5 + 57 + 14 - 12 - 1, 8 + 70 + 0.5));
        QCOMPARE(at(p, "50.0%"), QPointF(5 + 71 + 14 - 10 - 1, 8 + 30 + 0.5));  // of 2,000
        // The products-only row bracketed; cash without a count.
        QVERIFY(findText(p, "(5,000円)"));
        QVERIFY(findText(p, "(5人)"));
        QVERIFY(!findText(p, "9人"));
        QVERIFY(findText(p, "9,000円"));
        // Without the new-return class: 再来 at 125, 合計 at 145, its rules at 142 and 143.
        QVERIFY(!findText(p, "新規再来"));
        QCOMPARE(at(p, "再来").y(), 8 + 125 + 0.5);
        QCOMPARE(at(p, "19,000円").y(), 8 + 145 + 0.5);
        const QVector<PrintLine> lines = itemsOf<PrintLine>(p);
        QCOMPARE(lines.size(), 1 + 6);
        QCOMPARE(lines.last().from, QPointF(5, 8 + 143));
        QCOMPARE(lines.last().to, QPointF(195, 8 + 143));
        // The averages: counts for the day only on the staff rows, a fraction kept.
        QVERIFY(findText(p, "2.5人"));
        QCOMPARE(at(p, "5人").y(), 8 + 210 + 0.5);
        QVERIFY(!findText(p, "5円"));

        n.sairai = 3;
        const PrintDocument withSairai = nippouDocument(n, "Face", kMeasure);
        const PrintPage& s = withSairai.pages[0];
        QCOMPARE(at(s, "新規再来").y(), 8 + 125 + 0.5);
        QCOMPARE(at(s, "再来").y(), 8 + 135 + 0.5);
        QCOMPARE(at(s, "(20,000円)").y(), 8 + 160 + 0.5);
        QCOMPARE(itemsOf<PrintLine>(s).last().from.y(), 8 + 153.0);

        n.perDay = false;
        n.rangeText = "2006年12月1日～2006年12月3日";
        const PrintDocument whole = nippouDocument(n, "Face", kMeasure);
        const PrintPage& w = whole.pages[0];
        QCOMPARE(at(w, "対象日付").x(), 5 + 112 + 5.0);
        QVERIFY(findText(w, "2006年12月1日～2006年12月3日"));
        QVERIFY(!findText(w, "2006年12月1日"));
    }

    void theItemAnalysisPages_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("byLines");
        QTest::addColumn<int>("pages");
        QTest::newRow("one page") << 48 << false << 2;
        QTest::newRow("one row over") << 49 << false << 3;
        QTest::newRow("by lines") << 15 << true << 2;
    }
    void theItemAnalysisPages() {
        QFETCH(int, rows);
        QFETCH(bool, byLines);
        QFETCH(int, pages);
        const typNippou day = figures(rows);
        const typNippou month = figures(rows);
        NippouPrint n{.day = &day,
                      .month = &month,
                      .date = QDate(2006, 12, 1),
                      .byLines = byLines,
                      .analysis = true};
        const PrintDocument doc = nippouDocument(n, "Face", kMeasure);
        QCOMPARE(doc.pages.size(), pages);
        for (int i = 1; i < pages; ++i) {
            QVERIFY(findText(doc.pages[i], "売上日報"));
            QVERIFY(findText(doc.pages[i], "種目別分析"));
        }
        const PrintPage& p = doc.pages[1];
        // Row 1 at y 30; the category-1 subtotal (row 4) is its base.
        QCOMPARE(at(p, "行1").y(), 8 + 30 + 0.5);
        QCOMPARE(at(p, "1,000円").y(), 8 + 30 + 0.5);
        QVERIFY(findText(p, "25.0%"));  // 1,000 of 4,000
        // The rule under row 3, two lines 2 and 3 mm below its top.
        QCOMPARE(itemsOf<PrintLine>(p)[1].from, QPointF(5, 8 + 40 + 2));
        QCOMPARE(itemsOf<PrintLine>(p)[2].from, QPointF(5, 8 + 40 + 3));
        // 値引明細 two lines under the grand total (row 10 at y 75).
        QCOMPARE(at(p, "値引明細"), QPointF(5, 8 + 85 + 0.5));
        // The subtotal's count share only when counting lines: 4 of 4 people.
        const int shares = int(pageTexts(p).count("100.0%"));
        // 当月比 of the eight rows, amount and count; the four totals' own shares, the
        // day's and the period's, and with lines their count shares too.
        QCOMPARE(shares, byLines ? 16 + 8 + 8 : 16 + 8);
        if (rows > 48) QCOMPARE(pageTexts(doc.pages[2]).first(), QString("売上日報"));
        if (rows > 48) QCOMPARE(at(doc.pages[2], "行49").y(), 8 + 30 + 0.5);
    }

    void aPdfOfTheReport() {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is missing: run scripts/setup");
        const typNippou day = figures();
        const typNippou month = figures();
        NippouPrint n{.day = &day, .month = &month, .date = QDate(2006, 12, 1), .analysis = true};
        const QString family = nippouFamily();
        TestFolder folder;
        const QString pdf = folder.file("nippou.pdf");
        const PrintResult written =
            printToPdf(nippouDocument(n, family, nippouMeasure(family)), pdf);
        QVERIFY2(written.ok(), qPrintable(written.reason));
        QProcess text;
        text.start(pdftotext, {"-bbox", pdf, "-"});
        QVERIFY(text.waitForFinished());
        // The PDF's fonts map some kanji to their radicals' compatibility forms (日 as ⽇).
        const QString html = QString::fromUtf8(text.readAllStandardOutput())
                                 .normalized(QString::NormalizationForm_KC);
        QCOMPARE(html.count("<page "), 2);
        // A word's box in points: the title centred near the top, the total's amount
        // right-aligned 1 mm inside its column (x 5 + 35 + 22 - 1 = 61 mm).
        const auto box = [&](const QString& word) {
            const QRegularExpression re(
                "xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">" +
                QRegularExpression::escape(word) + "<");
            const QRegularExpressionMatch m = re.match(html);
            return m.hasMatch()
                       ? QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                       : QRectF();
        };
        const double mm = 72 / 25.4;
        const QRectF title = box("売上日報");
        QVERIFY2(title.isValid(), qPrintable(html.left(2000)));
        QVERIFY(qAbs(title.center().x() - 100 * mm) < 2 * mm);
        QVERIFY(title.top() > 8 * mm - 1 && title.top() < 12 * mm);
        const QRectF total = box("8,000円");
        QVERIFY(total.isValid());
        QVERIFY2(qAbs(total.right() - 61 * mm) < 1 * mm,
                 qPrintable(QString::number(total.right() / mm)));
        QVERIFY(qAbs(total.center().y() - (8 + 72.5) * mm) < 1.5 * mm);
    }
};

QTEST_MAIN(TestNippouPrint)
#include "tst_nippouprint.moc"
