#pragma once
// The printed daily report (売上日報): one document per day, drawn in millimetres on A4
// portrait, its texts placed in boxes by alignment codes at a page offset, as the shop's
// report always came out. The layout takes its text metrics as an argument, so tests
// measure with their own.
#include "platform/printing.h"
#include "reports/ledger/nippou.h"

#include <QDate>
#include <QPointF>
#include <QString>

#include <functional>

// ---- aligned printing at a page offset ----

// The page offset, added to every position; kept from one document to the next.
extern double gdOffsetY;
extern double gdOffsetX;
void gprcSetPrintOffset(double top, double left);

// Widths and heights of a text in millimetres, in a face at a size.
struct TextMeasure {
    std::function<double(const QString& text, double points)> width;
    std::function<double(double points)> height;  // a line's height
};

// The printer as the report draws on it: the current page, the font and the print
// position, which stands just right of the last text printed.
struct PrintCursor {
    PrintPage* page = nullptr;
    QString family{};
    double points = 10;
    TextMeasure measure{};
    QPointF position{};
};

// Prints a text in the box (x, y, width, height) by the alignment code: its last digit
// 0 left, 1 right (1 mm inside), 2 centred, any other leaves the horizontal position;
// codes below 10 at the box's top, else the first digit 1 bottom (0.5 mm inside),
// 2 middle, any other leaves the vertical position.
void gprcPrintAlign(PrintCursor& cursor, const QString& text, double x, double y, int align,
                    double width, double height);

// ---- the report ----

// What one day's printout shows, from the screen's figures and choices.
struct NippouPrint {
    const typNippou* day = nullptr;    // the day (or the whole range)
    const typNippou* month = nullptr;  // from the period's start
    QDate date{};                      // the day printed
    bool perDay = true;                // else the whole range, with rangeText
    QString rangeText{};
    int sairai = 0;         // the new-return class is printed when not 0
    bool byLines = false;   // 延べ人数で集計
    bool analysis = false;  // the item analysis and discount pages follow
};

// The rows of the item analysis on one page.
constexpr int kNippouRowsPerPage = 48;

PrintDocument nippouDocument(const NippouPrint& print, const QString& family,
                             const TextMeasure& measure);

// The installed Gothic face the report prints in, and its metrics as the printer draws it.
QString nippouFamily();
TextMeasure nippouMeasure(const QString& family);
