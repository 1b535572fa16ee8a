#pragma once
// Where a caption or a message may break into lines, as a Japanese reader would,
// and how its lines are chosen. No fonts here: widths come from the caller, so
// the rule is the same for buttons, labels and message boxes.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The places where a line may start: after a run of blanks, after 「）」「・」
// 「、」「。」「？」「！」, before 「（」. Blanks that only spread the letters of one
// word ("新　　規", "行　削　除") are no break, unless the caption is more than
// four letters spread ("メ ニ ュ ー へ 戻 る"). A word spread at the end of a caption
// right after other text is its own line ("登録して戻　　る": before 戻). Positions
// are indexes into text, ascending, each 0 < p < size.
QList<int> captionBreaks(const QString& text);

// The parts a caption is always broken into: its written line breaks (CR, LF,
// CR LF) and a last word spread right after other text, which the old fixed-width
// buttons wrote as their second line ("登録して戻　　る": 登録して, 戻　　る).
QStringList captionParagraphs(const QString& text);

// The lines of text cut before each position, blanks at their ends dropped.
QStringList captionLinesAt(const QString& text, const QList<int>& cuts);

struct CaptionFit {
    QStringList lines;
    bool fits = false;   // every line within the width, no more lines than allowed
    int wordBreaks = 0;  // breaks that are not a reader's (a word too long for a line)
};

// Chooses the lines of one paragraph: first no line wider than maxWidth with as
// few breaks inside a word as can be (none when the reader's breaks suffice),
// then the fewest lines, then lines of even width (no short last line). A break
// inside a word never starts a line with closing marks, small kana or 「ー」, and
// never splits a run of Latin letters or digits. maxLines 0: as many as needed.
CaptionFit fitCaption(const QString& text, const std::function<double(const QString&)>& width,
                      double maxWidth, int maxLines = 0);

// The largest type size from `size` down to `smallest`, in steps of `step`, at which
// `fits` holds; `smallest` when none does. Captions and figures are set down so.
double fittedSize(double size, double smallest, double step,
                  const std::function<bool(double size)>& fits);
