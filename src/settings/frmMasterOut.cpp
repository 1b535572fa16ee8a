/*
 * Lets the user tick outputs 1 to 5, asks once for a folder and writes the ticked ones in item
 * order. Control enters run() from F1 or from an activation with a preset item; the sales data
 * goes to its own modal screen, the other four through writeItem(). The folder travels in the
 * global gsFolder and the sales screen's answer in glDlgResult, so both are reset before the
 * dialog that fills them. A refused replacement skips one item, while a failed write ends the run.
 */
#include "settings/frmMasterOut.h"

#include "common/basTidewell.h"
#include "common/commandrow.h"
#include "common/cp932.h"
#include "common/frmFolderSelect.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "settings/contracts.h"
#include "settings/csvexport.h"
#include "settings/frmUriageCsv.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <optional>

namespace {

constexpr quint32 kTicked = 0xFFFF00;

struct Item {
    const char* caption;
    const char* question;  // asked when the item's file is already there
    const char* noData;    // the writer found no rows
};

// Index 0 is a blank filler so that item numbers 1 to 5 index this table, m_items and mbKoumoku
// directly. Item 1 needs no question or noData text, because run() hands it to frmUriageCsv and
// starts its own loop at 2.
const Item kItems[6] = {
    {"", "", ""},
    {"売上データ", "", ""},
    {"分類１", "過去に出力した分類１のファイルが存在します。削除しますか？",
     "分類１は登録されていません。"},
    {"分類２", "過去に出力した分類２のファイルが存在します。削除しますか？",
     "分類２は登録されていません。"},
    {"来店動機・値引き", "過去に出力した来店動機・値引のファイルが存在します。削除しますか？",
     "来店動機・値引きは登録されていません。"},
    {"お客様マスタ", "過去に出力したお客様情報のファイルが存在します。削除しますか？",
     "お客様情報は登録されていません。"},
};

// Items 2 to 4 are catalogue classes 1 to 3, so item 3 gives class 2 and "分類２.csv". Item 1 has no
// name here and must not be passed.
QString fileOf(int item) {
    return item == 5 ? QStringLiteral("User.csv") : catalogueFileName(item - 1);
}

}  // namespace

frmMasterOut::frmMasterOut() {
    setObjectName(frmMasterOutContract::screen);
    setWindowTitle(QStringLiteral("マスターデータ出力"));
    placeFixedSize(this, 420, 400);

    for (int n = 1; n <= 5; ++n) {
        auto* b = new LabelButton(this, controlName(QStringLiteral("lblKoumoku"), n),
                                  controlName(QStringLiteral("lblKoumokuKubomi"), n),
                                  QString::fromUtf8(kItems[n].caption));
        place(b, 90, 20 + 54 * (n - 1), 240, 44);
        QFont f = ownType(b);
        f.setPointSize(12);
        f.setBold(true);
        setType(b, f);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &LabelButton::clicked, this, [this, n] { toggle(n); });
        m_items[n] = b;
    }

    m_select = new QLabel(this);
    m_select->setObjectName(frmMasterOutContract::lblSelect);
    m_select->hide();

    const int y = 330;
    const CommandRow keys(this, {.first = QRect(10, y, 72, 44), .pitch = 82},
                          {{"ESC", QStringLiteral("戻　　る")},
                           {"F1", QStringLiteral("実　　行")},
                           {"F2"},
                           {"F3"},
                           {"F4"}});
    keys.onPress("ESC", [this] { unload(); });
    keys.onPress("F1", [this] { guarded([this] { run(); }); });
    connect(this, &Screen::activated, this, &frmMasterOut::onActivated);
}

// mbFirst drops only once a valid number was found. It drops before run(), since an activation
// caused by one of its modal dialogs would otherwise toggle the item back and start a nested run.
void frmMasterOut::onActivated() {
    if (!mbFirst) return;
    bool ok = false;
    const int item = m_select->text().toInt(&ok);
    if (!ok || item < 1 || item > 5) return;
    mbFirst = false;
    toggle(item);
    guarded([this] { run(); });
}

