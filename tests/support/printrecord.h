#pragma once
// Printouts in tests: a stand-in printer that keeps every document the screens
// print, and ways to read a recorded page or look at it as an image.
#include "platform/printing.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

// Takes the place of the printer while it lives and puts back the one it replaced.
class RecordingPrinter {
public:
    RecordingPrinter();
    ~RecordingPrinter();
    RecordingPrinter(const RecordingPrinter&) = delete;
    RecordingPrinter& operator=(const RecordingPrinter&) = delete;

    struct Job {
        QString printer;
        PrintDocument document;
    };
    QVector<Job> jobs;
    // What every print answers; a reason makes the printer fail.
    PrintResult reply;

    // The last document printed; fails the test when nothing was.
    const PrintDocument& last() const;

private:
    PrintHandler m_previous;
};

// The texts of a page in drawing order.
QStringList pageTexts(const PrintPage& page);
// The first text item with exactly this text; nullptr when there is none.
const PrintText* findText(const PrintPage& page, const QString& text);

// The items of one kind, in drawing order: itemsOf<PrintLine>(page).
template <class T> QVector<T> itemsOf(const PrintPage& page) {
    QVector<T> found;
    for (const PrintItem& item : page.items)
        if (const T* t = std::get_if<T>(&item)) found << *t;
    return found;
}

// A screen print's sheet as the screen was drawn, at its own size in pixels: what its
// picture shows (an empty image when the page holds no picture).
QImage screenShotImage(const PrintPage& page);

// A text as a page draws it on the printer: its characters and where it starts and ends on
// its baseline, in mm from the paper's top-left corner.
struct DrawnText {
    QString text;
    QPointF at;
    double width = 0;
};
// Every text the page draws, in drawing order, as the printer is given it (texts, not the
// pixels of an image), at a printer's resolution: the glyphs one drawing lays side by side
// are one text, whatever fonts they take; texts drawn apart stay apart, however close.
QVector<DrawnText> drawnTexts(const PrintPage& page);
QStringList textsOf(const QVector<DrawnText>& drawn);

// One page drawn on white at the given dots per inch (dpiY 0: as dpiX); save()
// it to look at it.
QImage renderPage(const PrintDocument& doc, int index = 0, int dpiX = 150, int dpiY = 0);
