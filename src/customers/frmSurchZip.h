#pragma once
// The address search "郵便番号検索": a region, a prefecture of it, a city of the
// prefecture and a town of the city; the town's code and address go into the
// customer screen that opened it (gfrmUserCaller). Reads only the postal-code
// directory, through a connection of its own.
#include "common/commandrow.h"
#include "common/screen.h"
#include "customers/zipdirectory.h"

#include <QVector>

#include <memory>

class Connection;
class QComboBox;
class QListWidget;
class QPushButton;

class frmSurchZip : public Screen {
    Q_OBJECT
public:
    frmSurchZip();
    ~frmSurchZip() override;

protected:
    bool functionKey(int key) override;
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void regionChosen(int index);
    void prefectureChanged(int index);
    void cityChanged(int index);
    void take();
    // Runs a read of the directory; false (and the stop message) when it cannot be read.
    template <class F> bool read(F&& f);

    std::unique_ptr<Connection> mcnZip;
    QVector<ZipPlace> m_prefs, m_cities;
    QVector<ZipRow> m_towns;
    CommandRow m_keys;
    QComboBox *cmbArea, *dbcKen, *dbcSiku;
    QListWidget* dblAddress;
    QPushButton *cmdSelect, *cmdQuit;
    bool m_opened = false;
};