void frmMasterOut::toggle(int item) {
    mbKoumoku[item] = !mbKoumoku[item];
    m_items[item]->setChosen(mbKoumoku[item], vbColor(kTicked));
}

void frmMasterOut::run() {
    bool any = false;
    for (int n = 1; n <= 5; ++n) any = any || mbKoumoku[n];
    if (!any) {
        msgBox(QStringLiteral("データを選択してください"));
        return;
    }

    // Cleared first, so that a folder left from an earlier use cannot pass for an answer.
    gsFolder.clear();
    gbFolderCancel = false;
    (new frmFolderSelect)->showModal();
    if (gbFolderCancel || gsFolder.isEmpty()) return;

    // An optional, so that the busy pointer can be dropped for a message and taken again; every
    // return releases it.
    std::optional<BusyCursor> busy;
    busy.emplace();
    repaint();

    if (mbKoumoku[1]) {
        // The shared result is kept and put back around the sales screen, and zeroed so that an
        // old -1 cannot end the run.
        const qint32 kept = glDlgResult;
        glDlgResult = 0;
        (new frmUriageCsv)->showModal();
        repaint();
        const qint32 answer = glDlgResult;
        glDlgResult = kept;
        if (answer == -1) return;  // cancelled, or the old file kept: no more, no message
    }

    // The characters CP932 could not hold, told once for the whole run.
    int replaced = 0;
    // Called after a failure as well as at the normal end, so that replacements in files already
    // written are still reported.
    auto tellReplaced = [&] {
        if (replaced > 0) msgBox(getaReplacementText(replaced), vbOKOnly | vbInformation);
    };
    for (int n = 2; n <= 5; ++n) {
        if (!mbKoumoku[n]) continue;
        const QString path = csvPath(gsFolder, fileOf(n));
        if (QFileInfo::exists(path)) {
            busy.reset();
            if (msgBox(QString::fromUtf8(kItems[n].question), vbYesNo,
                       QStringLiteral("削除確認")) != vbYes) {
                busy.emplace();
                continue;  // the old file stays; on with the next item
            }
            // The old file stays until the new one takes its place whole.
        }
        // The writer shows the busy pointer itself, and its messages the normal one.
        busy.reset();
        mbCsvOK = false;
        mbCsvOK = writeItem(n, replaced);
        if (!mbCsvOK) {
            tellReplaced();
            return;
        }
        busy.emplace();
    }

    gsFolder.clear();
    busy.reset();
    tellReplaced();
    msgBox(QStringLiteral("処理が終了しました。"), vbOKOnly | vbInformation,
           QStringLiteral("処理終了"));
}

// No rows counts as success: the noData text is shown and the run goes on. A Failure gives false
// and leaves replaced as it was.
bool frmMasterOut::writeItem(int item, int& replaced) {
    try {
        // Declared inside the try, so that unwinding ends the busy pointer before the handler
        // shows its message.
        std::optional<BusyCursor> busy;
        busy.emplace();
        // Written as the rows are read; no rows, no file. The customers of a large shop
        // take seconds: the progress window counts them.
        const CsvWritten written = writeCsvShowingProgress(
            *gcnDB, csvPath(gsFolder, fileOf(item)),
            item == 5 ? userHeader(gsFreeName) : catalogueHeader(item - 1),
            [&](Connection& db, const CsvRowSink& add, const CsvReadSteps&) {
                if (item == 5)
                    userRows(db, add);
                else
                    catalogueRows(db, item - 1, add);
            });
        replaced += written.replaced;
        busy.reset();
        if (written.rows == 0)
            msgBox(QString::fromUtf8(kItems[item].noData), vbOKOnly, QStringLiteral("データ無し"));
        return true;
    } catch (const Failure& f) {
        msgBox(QString::number(f.code()) + QStringLiteral("   ") + f.message());
        return false;
    }
}
