#pragma once
// The sales CSV screen "売上データ出力設定": the period, the columns chosen from
// the catalogue of TblUriageCsv (the last choice offered again), and the file
// "売上データ <days>.csv" in gsFolder. A modal dialog of the master export: it
// leaves glDlgResult at -1 when cancelled or when the user kept an existing file.
#include "common/screen.h"
#include "settings/csvexport.h"

#include <QStringList>

#include <functional>

class Connection;
class QLabel;
class QListWidget;

// A CSV file of the settings written as its rows are read: the rows are read and the
// file written, synced and put in place beside the screens, on a read-only connection of
// its own to db's file (it sees what is committed), so that a query that sorts before its
// first row leaves the windows painted; once the work lasts the progress window counts
// the rows. Answers the rows written and the characters written as 〓 (header included).
struct CsvWritten {
    qint64 rows = 0;
    int replaced = 0;
};
// Rows that tell their read (steps) have it shown as a step of its own, then the rows
// written counted against their whole under the file's name.
CsvWritten writeCsvShowingProgress(
    Connection& db, const QString& path, const QStringList& header,
    const std::function<void(Connection&, const CsvRowSink&, const CsvReadSteps&)>& rows);

class frmUriageCsv : public Screen {
    Q_OBJECT
public:
    frmUriageCsv();

    // The names offered and chosen, in the lists' order.
    QStringList available() const { return msKoumoku; }
    QStringList chosen() const { return msSelect; }

private:
    void load();
    void fillLists();
    void chooseSelected();
    void dropSelected();
    void chooseAll();
    void dropAll();
    void cancel();
    void confirm();
    void pickDate(int side);

    QLabel* m_from;
    QLabel* m_to;
    QListWidget* m_available;
    QListWidget* m_chosen;
    QStringList msKoumoku;
    QStringList msSelect;
};
