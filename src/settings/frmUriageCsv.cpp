/*
 * Lets the user set a period and an ordered choice of columns, then writes the matching sales rows
 * to a CSV file while progress is shown. Two string lists hold the offered and the chosen names; a
 * change is made there first and fillLists then refills both widgets, so a row's position in a
 * widget is its index in the list. The period lives only in the text of the two labels, which
 * confirm parses back into dates. confirm stores the column choice, looks for rows, asks about an
 * existing file, and only then has writeCsvShowingProgress run salesRows.
 */
#include "settings/frmUriageCsv.h"

#include "common/basTidewell.h"
#include "common/commandrow.h"
#include "common/longwork.h"
#include "common/era.h"
#include "common/frmCalendar.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/widgets.h"
#include "common/cp932.h"
#include "settings/contracts.h"
#include "settings/csvexport.h"
#include "common/listwidgets.h"
#include "data/connection.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include <optional>

namespace {

// Red sits in the low byte, the order of a VB colour value, not that of 0xRRGGBB.
constexpr quint32 kRed = 0x0000FF;

QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption,
                           const QRect& g) {
    return functionButton(parent, QLatin1String(name), caption, g);
}

QListWidget* nameList(QWidget* parent, const char* name, const QRect& g) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    place(l, g);
    // chooseAll and dropAll rely on selectAll taking every row, which it does not do in
    // single-selection mode.
    l->setSelectionMode(QAbstractItemView::MultiSelection);
    return l;
}

// The entries of a list that are selected, by position.
QVector<bool> selection(const QListWidget* list) {
    // One flag per row: an empty list gives an empty vector, which holds no true and makes the
    // callers return early.
    QVector<bool> out(list->count());
    for (int i = 0; i < list->count(); ++i) out[i] = list->item(i)->isSelected();
    return out;
}

}  // namespace

// db is asked only for its path; the reading goes through a connection made inside the lambda. The
// lambda uses the writer and the progress object by reference, so both must outlive it, and the
// totals are read only once beside has come back.
CsvWritten writeCsvShowingProgress(
    Connection& db, const QString& path, const QStringList& header,
    const std::function<void(Connection&, const CsvRowSink&, const CsvReadSteps&)>& rows) {
    LongWork work(kCsvWorking, 500);
    const QString name = QFileInfo(path).fileName();
    const QString reading = QStringLiteral("データを読んでいます");
    CsvFileWriter out(path, header);
    work.beside([&] {
        Connection reader(db.path(), Connection::Mode::ReadOnlyThread);
        // A query that sorts reads its rows before the first comes: the bar moves by the
        // pages read until then, or by the rows read where the rows tell them.
        WatchedStatements watched(work, reader, QStringLiteral("%1　%2").arg(name, reading),
                                  reader.scalar(QStringLiteral("PRAGMA page_count")).toLongLong());
        // Stays 0 unless the rows announce their number through steps. That decides what is shown:
        // a plain running count at 0, a bar with a total otherwise.
        qint64 toWrite = 0;
        const CsvReadSteps steps{[&](qint64 done, qint64 total) {
                                     watched.quiet();
                                     work.progress(done, total, name, reading);
                                 },
                                 [&](qint64 n) { toWrite = n; }};
        const QString writing = QStringLiteral("データを書き出しています");
        rows(
            reader,
            [&](const QStringList& row) {
                watched.quiet();
                out.add(row);
                // With a known total the bar moves at each thousandth row and at the last: for
                // 2500 announced rows, at 1000, 2000 and 2500. std::max keeps the total from
                // falling below the count when more rows come than were announced.
                const qint64 n = out.rows();
                if (toWrite == 0)
                    work.counted(n, name);
                else if (n % 1000 == 0 || n >= toWrite)
                    work.progress(n, std::max(n, toWrite), name, writing);
            },
            steps);
        // The file's last piece written, synced and put in place: its own step.
        work.progress(out.rows(), out.rows(), name,
                      toWrite ? QStringLiteral("ファイルを閉じています") : QString());
        // Has to follow the last add. If reading the rows throws, this is not reached and the old
        // file is still there.
        out.finish();
    });
    return {out.rows(), out.replaced()};
}

