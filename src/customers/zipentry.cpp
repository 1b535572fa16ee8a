/*
 * Runs the postal-code part of the customer screen: Enter in a code box checks the digits and
 * looks them up, and the answer fills the address or opens a candidate list. A filled row passes
 * through fill, whether it was a single hit or was taken from the list. While the list is open,
 * mrsZip holds its rows in the same order, m_listOpen is set and both code boxes are disabled;
 * closeList undoes all three. openDirectory must have run before a lookup can find anything.
 */
#include "customers/zipentry.h"

#include "common/basTidewell.h"
#include "common/datafiles.h"
#include "common/messages.h"
#include "common/screen.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "customers/contracts.h"
#include "customers/numbers.h"
#include "data/connection.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString kValueError = QStringLiteral("入力値エラー");

void zip1Refused() {
    msgBox(QStringLiteral("郵便番号１が正しくありません。\r\n1～999以内で入力してください。"),
           vbOKOnly | vbCritical, kValueError);
}

}  // namespace

// The screen is the QObject parent and so deletes this object. The directory connection goes
// earlier, when the screen reports its unload.
ZipCodeEntry::ZipCodeEntry(QWidget* screen, ZipItems items)
    : QObject(screen), m_screen(screen), m_items(items) {
    for (QObject* o : {static_cast<QObject*>(items.zip1), static_cast<QObject*>(items.zip2),
                       static_cast<QObject*>(items.list)})
        o->installEventFilter(this);
    items.list->hide();
    connect(items.list, &QListWidget::itemDoubleClicked, this, [this] { take(); });
    connect(items.search, &QPushButton::clicked, this, [this] { openSearch(); });
    if (auto* s = qobject_cast<Screen*>(screen))
        connect(s, &Screen::unloaded, this, [this] { mcnZip.reset(); });
}

// Defined here because the header only forward-declares Connection, and the unique_ptr needs the
// full type to delete it.
ZipCodeEntry::~ZipCodeEntry() = default;

// May leave mcnZip null; the screen still works, and lookup reports the unreadable directory when
// it is needed.
void ZipCodeEntry::openDirectory() { mcnZip = openZipDirectory(programPath(datafiles::kZip)); }

void ZipCodeEntry::fill(QWidget* screen, const ZipRow& row) {
    const ZipFill f = zipFill(row);
    setControlText(screen, frmUserContract::txtZip1, f.zip1);
    setControlText(screen, frmUserContract::txtZip2, f.zip2);
    setControlText(screen, frmUserContract::txtAddress1, f.address1);
    setControlText(screen, frmUserContract::txtAddress2, f.address2);
}

bool ZipCodeEntry::rangeOfZip1() {
    if (digitsInRange(m_items.zip1->text(), 1, 999)) return true;
    zip1Refused();
    return false;
}

bool ZipCodeEntry::enterZip1() {
    const QString t = m_items.zip1->text();
    if (t.isEmpty()) return true;
    if (!rangeOfZip1()) return false;
    // Three digits wait for the second box. One or two are looked up at once: "12" lists the codes
    // from 1200000 to 1299999.
    if (t.size() == 3) return true;
    return lookup(t, true);
}

