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

// The texts of each page of the document written as a PDF, as pdftotext reads them: what
// the printer draws as text, not as the pixels of an image. Fails the test's step (throws)
// without pdftotext.
QStringList pdfTexts(const PrintDocument& doc);

// One page drawn on white at the given dots per inch (dpiY 0: as dpiX); save()
// it to look at it.
QImage renderPage(const PrintDocument& doc, int index = 0, int dpiX = 150, int dpiY = 0);