frmUriageCsv::frmUriageCsv() {
    setObjectName(frmUriageCsvContract::screen);
    setWindowTitle(QStringLiteral("売上データ出力設定"));
    placeFixedSize(this, 520, 470);

    auto* heading = new QLabel(QStringLiteral("出力期間"), this);
    place(heading, 20, 14, 100, 28);
    heading->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    auto makeDate = [this](const QString& name, int x) {
        auto* l = new ClickLabel(this);
        l->setObjectName(name);
        place(l, x, 14, 150, 28);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    auto* from = makeDate(frmUriageCsvContract::lblDateFrom, 120);
    auto* tilde = new QLabel(QStringLiteral("～"), this);
    place(tilde, 274, 14, 24, 28);
    tilde->setAlignment(Qt::AlignCenter);
    auto* to = makeDate(frmUriageCsvContract::lblDateTo, 302);
    m_from = from;
    m_to = to;
    connect(from, &ClickLabel::clicked, this, [this] { pickDate(0); });
    connect(to, &ClickLabel::clicked, this, [this] { pickDate(1); });

    // The column headings have the shape of buttons, disabled so that they take neither clicks nor
    // focus.
    auto* h1 = commandButton(this, "Command3", QStringLiteral("項　　目"), QRect(20, 56, 200, 28));
    h1->setEnabled(false);
    auto* h2 = commandButton(this, "Command1", QStringLiteral("出力項目"), QRect(300, 56, 200, 28));
    h2->setEnabled(false);
    m_available = nameList(this, "lstKoumoku", QRect(20, 86, 200, 290));
    m_chosen = nameList(this, "lstSelect", QRect(300, 86, 200, 290));

    auto* pick = new QPushButton(this);
    pick->setObjectName(QStringLiteral("cmdSelect"));
    pick->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    place(pick, 236, 170, 48, 40);
    auto* back = new QPushButton(this);
    back->setObjectName(QStringLiteral("cmdCancel"));
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    place(back, 236, 240, 48, 40);
    connect(pick, &QPushButton::clicked, this, [this] { chooseSelected(); });
    connect(back, &QPushButton::clicked, this, [this] { dropSelected(); });

    const int y = 412;
    const CommandRow keys(this, {.first = QRect(20, y, 88, 44), .pitch = 96},
                          {{"ESC", QStringLiteral("ｷｬﾝｾﾙ")},
                           {"F1", QStringLiteral("決　　定")},
                           {"F2"},
                           {"F3", QStringLiteral("全選択")},
                           {"F4", QStringLiteral("全解除")}});
    connect(keys.button("ESC"), &QPushButton::clicked, this, [this] { cancel(); });
    connect(keys.button("F1"), &QPushButton::clicked, this, [this] { confirm(); });
    connect(keys.button("F3"), &QPushButton::clicked, this, [this] { chooseAll(); });
    connect(keys.button("F4"), &QPushButton::clicked, this, [this] { dropAll(); });

    setTabOrder(m_available, m_chosen);
    // Comes after the labels and lists are made, because load writes into all four of them.
    guarded([this] { load(); });
    m_available->setFocus();
}

// Both ends of the period start as today.
void frmUriageCsv::load() {
    msKoumoku.clear();
    msSelect.clear();
    const QString day = formatSeireki(today());
    m_from->setText(day);
    m_to->setText(day);
    // The last choice is read before the catalogue, because the offered list is the catalogue less
    // the names already chosen. With catalogue A, B, C and the stored choice C, A, only B is
    // offered.
    msSelect = uriageCsvNames(*gcnDB, 2);
    for (const QString& n : uriageCsvNames(*gcnDB, 1))
        if (!msSelect.contains(n)) msKoumoku << n;
    fillLists();
}

// Refilling drops the selection in both widgets. Sorting a widget by itself would break the match
// between row and index that chooseSelected and dropSelected need.
void frmUriageCsv::fillLists() {
    m_available->clear();
    m_available->addItems(msKoumoku);
    m_chosen->clear();
    m_chosen->addItems(msSelect);
}

// Names join the end of the chosen list in the order they were offered. With A, B, C offered, D
// chosen and B, C selected, the chosen list becomes D, B, C and A stays on offer.
void frmUriageCsv::chooseSelected() {
    focusHolder()->setFocus();
    const QVector<bool> sel = selection(m_available);
    if (!sel.contains(true)) return;
    QStringList rest;
    // value(i) answers false past the end, so a name without a flag stays where it is.
    for (int i = 0; i < msKoumoku.size(); ++i) (sel.value(i) ? msSelect : rest) << msKoumoku[i];
    msKoumoku = rest;
    fillLists();
}

// Unlike choosing, this reads the database, since the offered list is rebuilt and not appended to.
// With catalogue A, B, C, D and D, B chosen, dropping B gives A, B, C on offer and leaves D
// chosen.
void frmUriageCsv::dropSelected() {
    focusHolder()->setFocus();
    const QVector<bool> sel = selection(m_chosen);
    if (!sel.contains(true)) return;
    guarded([&] {
        QStringList kept;
        for (int i = 0; i < msSelect.size(); ++i)
            if (!sel.value(i)) kept << msSelect[i];
        msSelect = kept;
        // A dropped name goes back to its place in the catalogue.
        msKoumoku.clear();
        for (const QString& n : uriageCsvNames(*gcnDB, 1))
            if (!msSelect.contains(n)) msKoumoku << n;
        fillLists();
    });
}

void frmUriageCsv::chooseAll() {
    focusHolder()->setFocus();
    m_available->selectAll();
    chooseSelected();
}

// With nothing chosen there is nothing to select, and dropSelected returns before it reads the
// catalogue.
void frmUriageCsv::dropAll() {
    focusHolder()->setFocus();
    m_chosen->selectAll();
    dropSelected();
}

void frmUriageCsv::cancel() {
    focusHolder()->setFocus();
    // Set before unload, so that the result already stands while the screen closes.
    glDlgResult = -1;
    unload();
}

// Side 0 is the start label and 1 the end label; the label stays filled while the calendar is
// open. Both globals are set first, because the calendar is created without arguments and gets the
// screen and the side from here in no other way.
void frmUriageCsv::pickDate(int side) {
    QLabel* label = side == 0 ? m_from : m_to;
    setFilled(label, true, kRed);
    gfrmCaller2 = this;
    giDateSide = quint8(side);
    guarded([] { (new frmCalendar)->showModal(); });
    setFilled(label, false, kRed);
}

// The ways out differ. An empty choice, a failed save, a period without sales and a failed write
// leave the screen open. Refusing to give up an existing file closes it with glDlgResult at -1.
// Success closes it and leaves glDlgResult as it was.
void frmUriageCsv::confirm() {
    focusHolder()->setFocus();
    if (msSelect.isEmpty()) {
        msgBox(QStringLiteral("出力する項目を選択してください。"), vbOKOnly | vbExclamation);
        return;
    }
    guarded([this] {
        // The choice is stored before any rows are looked for, so it is kept even when the period
        // has no sales or the user refuses to replace the file.
        if (!guardedSave([this] {
                BusyCursor busy;
                storeUriageCsvChoice(*gcnDB, msSelect);
            }))
            return;
        // An optional, so that the busy cursor can be let go before each message box and taken up
        // again after the question.
        std::optional<BusyCursor> busy;
        busy.emplace();
        const QDate from = parseWareki(m_from->text());
        const QDate to = parseWareki(m_to->text());
        if (!hasSalesRows(*gcnDB, msSelect, from, to)) {
            busy.reset();
            msgBox(QStringLiteral("売上データがありません。"), vbOKOnly | vbInformation);
            return;
        }
        const QString path = csvPath(gsFolder, salesFileName(m_from->text(), m_to->text()));
        if (QFileInfo::exists(path)) {
            busy.reset();
            if (msgBox(QStringLiteral(
                           "過去に出力した売上データのファイルが存在します。削除しますか？"),
                       vbYesNo, QStringLiteral("削除確認")) != vbYes) {
                glDlgResult = -1;
                unload();
                return;
            }
            busy.emplace();
        }
        // The old file stays until the new one takes its place whole. A file that cannot
        // be written is told as the master files' are, and the screen stays open.
        int replaced = 0;
        // msSelect is both the header line and the column list given to salesRows, which keeps
        // headings and values in one order.
        try {
            // Ten years of sales take a minute.
            replaced = writeCsvShowingProgress(
                           *gcnDB, path, msSelect,
                           [&](Connection& db, const CsvRowSink& add, const CsvReadSteps& steps) {
                               salesRows(db, msSelect, from, to, add, &steps);
                           })
                           .replaced;
        } catch (const Failure& f) {
            busy.reset();
            msgBox(QString::number(f.code()) + QStringLiteral("   ") + f.message());
            return;
        }
        busy.reset();
        if (replaced > 0) msgBox(getaReplacementText(replaced), vbOKOnly | vbInformation);
        unload();
    });
}