bool ZipCodeEntry::enterZip2() {
    const QString z1 = m_items.zip1->text(), z2 = m_items.zip2->text();
    // msZipBefore was noted when the first box last got the focus. An unchanged code is not looked
    // up again, so an address edited by hand is not overwritten.
    if (zipEntryKey(z1, z2) == msZipBefore) return true;
    if (!z2.isEmpty()) {
        if (!digitsInRange(z2, 0, 9999)) {
            msgBox(
                QStringLiteral("郵便番号２が正しくありません。\r\n0～9999以内で入力してください。"),
                vbOKOnly | vbCritical, kValueError);
            return false;
        }
        if (!rangeOfZip1()) {
            // The focus is placed here, so true is returned: false would keep it in the second
            // box.
            m_items.zip1->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // "100" and "0001" search for 1000001; a shorter second part such as "00" searches for the
        // beginning 10000.
        return lookup(z1 + z2, false);
    }
    if (z1.isEmpty()) return true;
    if (!rangeOfZip1()) {
        m_items.zip1->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return lookup(z1, true);
}

bool ZipCodeEntry::lookup(const QString& prefix, bool noHitStays) {
    QVector<ZipRow> rows;
    // A connection that was never opened and a query that fails end in the same message. The busy
    // cursor's scope ends with the try block, before a message box can open.
    bool readable = mcnZip != nullptr;
    if (readable) {
        try {
            BusyCursor busy;
            rows = lookupZip(*mcnZip, prefix);
        } catch (const DbError&) {
            readable = false;
        }
    }
    if (!readable) {
        msgBox(zipDirectoryUnreadableText(), vbOKOnly | vbCritical);
        return false;
    }
    if (rows.isEmpty()) {
        if (!noHitStays) {
            m_items.address1->setFocus(Qt::OtherFocusReason);
            return true;
        }
        msgBox(QStringLiteral("データが存在しません。"), vbOKOnly, QStringLiteral("データ無し"));
        return false;
    }
    if (rows.size() == 1) {
        fill(m_screen, rows.front());
        m_items.address1->setFocus(Qt::OtherFocusReason);
        return true;
    }
    openList(rows);
    return true;
}

void ZipCodeEntry::openList(const QVector<ZipRow>& rows) {
    // take finds the chosen row by its list index, so the rows and the texts must stay in the same
    // order.
    mrsZip = rows;
    QListWidget* list = m_items.list;
    list->clear();
    QStringList texts;
    texts.reserve(rows.size());
    for (const ZipRow& r : rows) texts << zipCandidateText(r);
    list->addItems(texts);
    list->setCurrentRow(0);
    list->show();
    list->raise();
    list->setFocus(Qt::OtherFocusReason);
    m_listOpen = true;
    // Disabled only after the list has the focus; disabling the focused box first would make Qt
    // move the focus elsewhere.
    m_items.zip1->setEnabled(false);
    m_items.zip2->setEnabled(false);
}

void ZipCodeEntry::take() {
    const int row = m_items.list->currentRow();
    if (!m_listOpen || row < 0 || row >= mrsZip.size()) return;
    // A copy, because closeList empties mrsZip before the row is written.
    const ZipRow chosen = mrsZip.at(row);
    closeList(nullptr);
    fill(m_screen, chosen);
    m_items.address1->setFocus(Qt::OtherFocusReason);
}

void ZipCodeEntry::closeList(QWidget* focusTo) {
    if (!m_listOpen) return;
    // Cleared first: moving the focus or hiding the list sends it a FocusOut, and eventFilter then
    // calls closeList again, which must return at once.
    m_listOpen = false;
    mrsZip.clear();
    // The boxes are enabled before the focus moves, since a disabled widget cannot take it; escape
    // sends it to the first box.
    m_items.zip1->setEnabled(true);
    m_items.zip2->setEnabled(true);
    if (focusTo) focusTo->setFocus(Qt::OtherFocusReason);
    m_items.list->hide();
    m_items.list->clear();
}

bool ZipCodeEntry::escape() {
    if (!m_listOpen || !m_items.list->hasFocus()) return false;
    closeList(m_items.zip1);
    return true;
}

void ZipCodeEntry::openSearch() {
    // The search writes into the screen that gfrmUserCaller names while it is open.
    const QPointer<QWidget> noted = gfrmUserCaller;
    gfrmUserCaller = m_screen;
    guarded([] {
        if (Screen* s = createScreen(QStringLiteral("frmSurchZip"))) s->showModal();
    });
    // Puts back the caller noted before the search; the QPointer gives null if that widget was
    // destroyed meanwhile.
    gfrmUserCaller = noted;
    m_items.address1->setFocus(Qt::OtherFocusReason);
}

// Returning true swallows the key. The focus events are only observed and go on to their widget.
bool ZipCodeEntry::eventFilter(QObject* obj, QEvent* event) {
    if (obj == m_items.zip1 && event->type() == QEvent::FocusIn)
        msZipBefore = zipEntryKey(m_items.zip1->text(), m_items.zip2->text());
    if (obj == m_items.list && event->type() == QEvent::FocusOut) {
        // A click elsewhere closes the list; another window taking the focus does not.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) closeList(nullptr);
    }
    if (event->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(event)->key();
    if (obj == m_items.list) {
        if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
        take();
        return true;
    }
    auto go = [](QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        return true;
    };
    // The filter sits on the list and the two code boxes alone, and the list's keys have returned
    // above, so this is a QLineEdit.
    auto* box = static_cast<QLineEdit*>(obj);
    const bool first = box == m_items.zip1;
    switch (k) {
    case Qt::Key_Up: return go(m_items.above);
    case Qt::Key_Down: return go(m_items.address1);
    // Left and Right leave a box only with the caret at its edge; otherwise false lets the box
    // move its caret. The first box has nothing to its left.
    case Qt::Key_Left: return !first && caretAtStart(box) && go(m_items.zip1);
    case Qt::Key_Right:
        return caretAtEnd(box) && go(first ? static_cast<QWidget*>(m_items.zip2) : m_items.search);
    default: return false;
    }
}
