/*
 * Narrows the postal directory down step by step: region, prefecture, city, town. Each step's
 * handler drops its old rows, reads the new ones, fills the next list and then calls the next
 * handler with -1, so nothing below a changed choice survives. The visible rows and the vectors
 * m_prefs, m_cities and m_towns share their indexes, which is how a chosen row finds its kana key
 * or its town. take() ends the search by handing the town to the customer screen and closing this
 * one.
 */
#include "customers/frmSurchZip.h"

#include "common/basTidewell.h"
#include "common/datafiles.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/widgets.h"
#include "customers/contracts.h"
#include "customers/zipentry.h"
#include "data/connection.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

QLabel* caption(QWidget* parent, const QString& text, const QRect& g) {
    auto* l = new QLabel(text, parent);
    place(l, g);
    return l;
}

QComboBox* combo(QWidget* parent, const char* name, const QRect& g) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(false);
    place(c, g);
    return c;
}

// Replaces a combo's rows without a change of its text being told.
void setRows(QComboBox* c, const QStringList& rows) {
    // Clearing and filling would otherwise report index changes from a half-filled combo; the
    // callers run the next handler themselves once the rows are in place.
    const QSignalBlocker quiet(c);
    c->clear();
    c->addItems(rows);
    c->setCurrentIndex(-1);
}

}  // namespace

