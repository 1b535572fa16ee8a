#include "common/captionbreak.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000); }

// A line may start after these.
bool breaksAfter(QChar c) { return QStringView(u"）)・･、､。｡？?！!").contains(c); }
// ... and before these.
bool breaksBefore(QChar c) { return c == QChar(0xFF08) || c == QLatin1Char('('); }

// No line starts with these (closing marks, small kana, the long vowel mark).
bool neverStarts(QChar c) {
    return QStringView(u"、。，．,.）)」』】〕？?！!：:；;"
                       u"ー―・･ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶｧｨｩｪｫｯｬｭｮｰﾞﾟ％%")
        .contains(c);
}
// ... and no line ends with these.
bool neverEnds(QChar c) { return QStringView(u"（(「『【〔￥¥＄$").contains(c); }

bool isLatin(QChar c) {
    return (c.unicode() < 0x80 && c.isLetterOrNumber()) ||
           (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF5A && c.isLetterOrNumber());
}

struct Candidate {
    int pos;         // where the next line would start
    int blankStart;  // the start of the blank run before pos, or pos when there is none
};

QString trimmedSlice(const QString& text, int from, int to) {
    return text.mid(from, to - from).trimmed();
}

}  // namespace

namespace {
// The breaks, and where a spread last word starts (-1: none).
QList<int> breaksOf(const QString& text, int* spreadAt) {
    if (spreadAt) *spreadAt = -1;
    const int n = int(text.size());
    std::vector<Candidate> cands;
    for (int i = 1; i < n; ++i) {
        if (isBlank(text[i])) continue;
        if (isBlank(text[i - 1])) {
            int s = i;
            while (s > 0 && isBlank(text[s - 1])) --s;
            if (s > 0) cands.push_back({i, s});
        } else if (breaksAfter(text[i - 1]) || breaksBefore(text[i])) {
            cands.push_back({i, i});
        }
    }
    if (cands.empty()) return {};
    // The pieces between the candidates, to tell blanks that part words from
    // blanks that spread the letters of one.
    std::vector<int> pieceLen;
    int from = 0;
    for (const Candidate& c : cands) {
        pieceLen.push_back(int(trimmedSlice(text, from, c.blankStart).size()));
        from = c.pos;
    }
    pieceLen.push_back(int(trimmedSlice(text, from, n).size()));
    // A caption of spread letters only: a short one is one word ("行　削　除",
    // "消 費 税"), a longer one a phrase whose blanks are its only places.
    const bool allLetters = pieceLen.size() > 4 && std::all_of(pieceLen.begin(), pieceLen.end(),
                                                               [](int len) { return len <= 1; });

    QList<int> out;
    for (size_t k = 0; k < cands.size(); ++k) {
        const Candidate& c = cands[k];
        if (neverStarts(text[c.pos])) continue;  // "メ ニ ュ / ー" reads as no break at all
        if (c.blankStart == c.pos || allLetters) {
            out << c.pos;
            continue;
        }
        const int left = pieceLen[k];
        const int right = pieceLen[k + 1];
        const bool lastPiece = k + 1 == cands.size();
        const bool ideographic =
            text.mid(c.blankStart, c.pos - c.blankStart).contains(QChar(0x3000));
        if (left == 1 && right == 1) continue;  // letters of one spread word
        if (left > 1 && right == 1 && lastPiece && ideographic) {
            // "登録して戻　　る": the spread last word is the second line.
            out << c.blankStart - 1;
            if (spreadAt) *spreadAt = c.blankStart - 1;
            continue;
        }
        out << c.pos;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
}  // namespace

QList<int> captionBreaks(const QString& text) { return breaksOf(text, nullptr); }

QStringList captionParagraphs(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList out;
    for (const QString& part : t.split(QLatin1Char('\n'))) {
        int spread = -1;
        breaksOf(part, &spread);
        if (spread > 0)
            out << part.left(spread).trimmed() << part.mid(spread).trimmed();
        else
            out << part;
    }
    return out;
}

QStringList captionLinesAt(const QString& text, const QList<int>& cuts) {
    QStringList lines;
    int from = 0;
    for (int cut : cuts) {
        lines << trimmedSlice(text, from, cut);
        from = cut;
    }
    lines << trimmedSlice(text, from, int(text.size()));
    return lines;
}

CaptionFit fitCaption(const QString& text, const std::function<double(const QString&)>& width,
                      double maxWidth, int maxLines) {
    const int n = int(text.size());
    const QList<int> reader = captionBreaks(text);
    // Every place a line may start: the reader's, and the others a word too long
    // for one line would need.
    struct Place {
        int pos;
        bool inWord;
    };
    std::vector<Place> places{{0, false}};
    for (int p = 1; p < n; ++p) {
        if (reader.contains(p)) {
            places.push_back({p, false});
            continue;
        }
        const QChar a = text[p - 1], b = text[p];
        if (isBlank(b) || neverStarts(b) || neverEnds(a) || (isLatin(a) && isLatin(b))) continue;
        places.push_back({p, true});
    }
    places.push_back({n, false});
    const int m = int(places.size());
    const int most = maxLines > 0 ? std::min(maxLines, m - 1) : m - 1;

    std::map<std::pair<int, int>, double> widths;
    auto segWidth = [&](int i, int j) {
        auto key = std::make_pair(i, j);
        auto it = widths.find(key);
        if (it != widths.end()) return it->second;
        const double w = width(trimmedSlice(text, places[i].pos, places[j].pos));
        widths.emplace(key, w);
        return w;
    };

    // Scores compare as (overflow, breaks inside words, widest line).
    struct Score {
        double over = std::numeric_limits<double>::infinity();
        int inWord = 0;
        double widest = 0;
        int prev = -1;
        bool operator<(const Score& o) const {
            if (over != o.over) return over < o.over;
            if (inWord != o.inWord) return inWord < o.inWord;
            return widest < o.widest;
        }
    };
    // best[k][j]: k lines ending at place j.
    std::vector<std::vector<Score>> best(most + 1, std::vector<Score>(m));
    best[0][0] = Score{0, 0, 0, -1};
    for (int k = 1; k <= most; ++k)
        for (int j = 1; j < m; ++j)
            for (int i = k - 1; i < j; ++i) {
                const Score& a = best[k - 1][i];
                if (a.over == std::numeric_limits<double>::infinity()) continue;
                const double w = segWidth(i, j);
                Score s{a.over + std::max(0.0, w - maxWidth),
                        a.inWord + (i > 0 && places[i].inWord ? 1 : 0), std::max(a.widest, w), i};
                if (s < best[k][j]) best[k][j] = s;
            }
    int bestK = 1;
    for (int k = 2; k <= most; ++k) {
        const Score& a = best[k][m - 1];
        const Score& b = best[bestK][m - 1];
        // Fewer lines win unless more lines take away overflow or a break inside a word.
        if (a.over < b.over || (a.over == b.over && a.inWord < b.inWord)) bestK = k;
    }
    CaptionFit fit;
    QList<int> cuts;
    for (int k = bestK, j = m - 1; k > 0; --k) {
        const int i = best[k][j].prev;
        if (i > 0) cuts.prepend(places[i].pos);
        j = i;
    }
    fit.lines = captionLinesAt(text, cuts);
    fit.fits = best[bestK][m - 1].over == 0;
    fit.wordBreaks = best[bestK][m - 1].inWord;
    return fit;
}

double fittedSize(double size, double smallest, double step,
                  const std::function<bool(double size)>& fits) {
    for (double s = size; s >= smallest - 1e-9; s -= step)
        if (fits(s)) return s;
    return smallest;
}
