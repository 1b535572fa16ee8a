#pragma once
// Label sheets: the stored layouts, their checks and save, the chooser's preview of
// a sheet in twips, where each label lies on the page, and the label faces of the
// individual and joint-name runs. Lengths are millimetres on an upright A4 sheet.
// No widget header.
#include "common/vbformat.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class Connection;
struct JointRun;

struct TackLayout {
    QString name;
    int men = 0;   // labels per sheet
    int retu = 0;  // columns, 1 to 3
    double tmrg = 0, dmrg = 0, lmrg = 0, rmrg = 0, height = 0, width = 0;
    bool empty() const { return trimBlanks(name).isEmpty(); }
};

// Slots 0 to 99 by Tack_ID; rows outside 1 to 99 are left out.
std::array<TackLayout, 100> loadTackSlots(Connection& db);
std::optional<TackLayout> loadTack(Connection& db, int id);
// Replaces slot id's row in one transaction (name without trailing blanks).
void saveTack(Connection& db, int id, const TackLayout& layout);
void deleteTack(Connection& db, int id);

// The editor's boxes as typed.
struct TackTexts {
    QString name, tmrg, dmrg, lmrg, rmrg, height, width;
    int men = 1, retu = 1;
};
struct TackFailure {
    enum Field { None, Name, TMrg, DMrg, LMrg, RMrg, Height, Width };
    QString text;
    QString title;
    Field field = None;
};
// The whole-layout check before a save; nothing when it may be saved.
std::optional<TackFailure> checkTack(const TackTexts& t);
// A length box's number in millimetres; a blank text (or no number) is 0.
double lengthMm(const QString& text);
// A length box left with a "." in it, as "#.#": 12.34 → 12.3, 0.5 → .5, 12.0 → 12.
QString formatLengthText(const QString& text);
// What faces become when the columns change to c (the minimum, the step and the cut).
int facesForColumns(int faces, int columns);

// The chooser's preview: a quarter of real size, 56.7 twips to the millimetre,
// snapped to whole screen pixels (15 twips).
struct PreviewCell {
    int top = 0, left = 0, height = 0, width = 0;  // twips inside the sheet picture
    int numberTop = 0;  // the cell's number, as tall as kCellNumberTwips, across its width
};
constexpr int kCellNumberTwips = 240;
int snapToPixels(double twips);
QList<PreviewCell> previewCells(const TackLayout& layout);

// The top-left corner of the label in cell n (from 1) on its page, with the
// printer's offsets added.
QPointF labelCorner(const TackLayout& layout, int cell, double marginU, double marginL);

// A text's printed width in millimetres at a size; the labels print in the
// fixed-pitch Gothic, so this is the width they measure too.
using LabelMeasure = std::function<double(const QString& text, double points)>;
double fixedPitchMm(const QString& text, double points);
// An address column broken into lines of at most `width` at a size: each line as long as fits,
// broken where a reader breaks an address (after a dash 「−」 or blanks, or where kanji, kana,
// digits or Latin letters meet) when `readers` and the line holds such a place, else anywhere
// but inside a number, and inside a number only where the line holds nothing else. Blanks at a
// line's ends are dropped; a line holds one character at least.
struct AddressBreak {
    QStringList lines;
    bool numberParted = false;  // a number had to be parted
};
AddressBreak breakAddressColumn(const QString& column, double width, double points,
                                const LabelMeasure& measure, bool readers = true);

// An address column as it is set in its box: its lines and their size.
struct SetAddress {
    QStringList lines;
    double points = 0;
};
// Whether an address box holds these lines at this size.
using AddressHolds = std::function<bool(const QStringList& lines, double points)>;
// The one rule the postcards and the labels set an address column by. Without its
// trailing blanks, the column is broken by breakAddressColumn into lines of widthMm: at
// `points` when the box holds the lines a reader's breaks make, or else lines broken
// anywhere but inside a number; else at the largest size, a quarter point smaller at a
// time, at which it does so (never below a quarter of `points`): a number is set smaller
// rather than parted. Nothing is cut off. A blank column has no lines.
SetAddress setAddress(const QString& column, double widthMm, double points,
                      const LabelMeasure& measure, const AddressHolds& holds);

// The address columns as label lines, four of them: each column set by setAddress in
// two lines of limitMm at `points` (blank ones skipped), all at the smaller size of the two.
SetAddress wrapAddress(const QString& address1, const QString& address2, double limitMm,
                       double points, const LabelMeasure& measure);

// A text placed on a label page (its top-left corner), at a size.
struct TackText {
    QString text;
    QPointF pos;
    double points = 9;
};
struct TackPages {
    QList<QList<TackText>> pages;
    int leftOut = 0;  // individual labels whose name did not fit
};

struct IndividualLabel {
    QString zip, name;
    QStringList address;       // up to four lines
    double addressPoints = 9;  // the size they print at
};
// The individual labels of the shop's ticked customers with an address, by the sort.
QList<IndividualLabel> individualLabels(Connection& db, int shop, qint32 filter, double widthMm,
                                        const LabelMeasure& measure);
TackPages placeIndividualLabels(const QList<IndividualLabel>& labels, const TackLayout& layout,
                                int startCell, double marginU, double marginL,
                                const LabelMeasure& measure);
// The joint-name run's tests for this label size (width at 10 points).
struct JointTests labelTests(const TackLayout& layout, const LabelMeasure& measure);
// The joint labels (units digit) then the chosen singles, from the start cell on.
TackPages placeJointLabels(Connection& db, int shop, const JointRun& run, qint32 code,
                           const TackLayout& layout, int startCell, double marginU, double marginL,
                           const LabelMeasure& measure);
