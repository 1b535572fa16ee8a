/*
 * Lets the user choose a printer and two margins, and hands them on both as a stored row and as
 * global settings. The constructor builds the controls and ends with load(), which looks at
 * gfrmCaller, so that global must be set before the dialog is created. confirm() works in a fixed
 * order: check both margins, replace the row, fill gtSysPrint, set gbRefresh, unload. A failure on
 * the way returns early and leaves the dialog open with the later steps undone.
 */
#include "common/frmPrintDlg.h"

#include "common/basTidewell.h"
#include "common/commandrow.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "common/inputmode.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "platform/printers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>

namespace {

QLabel* label(QWidget* parent, const QString& text, const QRect& g) {
    auto* l = new QLabel(text, parent);
    place(l, g);
    return l;
}

QLineEdit* marginBox(QWidget* parent, const char* name, const QRect& g) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    place(e, g);
    e->setAlignment(Qt::AlignRight);
    setInputMode(e, InputMode::Digits);
    return e;
}

}  // namespace

// The system default counts only if it is in the given list, because load() looks the result up in
// that same list. With A and B installed and C named as the default, the answer is A.
QString defaultLabelPrinter(const QStringList& installed) {
    const QString def = QPrinterInfo::defaultPrinterName();
    if (!def.isEmpty() && installed.contains(def)) return def;
    return installed.isEmpty() ? QString() : installed.first();
}

frmPrintDlg::frmPrintDlg() {
    setObjectName(QStringLiteral("frmPrintDlg"));
    setWindowTitle(QStringLiteral("印刷設定"));
    placeFixedSize(this, 400, 190);

    label(this, QStringLiteral("出力先"), QRect(16, 16, 60, 24));
    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("cboPrinter"));
    m_printer->setEditable(false);
    place(m_printer, 80, 16, 300, 24);

    label(this, QStringLiteral("上余白"), QRect(16, 56, 60, 24));
    m_top = marginBox(this, "txtMarginU", QRect(80, 56, 80, 24));
    label(this, QStringLiteral("mm"), QRect(166, 56, 30, 24));
    label(this, QStringLiteral("左余白"), QRect(16, 90, 60, 24));
    m_left = marginBox(this, "txtMarginL", QRect(80, 90, 80, 24));
    label(this, QStringLiteral("mm"), QRect(166, 90, 30, 24));

    const CommandRow keys(
        this, {.first = QRect(16, 138, 90, 36), .pitch = 98, .labelGap = 0},
        {{"ESC", QStringLiteral("戻　　る")}, {"F1", QStringLiteral("実    行")}});
    keys.onPress("ESC", [this] { back(); });
    keys.onPress("F1", [this] { confirm(); });

    setTabOrder(m_printer, m_top);
    setTabOrder(m_top, m_left);
    load();
}

// For any other opener the boxes stay empty and the printer list unfilled. confirm() then refuses
// until both margins are typed, and it skips the table but still fills gtSysPrint.
void frmPrintDlg::load() {
    // The row belongs to the label screen, the only screen that opens this dialog.
    m_ownRow = gfrmCaller && gfrmCaller->objectName() == QLatin1String("frmTackSelect");
    if (!m_ownRow) return;
    guarded([this] {
        const QStringList installed = printerNames();
        QString wanted;
        Recordset rs =
            gcnDB->query(QStringLiteral("SELECT SysPrint_Printer, SysPrint_MarginU, "
                                        "SysPrint_MarginL FROM tblSysPrint WHERE SysPrint_ID = 1"));
        if (rs.eof()) {
            m_top->setText(QStringLiteral("0"));
            m_left->setText(QStringLiteral("0"));
            wanted = defaultLabelPrinter(installed);
        } else {
            m_top->setText(gfunNullToEmpty(gfunNullToZero(rs["SysPrint_MarginU"])));
            m_left->setText(gfunNullToEmpty(gfunNullToZero(rs["SysPrint_MarginL"])));
            wanted = gfunNullToEmpty(rs["SysPrint_Printer"]);
        }
        m_printer->addItems(installed);
        int at = installed.indexOf(wanted);
        // A stored printer that is no longer installed falls back to the default one. With no
        // printers at all the index stays -1, which leaves the combo box without a selection and
        // confirm() with an empty printer name.
        if (at < 0) at = installed.indexOf(defaultLabelPrinter(installed));
        m_printer->setCurrentIndex(at);
    });
}

// Emptiness is tested apart from the range, so a blank margin is refused and not taken as 0. After
// the message the refused box gets the focus with its text selected, so that typing replaces it.
bool frmPrintDlg::checkMargin(QLineEdit* box, const QString& what) {
    if (!box->text().isEmpty() && gfunCheckNumRange(box->text(), -99.99, 99.99)) return true;
    msgBox(what + QStringLiteral("が正しくありません。\r\n-99.99～99.99以内で入力してください。"),
           vbOKOnly | vbExclamation, QStringLiteral("入力値エラー"));
    box->setFocus();
    box->selectAll();
    return false;
}

void frmPrintDlg::confirm() {
    if (!checkMargin(m_top, QStringLiteral("上余白"))) return;
    if (!checkMargin(m_left, QStringLiteral("左余白"))) return;
    const QString printer = m_printer->currentText();
    // Both texts have passed checkMargin() by now; the 0 is only a fallback for text that does not
    // parse.
    const double top = parseNumber(m_top->text()).value_or(0);
    const double left = parseNumber(m_left->text()).value_or(0);
    if (m_ownRow) {
        // Replaced as a whole: a failed insert keeps the settings stored before.
        const bool stored = guardedSave([&] {
            // Deleting first lets the same insert serve whether or not row 1 exists yet. Both
            // statements belong to this one transaction and count only once commit() is reached.
            Transaction t(*gcnDB);
            gcnDB->exec(QStringLiteral("DELETE FROM tblSysPrint WHERE SysPrint_ID = 1"));
            gcnDB->exec(QStringLiteral("INSERT INTO tblSysPrint (SysPrint_ID, SysPrint_Printer, "
                                       "SysPrint_MarginU, SysPrint_MarginL) VALUES (1, ?, ?, ?)"),
                        {printer, top, left});
            t.commit();
        });
        // Leaving here keeps gtSysPrint and gbRefresh as they were, so the opener never sees
        // settings that could not be stored.
        if (!stored) return;
    }
    gtSysPrint.Printer = printer;
    // The row receives the double, gtSysPrint the narrower float: 12.3 becomes about 12.3000002
    // here, so the two should not be compared for exact equality.
    gtSysPrint.MarginU = float(top);
    gtSysPrint.MarginL = float(left);
    gbRefresh = true;
    unload();
}

// Neither the row nor gtSysPrint is touched; typed values are simply dropped.
void frmPrintDlg::back() {
    gbRefresh = false;
    unload();
}