frmSurchZip::frmSurchZip() {
    setObjectName(QStringLiteral("frmSurchZip"));
    setWindowTitle(QStringLiteral("郵便番号検索"));
    placeFixedSize(this, 460, 400);
    // Only a taken town and 戻る close it; the close box does nothing.
    setChecksCanUnload(true);

    auto* title = new QLabel(QStringLiteral("郵 便 番 号 検 索"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    place(title, 12, 8, 436, 32);
    title->setAlignment(Qt::AlignCenter);
    QFont big = ownType(title);
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    setType(title, big);

    caption(this, QStringLiteral("エ リ ア"), QRect(16, 52, 90, 26));
    cmbArea = combo(this, "cmbArea", QRect(110, 52, 200, 26));
    // The order is part of the lookup: regionChosen() passes the row index plus one as the
    // region's number, so 北海道 is 1 and 九州 is 8.
    for (const char16_t* r :
         {u"北海道", u"東北", u"関東", u"中部", u"近畿", u"中国", u"四国", u"九州"})
        cmbArea->addItem(QString::fromUtf16(r));
    cmbArea->setCurrentIndex(-1);
    caption(this, QStringLiteral("都 道 府 県"), QRect(16, 86, 90, 26));
    dbcKen = combo(this, "dbcKen", QRect(110, 86, 200, 26));
    caption(this, QStringLiteral("市　区　郡"), QRect(16, 120, 90, 26));
    dbcSiku = combo(this, "dbcSiku", QRect(110, 120, 330, 26));
    dblAddress = new QListWidget(this);
    dblAddress->setObjectName(QStringLiteral("dblAddress"));
    place(dblAddress, 16, 156, 428, 170);

    cmdSelect = new QPushButton(QStringLiteral("選　択"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    place(cmdSelect, 280, 344, 80, 40);
    cmdSelect->setEnabled(false);
    m_keys = CommandRow(this, {.first = QRect(364, 344, 80, 40), .pitch = 84},
                        {{"ESC", QStringLiteral("戻　　る")}});
    cmdQuit = m_keys.button("ESC");
    cmdQuit->setObjectName(QStringLiteral("cmdQuit"));
    // Last in the tab order: back to the region.
    auto* end = new FocusHolder(this, QStringLiteral("PicFocus"),
                                [this](Qt::FocusReason) { cmbArea->setFocus(Qt::TabFocusReason); });

    // Connected after the region rows are in, because adding the first row to an empty combo
    // already changes its index and would start a read.
    connect(cmbArea, &QComboBox::currentIndexChanged, this, &frmSurchZip::regionChosen);
    connect(dbcKen, &QComboBox::currentIndexChanged, this, &frmSurchZip::prefectureChanged);
    connect(dbcSiku, &QComboBox::currentIndexChanged, this, &frmSurchZip::cityChanged);
    connect(dblAddress, &QListWidget::itemDoubleClicked, this, [this] { take(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] {
        focusHolder()->setFocus(Qt::OtherFocusReason);
        take();
    });
    connect(cmdQuit, &QPushButton::clicked, this, [this] { leave(); });
    for (QWidget* w : std::initializer_list<QWidget*>{cmbArea, dbcKen, dbcSiku, dblAddress})
        w->installEventFilter(this);
    setTabOrder(cmbArea, dbcKen);
    setTabOrder(dbcKen, dbcSiku);
    setTabOrder(dbcSiku, dblAddress);
    setTabOrder(dblAddress, cmdSelect);
    setTabOrder(cmdSelect, cmdQuit);
    setTabOrder(cmdQuit, end);

    mcnZip = openZipDirectory(programPath(datafiles::kZip));
    connect(this, &Screen::activated, this, [this] {
        // Activation can come again, for instance after a message box; the focus goes to the
        // region just the first time.
        if (m_opened) return;
        m_opened = true;
        cmbArea->setFocus(Qt::OtherFocusReason);
    });
    // Lets go of the directory connection when the screen is unloaded, without waiting for the
    // object to be destroyed.
    connect(this, &Screen::unloaded, this, [this] {
        m_prefs.clear();
        m_cities.clear();
        m_towns.clear();
        mcnZip.reset();
    });
}

frmSurchZip::~frmSurchZip() = default;

// A missing connection and a failed read end in the same message. The busy cursor is gone by then,
// since it lives inside the try block. Callers empty their vector beforehand, so after a failure
// the lists below are simply empty.
template <class F> bool frmSurchZip::read(F&& f) {
    if (mcnZip) {
        try {
            BusyCursor busy;
            f(*mcnZip);
            return true;
        } catch (const DbError&) {
        }
    }
    msgBox(zipDirectoryUnreadableText(), vbOKOnly | vbCritical);
    return false;
}

// An index of -1 means no region and skips the read. The closing call is needed because setRows()
// is silent: without it the cities and towns of the former region would remain.
void frmSurchZip::regionChosen(int index) {
    m_prefs.clear();
    if (index >= 0) read([&](Connection& zip) { m_prefs = zipPrefectures(zip, index + 1); });
    QStringList names;
    for (const ZipPlace& p : m_prefs) names << p.name;
    setRows(dbcKen, names);
    prefectureChanged(-1);
}

// Cities are looked up by the prefecture's kana, not by the name shown in the combo.
void frmSurchZip::prefectureChanged(int index) {
    // No prefecture shown lists no cities.
    m_cities.clear();
    if (index >= 0 && index < m_prefs.size())
        read([&](Connection& zip) { m_cities = zipCities(zip, m_prefs[index].kana); });
    QStringList names;
    for (const ZipPlace& c : m_cities) names << c.name;
    setRows(dbcSiku, names);
    cityChanged(-1);
}

void frmSurchZip::cityChanged(int index) {
    m_towns.clear();
    dblAddress->clear();
    // Towns need both keys. The city comes in as the argument, the prefecture is read from its
    // combo.
    const int pref = dbcKen->currentIndex();
    const bool chosen = index >= 0 && index < m_cities.size() && pref >= 0;
    if (chosen)
        read([&](Connection& zip) {
            m_towns = zipTowns(zip, m_prefs[pref].kana, m_cities[index].kana);
        });
    QStringList names;
    for (const ZipRow& t : m_towns) names << t.name3;
    dblAddress->addItems(names);
    dblAddress->setCurrentRow(-1);
    // A chosen city is enough to enable the button; until a town is selected, take() returns
    // without doing anything.
    cmdSelect->setEnabled(chosen);
}

void frmSurchZip::take() {
    const int row = dblAddress->currentRow();
    // In a QListWidget a row can be current without being selected, so both are tested before a
    // town is taken.
    if (row < 0 || row >= m_towns.size() || !dblAddress->item(row)->isSelected()) return;
    const ZipRow town = m_towns.at(row);
    // Another opener has no boxes for the town; the search then closes without handing anything
    // over.
    if (gfrmUserCaller && gfrmUserCaller->objectName() == frmUserContract::screen)
        ZipCodeEntry::fill(gfrmUserCaller, town);
    leave();
}

bool frmSurchZip::functionKey(int key) {
    if (key != Qt::Key_Escape) return Screen::functionKey(key);
    cmdQuit->click();
    return true;
}

// Enter moves the focus on from combo to combo and, in the town list, takes the town. Other keys
// and events go to the base class.
bool frmSurchZip::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return Screen::eventFilter(obj, event);
    const int k = static_cast<QKeyEvent*>(event)->key();
    if (k != Qt::Key_Return && k != Qt::Key_Enter) return Screen::eventFilter(obj, event);
    if (obj == dblAddress) {
        take();
        return true;
    }
    QWidget* next = obj == cmbArea  ? static_cast<QWidget*>(dbcKen)
                    : obj == dbcKen ? static_cast<QWidget*>(dbcSiku)
                                    : dblAddress;
    next->setFocus(Qt::TabFocusReason);
    return true;
}
