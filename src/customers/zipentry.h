#pragma once
// The postal-code items of the customer screen: the keys in the two code boxes,
// the lookup that Enter makes, the candidate list under the boxes and the address
// search 住所から郵便番号検索. The screen hands over its items; this keeps the
// directory's connection (mcnZip) from the screen's load (openDirectory) to its unload.
#include "customers/zipdirectory.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>

class Connection;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

struct ZipItems {
    QLineEdit *zip1, *zip2, *address1, *address2;
    QListWidget* list;    // dblZip, hidden at rest, over the address lines
    QWidget* above;       // the item above the code boxes (the DM wish)
    QPushButton* search;  // cmdZip
};

class ZipCodeEntry : public QObject {
public:
    ZipCodeEntry(QWidget* screen, ZipItems items);
    ~ZipCodeEntry() override;

    // Opens the directory's connection, as the screen loads.
    void openDirectory();

    // Enter's steps in the two code boxes, as the screen's field navigator runs
    // them: false keeps the focus in the box; true moves it on, unless the step
    // placed it itself.
    bool enterZip1();
    bool enterZip2();
    // Esc while the candidate list has the focus closes the list alone; false when
    // the list did not have it (the screen's own Esc then acts).
    bool escape();

    // Writes a directory row into the code and address boxes of a customer screen.
    static void fill(QWidget* screen, const ZipRow& row);

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    // Looks the prefix up: one hit fills, several open the list. On no hit,
    // noHitStays shows "データが存在しません。" and keeps the focus; otherwise the
    // focus moves on to address 1 without a word.
    bool lookup(const QString& prefix, bool noHitStays);
    void openList(const QVector<ZipRow>& rows);
    void take();
    void closeList(QWidget* focusTo);
    void openSearch();
    bool rangeOfZip1();

    QWidget* m_screen;
    ZipItems m_items;
    std::unique_ptr<Connection> mcnZip;
    QVector<ZipRow> mrsZip;
    QString msZipBefore;
    bool m_listOpen = false;
};
