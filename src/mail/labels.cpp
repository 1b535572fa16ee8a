#include "mail/labels.h"

#include "common/captionbreak.h"
#include "common/cp932.h"
#include "common/helpers.h"
#include "common/lengthmessage.h"
#include "common/money.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "mail/jointnames.h"
#include "mail/recipients.h"

#include <cmath>

namespace {

TackLayout layoutOf(const Recordset& rs, int i) {
    const auto n = [&](const char* c) { return rs.value(i, QLatin1String(c)).toDouble(); };
    return {.name = gfunNullToEmpty(rs.value(i, "Tack_Name")),
            .men = rs.value(i, "Tack_MenSuu").toInt(),
            .retu = rs.value(i, "Tack_RetuSuu").toInt(),
            .tmrg = n("Tack_TMrg"),
            .dmrg = n("Tack_DMrg"),
            .lmrg = n("Tack_LMrg"),
            .rmrg = n("Tack_RMrg"),
            .height = n("Tack_Height"),
            .width = n("Tack_Width")};
}

// A typed length, read as the checks read it.
std::optional<double> lengthValue(const QString& text) { return parseNumber(text); }

bool oneLine(const QStringList& lines) {
    return trimBlanks(lines.mid(1).join(QString())).isEmpty();
}

// The cell counter shared by every label of a run: a new page only for a label
// that needs one.
struct Cells {
    const TackLayout& layout;
    double marginU, marginL;
    TackPages& out;
    int counter;
    QPointF next() {
        int cell = counter + 1;
        if (cell > layout.men || out.pages.isEmpty()) {
            if (cell > layout.men) cell = 1;
            out.pages.append(QList<TackText>());
        }
        counter = cell;
        return labelCorner(layout, cell, marginU, marginL);
    }
    void add(const QString& text, const QPointF& pos, double points) {
        if (!text.isEmpty()) out.pages.last() << TackText{text, pos, points};
    }
};

// The address lines print at 9 points, smaller where a column was set smaller to fit.
void addressBlock(Cells& cells, const QPointF& at, double o, const QString& zip,
                  const QStringList& lines, double points = 9) {
    cells.add(zip, at + QPointF(5, o), 9);
    for (int k = 0; k < 4; ++k) cells.add(lines.value(k), at + QPointF(5, o + 5 + 4 * k), points);
}

// The address of a label measured at `measured` points prints at 9.
double labelAddressPoints(const SetAddress& set, double measured) {
    return 9 * set.points / measured;
}

// Where the character after position i begins (a pair of surrogates is one character).
qsizetype nextCharacter(const QString& s, qsizetype i) {
    return i + (s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1);
}

// The code point that ends before position p, and the one that starts at it.
char32_t codeBefore(const QString& s, qsizetype p) {
    if (p >= 2 && s.at(p - 1).isLowSurrogate() && s.at(p - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(s.at(p - 2), s.at(p - 1));
    return s.at(p - 1).unicode();
}
char32_t codeAt(const QString& s, qsizetype p) {
    if (s.at(p).isHighSurrogate() && p + 1 < s.size())
        return QChar::surrogateToUcs4(s.at(p), s.at(p + 1));
    return s.at(p).unicode();
}

bool isDigitCode(char32_t c) { return QChar::isDigit(c); }
bool isBlankCode(char32_t c) { return c == U' ' || c == U'\u3000'; }
// The long vowel mark, which addresses typed through an input method also carry as a dash
// between numbers (１ー５ー１２).
bool isLongMark(char32_t c) { return c == U'\u30FC' || c == U'\uFF70'; }
bool isDash(char32_t c) {
    return c < 0x10000 && QStringView(u"-\u2010\u2011\u2012\u2013\u2014\u2015\u2212\uFF0D")
                              .contains(QChar(char16_t(c)));
}

// The kind of writing a letter is in, for the boundaries an address breaks at; 0 for what
// belongs to none (marks, brackets, dashes).
int writingOf(char32_t c) {
    if (isDigitCode(c)) return 1;
    if (isLongMark(c)) return 4;  // with the kana it lengthens
    switch (QChar::script(c)) {
    case QChar::Script_Han: return 2;
    case QChar::Script_Hiragana: return 3;
    case QChar::Script_Katakana: return 4;
    case QChar::Script_Latin: return QChar::isLetter(c) ? 5 : 0;
    default: return 0;
    }
}

// A break at p parts a number: digits on both sides.
bool partsANumber(const QString& a, qsizetype p) {
    return isDigitCode(codeBefore(a, p)) && isDigitCode(codeAt(a, p));
}

// A break where a reader breaks an address: after a dash, after blanks, or where the kind of
// writing changes (三軒茶屋|１, 二丁目|１０２, 六本木|ヒルズ); never before a dash.
bool readersBreak(const QString& a, qsizetype p) {
    const char32_t before = codeBefore(a, p), after = codeAt(a, p);
    if (isBlankCode(after) || isDash(after) || isLongMark(after)) return false;
    if (isDash(before) || isBlankCode(before)) return true;
    if (isLongMark(before) && p >= 2 && isDigitCode(codeBefore(a, p - 1))) return true;
    const int w1 = writingOf(before), w2 = writingOf(after);
    return w1 != 0 && w2 != 0 && w1 != w2;
}

}  // namespace

AddressBreak breakAddressColumn(const QString& a, double width, double points,
                                const LabelMeasure& measure, bool readers) {
    AddressBreak out;
    const auto fits = [&](qsizetype start, qsizetype end) {
        return measure(trimTrailingBlanks(a.mid(start, end - start)), points) <= width;
    };
    qsizetype start = 0;
    while (start < a.size()) {
        if (fits(start, a.size())) {
            out.lines << trimTrailingBlanks(a.mid(start));
            break;
        }
        // The longest line that fits, of one character at least, and within it the last
        // break a reader makes, else the last that parts no number, else the longest.
        QList<qsizetype> ends{nextCharacter(a, start)};
        while (ends.last() < a.size()) {
            const qsizetype next = nextCharacter(a, ends.last());
            if (!fits(start, next)) break;
            ends << next;
        }
        qsizetype end = ends.last();
        const auto last = [&](const auto& good) -> qsizetype {
            for (auto e = ends.crbegin(); e != ends.crend(); ++e)
                if (*e < a.size() && good(*e)) return *e;
            return -1;
        };
        qsizetype chosen = readers ? last([&](qsizetype p) { return readersBreak(a, p); }) : -1;
        if (chosen < 0) chosen = last([&](qsizetype p) { return !partsANumber(a, p); });
        if (chosen < 0)
            out.numberParted = out.numberParted || partsANumber(a, end);
        else
            end = chosen;
        out.lines << trimTrailingBlanks(a.mid(start, end - start));
        // A line does not begin with the blanks the break passed.
        start = end;
        while (start < a.size() && isBlankCode(codeAt(a, start))) ++start;
    }
    return out;
}

std::array<TackLayout, 100> loadTackSlots(Connection& db) {
    std::array<TackLayout, 100> layouts{};
    const Recordset rs = db.query(QStringLiteral("SELECT * FROM TblTack ORDER BY Tack_ID"));
    for (int i = 0; i < rs.recordCount(); ++i) {
        const int id = rs.value(i, "Tack_ID").toInt();
        if (id >= 1 && id <= 99) layouts[id] = layoutOf(rs, i);  // other rows fit no slot
    }
    return layouts;
}

std::optional<TackLayout> loadTack(Connection& db, int id) {
    const Recordset rs = db.query(QStringLiteral("SELECT * FROM TblTack WHERE Tack_ID = ?"), {id});
    if (rs.recordCount() == 0) return std::nullopt;
    return layoutOf(rs, 0);
}

void saveTack(Connection& db, int id, const TackLayout& l) {
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM TblTack WHERE Tack_ID = ?"), {id});
    db.exec(QStringLiteral("INSERT INTO TblTack (Tack_ID, Tack_Name, Tack_MenSuu, Tack_RetuSuu, "
                           "Tack_TMrg, Tack_DMrg, Tack_LMrg, Tack_RMrg, Tack_Height, Tack_Width) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, trimTrailingBlanks(l.name), l.men, l.retu, l.tmrg, l.dmrg, l.lmrg, l.rmrg,
             l.height, l.width});
    t.commit();
}

void deleteTack(Connection& db, int id) {
    db.exec(QStringLiteral("DELETE FROM TblTack WHERE Tack_ID = ?"), {id});
}

std::optional<TackFailure> checkTack(const TackTexts& t) {
    const QString error = QStringLiteral("入力値エラー");
    if (!gfunCheckByteLen(t.name, 0, 40))
        return TackFailure{tooLongMessage(40, QStringLiteral("タックシール名")),
                           QStringLiteral("文字数エラー"), TackFailure::Name};
    if (trimBlanks(t.name).isEmpty())
        return TackFailure{QStringLiteral("タックシール名は必須です。"), error, TackFailure::Name};
    const struct {
        const QString& text;
        double min;
        const char* what;
        TackFailure::Field field;
    } lengths[] = {{t.tmrg, 0, "用紙の上端とラベルの間隔", TackFailure::TMrg},
                   {t.dmrg, 0, "ラベルとラベルの間隔", TackFailure::DMrg},
                   {t.lmrg, 0, "用紙の左端とラベルの間隔", TackFailure::LMrg},
                   {t.rmrg, 0, "ラベルとラベルの間隔", TackFailure::RMrg},
                   {t.height, 30, "ラベルの高さ", TackFailure::Height},
                   {t.width, 50, "ラベルの幅", TackFailure::Width}};
    for (const auto& l : lengths) {
        const std::optional<double> v = lengthValue(l.text);
        if (!v || *v < l.min || *v > 999.9)
            return TackFailure{
                QString::fromUtf8(l.what) + QStringLiteral("が正しくありません。\r\n") +
                    QString::number(l.min) + QStringLiteral("～999.9以内で入力してください。"),
                error, l.field};
    }
    // Single precision, as the sheet's arithmetic always was; exactly 297 or 210 fits.
    const auto f = [](const QString& s) { return double(float(lengthMm(s))); };
    if (f(t.tmrg) + double(t.men) / t.retu * (f(t.height) + f(t.dmrg)) > 297.0 + 1e-4)
        return TackFailure{QStringLiteral("縦幅の指定が用紙サイズを超えています。"), error};
    if (f(t.lmrg) + t.retu * (f(t.width) + f(t.rmrg)) > 210.0 + 1e-4)
        return TackFailure{QStringLiteral("横幅の指定が用紙サイズを超えています。"), error};
    return std::nullopt;
}

QString formatLengthText(const QString& text) {
    if (!text.contains(QLatin1Char('.'))) return text;
    const std::optional<double> v = lengthValue(text);
    if (!v) return text;
    // One decimal, rounded half away from zero as the old format did; no leading zero.
    const qint64 tenths = qint64(std::floor(*v * 10 + 0.5 + 1e-9));
    const qint64 whole = tenths / 10, frac = tenths % 10;
    return (whole == 0 ? QString() : QString::number(whole)) + QLatin1Char('.') +
           (frac == 0 ? QString() : QString::number(frac));
}

double lengthMm(const QString& text) { return lengthValue(text).value_or(0); }

int facesForColumns(int faces, int columns) {
    if (faces < columns || faces % columns != 0) faces = columns;
    return std::min(faces, 9 * columns);
}

int snapToPixels(double twips) {
    const qint64 whole = qint64(std::nearbyint(twips));  // halves to even
    const qint64 rest = whole % 15;
    return int(rest <= 7 ? whole - rest : whole - rest + 15);
}

QList<PreviewCell> previewCells(const TackLayout& l) {
    QList<PreviewCell> cells;
    if (l.empty() || l.retu <= 0) return cells;
    const auto tw = [](double mm) { return snapToPixels(double(float(56.7 * mm / 4))); };
    const int t = tw(l.tmrg), g = tw(l.dmrg), left = tw(l.lmrg), r = tw(l.rmrg), h = tw(l.height),
              w = tw(l.width);
    for (int k = 1; k <= l.men; ++k) {
        const int j = (k - 1) / l.retu + 1, c = (k - 1) % l.retu + 1;
        PreviewCell cell{.top = (h + g) * (j - 1) + t + 8,
                         .left = (w + r) * (c - 1) + left + 8,
                         .height = h,
                         .width = w};
        // A margin that snaps to 0 puts the first row or column on the edge, 8 twips larger.
        if (j == 1 && t == 0) {
            cell.top = 0;
            cell.height = h + 8;
        }
        if (c == 1 && left == 0) {
            cell.left = 0;
            cell.width = w + 8;
        }
        // Halfway down the snapped height, whichever edge the cell was widened at.
        cell.numberTop = cell.top + (h - kCellNumberTwips) / 2;
        cells << cell;
    }
    return cells;
}

QPointF labelCorner(const TackLayout& l, int cell, double marginU, double marginL) {
    const int c = (cell - 1) % l.retu + 1, r = (cell - 1) / l.retu;
    return {(l.width + l.rmrg) * (c - 1) + (marginL + l.lmrg),
            (l.height + l.dmrg) * r + (marginU + l.tmrg)};
}

double fixedPitchMm(const QString& text, double points) {
    return fixedPitchTwips(text, points) * 25.4 / 1440.0;
}

SetAddress setAddress(const QString& column, double widthMm, double points,
                      const LabelMeasure& measure, const AddressHolds& holds) {
    const QString a = trimTrailingBlanks(column);
    if (a.isEmpty()) return {{}, points};
    // At a size, the lines a reader's breaks make, else lines broken anywhere but inside a
    // number; a size at which only a number parted would hold is passed over for a smaller.
    const auto setAt = [&](double size) -> std::optional<QStringList> {
        for (const bool readers : {true, false}) {
            const AddressBreak b = breakAddressColumn(a, widthMm, size, measure, readers);
            if (!b.numberParted && holds(b.lines, size)) return b.lines;
        }
        return std::nullopt;
    };
    SetAddress set;
    set.points =
        fittedSize(points, points / 4, 0.25, [&](double size) { return setAt(size).has_value(); });
    set.lines =
        setAt(set.points).value_or(breakAddressColumn(a, widthMm, set.points, measure, true).lines);
    return set;
}

SetAddress wrapAddress(const QString& address1, const QString& address2, double limitMm,
                       double points, const LabelMeasure& measure) {
    SetAddress out{{}, points};
    for (const QString& column : {address1, address2}) {
        const SetAddress set =
            setAddress(column, limitMm, points, measure,
                       [](const QStringList& lines, double) { return lines.size() <= 2; });
        out.lines << set.lines;
        out.points = std::min(out.points, set.points);
    }
    while (out.lines.size() < 4) out.lines << QString();
    out.lines = out.lines.mid(0, 4);
    return out;
}

QList<IndividualLabel> individualLabels(Connection& db, int shop, qint32 filter, double widthMm,
                                        const LabelMeasure& measure) {
    QList<IndividualLabel> out;
    const Recordset rs = dmRecipients(db, shop, filter, DmOutput::Postcards);
    for (int i = 0; i < rs.recordCount(); ++i) {
        const QString name = gfunNullToEmpty(rs.value(i, "WSurch_Name"));
        // Wrapped as it is printed, at 9 points.
        const SetAddress address =
            wrapAddress(gfunNullToEmpty(rs.value(i, "WSurch_Address1")),
                        gfunNullToEmpty(rs.value(i, "WSurch_Address2")), widthMm - 10, 9, measure);
        out << IndividualLabel{postalCodeLine(rs.value(i, "WSurch_Zip")),
                               name.isEmpty() ? QString() : name + QStringLiteral(" 様"),
                               address.lines, labelAddressPoints(address, 9)};
    }
    return out;
}

TackPages placeIndividualLabels(const QList<IndividualLabel>& labels, const TackLayout& layout,
                                int startCell, double marginU, double marginL,
                                const LabelMeasure& measure) {
    TackPages out;
    Cells cells{layout, marginU, marginL, out, startCell - 1};
    for (const IndividualLabel& l : labels) {
        const double nameWidth = measure(l.name, 12);
        if (nameWidth > layout.width - 2) {
            ++out.leftOut;
            continue;
        }
        const QPointF at = cells.next();
        const double lift = oneLine(l.address) ? 4 : 0;
        const double o = layout.height / 2 - (28 - lift) / 2;
        addressBlock(cells, at, o, l.zip, l.address, l.addressPoints);
        cells.add(l.name, at + QPointF(layout.width / 2 - nameWidth / 2, o + 23 - lift), 12);
    }
    return out;
}

JointTests labelTests(const TackLayout& layout, const LabelMeasure& measure) {
    return {.tooWide = [=](const QString& line) { return measure(line, 10) > layout.width - 2; },
            .tooTall =
                [=](int members, const QString& address1, const QString& address2) {
                    // The block is the address, 19 mm for one line and 23 for more, and
                    // 3.5 mm a name.
                    const QStringList lines =
                        wrapAddress(address1, address2, layout.width - 10, 10, measure).lines;
                    return members * 3.5 + (oneLine(lines) ? 19 : 23) > layout.height;
                }};
}

TackPages placeJointLabels(Connection& db, int shop, const JointRun& run, qint32 code,
                           const TackLayout& layout, int startCell, double marginU, double marginL,
                           const LabelMeasure& measure) {
    TackPages out;
    Cells cells{layout, marginU, marginL, out, startCell - 1};
    if (jointChosen(code))
        for (const JointRecord& r : run.records) {
            const SetAddress address =
                wrapAddress(r.address1, r.address2, layout.width - 10, 10, measure);
            const QStringList lines = memberLines(r.surnames, r.givenNames, r.honorifics);
            const double b = oneLine(address.lines) ? 19 : 23;
            const QPointF at = cells.next();
            const double o = layout.height / 2 - (lines.size() * 3.5 + b) / 2;
            addressBlock(cells, at, o, r.zipLine, address.lines, labelAddressPoints(address, 10));
            double x = at.x() + layout.width;
            for (const QString& l : lines)
                x = std::min(x, at.x() + layout.width / 2 - measure(l, 10) / 2);
            for (int m = 0; m < lines.size(); ++m)
                cells.add(lines[m], QPointF(x, at.y() + o + b + m * 3.5), 10);
        }
    for (qint32 user : run.singlesFor(code)) {
        const Recordset u = db.query(
            QStringLiteral("SELECT User_Name, User_Zip, User_Address1, User_Address2 FROM TblUser "
                           "WHERE User_TenpoCD = ? AND User_ID = ?"),
            {shop, user});
        if (u.recordCount() == 0) continue;  // gone since: no cell used
        const SetAddress address =
            wrapAddress(gfunNullToEmpty(u.value(0, 2)), gfunNullToEmpty(u.value(0, 3)),
                        layout.width - 10, 10, measure);
        const bool one = oneLine(address.lines);
        const QPointF at = cells.next();
        const double o = layout.height / 2 - (one ? 24 : 28) / 2.0;
        addressBlock(cells, at, o, postalCodeLine(u.value(0, 1)), address.lines,
                     labelAddressPoints(address, 10));
        const QString name =
            trimTrailingBlanks(gfunNullToEmpty(u.value(0, 0))) + QStringLiteral(" 様");
        cells.add(name, at + QPointF(layout.width / 2 - measure(name, 10) / 2, o + (one ? 19 : 23)),
                  10);
    }
    return out;
}
