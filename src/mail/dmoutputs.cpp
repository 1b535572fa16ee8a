/*
 * Runs the four outputs of the direct-mail menu: single postcards, joint-name postcards, the
 * customer list and a CSV file. Three of them fetch their customers through dmRecipients for the
 * globals giTenpoCD and glDMFilter, while the joint run has classifyJoint sort them into groups
 * and singles. The printing ones build a whole PrintDocument first and hand it to print at the
 * end, so a run stopped by a failed read or a refused question sends nothing to the printer. The
 * CSV run builds all its bytes in memory before it touches the target path.
 */
#include "mail/dmoutputs.h"

#include "common/cp932.h"
#include "common/exportfile.h"
#include "common/frmFolderSelect.h"
#include "common/globals.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "mail/dmprint.h"
#include "mail/frmRenmeiMsg.h"
#include "mail/jointnames.h"
#include "mail/recipients.h"
#include "platform/printers.h"
#include "settings/csvexport.h"

#include <QFileInfo>

namespace {

// Only an explicit Yes goes on; any other way of leaving the question counts as No.
bool confirmPrint(int count) {
    return msgBox(QString::number(count) +
                      QStringLiteral(" 名のお客様が印刷可能です。印刷しますか？"),
                  vbYesNo, QStringLiteral("印刷確認")) == vbYes;
}

// Nothing to print starts no job, so no blank sheet comes out.
void print(const PrintDocument& doc) {
    if (doc.pages.isEmpty()) return;
    // A failed job is told here with the printer's reason and not passed on, so callers have
    // nothing to check after print.
    if (const PrintResult r = printDocument(doc, currentPrinter()); !r.ok()) msgBox(r.reason);
}

// Gives a document without pages; callers append one page per card, and with none appended print
// does nothing.
PrintDocument postcards() {
    PrintDocument doc;
    doc.pageSize = kPostcardMm;
    doc.title = QStringLiteral("はがき印刷");
    return doc;
}

// Null stays an empty cell instead of turning into 0. Halves round away from zero, so 1234.5 goes
// to formatYen as 1235.
QString numberOrEmpty(const QVariant& v) {
    return v.isNull() ? QString() : formatYen(qint64(std::llround(v.toDouble())));
}

// The column may arrive as a date with a time or as a plain date; the time is dropped. Month and
// day are not padded: 5 March 2024 gives 2024/3/5. Null or an unreadable date gives an empty cell.
QString listDate(const QVariant& v) {
    if (v.isNull()) return {};
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("yyyy/M/d")) : QString();
}

}  // namespace

void gprcHagakiPrint() {
    Recordset rs;
    if (!guarded([&] { rs = dmRecipients(*gcnDB, giTenpoCD, glDMFilter, DmOutput::Postcards); }))
        return;
    if (rs.recordCount() == 0) {
        msgBox(QStringLiteral("印刷可能なお客様が存在しません。"), vbOKOnly,
               QStringLiteral("住所なし"));
        return;
    }
    if (!confirmPrint(rs.recordCount())) return;
    // Set only after the question is answered, so the busy cursor does not cover the dialog.
    BusyCursor busy;
    PrintDocument doc = postcards();
    // Every card hangs from the same printable corner, so it is asked for once, with the
    // postcard's size.
    const QPointF origin = printableOrigin(currentPrinter(), doc.pageSize);
    for (int i = 0; i < rs.recordCount(); ++i)
        doc.pages << postcardPage(singleFace(postalCodeLine(rs.value(i, "WSurch_Zip")),
                                             gfunNullToEmpty(rs.value(i, "WSurch_Address1")),
                                             gfunNullToEmpty(rs.value(i, "WSurch_Address2")),
                                             gfunNullToEmpty(rs.value(i, "WSurch_Name"))),
                                  origin);
    print(doc);
}

void gprcRenmeiHagakiPrint() {
    JointRun run;
    {
        // The inner block ends the busy cursor before the summary dialog opens and waits for the
        // user.
        BusyCursor busy;
        if (!guarded([&] { run = classifyJoint(*gcnDB, giTenpoCD, glDMFilter, postcardTests()); }))
            return;
    }
    // Stays 0 unless the dialog hands an answer to the receiver, and 0 ends the run without
    // printing. The receiver holds a reference to this local, so it must not be called after this
    // function returns.
    qint32 code = 0;
    auto* summary = new frmRenmeiMsg;
    summary->setWindowTitle(QStringLiteral("連名ハガキ印刷"));
    summary->gfunSetData(run.counts());
    summary->setReceiver([&code](qint32 answer) { code = answer; });
    summary->showModal();
    if (code == 0) return;

    BusyCursor busy;
    PrintDocument doc = postcards();
    const QPointF origin = printableOrigin(currentPrinter(), doc.pageSize);
    // Joint cards go in ahead of the single ones; code alone decides whether they are printed and
    // which singles follow.
    if (jointChosen(code))
        for (const JointRecord& r : run.records)
            doc.pages << postcardPage({.zipLine = r.zipLine,
                                       .address1 = r.address1,
                                       .address2 = r.address2,
                                       .surnames = r.surnames,
                                       .givenNames = r.givenNames,
                                       .honorifics = r.honorifics,
                                       .joint = true},
                                      origin);
    // Singles are known only by customer number, so name and address are read now, one query each.
    // If a query fails the run returns before print, and the joint pages already built are dropped
    // too.
    if (!guarded([&] {
            for (qint32 user : run.singlesFor(code)) {
                const Recordset u = gcnDB->query(
                    QStringLiteral("SELECT User_Name, User_Zip, User_Address1, User_Address2 FROM "
                                   "TblUser WHERE User_TenpoCD = ? AND User_ID = ?"),
                    {giTenpoCD, user});
                if (u.recordCount() == 0) continue;  // deleted since: nothing to print
                // Columns go by their place in the SELECT: 0 name, 1 postal code, 2 and 3 the
                // address lines.
                doc.pages << postcardPage(
                    singleFace(postalCodeLine(u.value(0, 1)),
                               trimTrailingBlanks(gfunNullToEmpty(u.value(0, 2))),
                               trimTrailingBlanks(gfunNullToEmpty(u.value(0, 3))),
                               trimTrailingBlanks(gfunNullToEmpty(u.value(0, 0)))),
                    origin);
            }
        }))
        return;
    print(doc);
}

void gprcUserItiranPrint(const QStringList& conditions) {
    Recordset rs;
    if (!guarded([&] { rs = dmRecipients(*gcnDB, giTenpoCD, glDMFilter, DmOutput::List); })) return;
    if (rs.recordCount() == 0) {
        msgBox(QStringLiteral("お客様が選択されていません。"), vbOKOnly,
               QStringLiteral("お客様選択"));
        return;
    }
    if (!confirmPrint(rs.recordCount())) return;
    BusyCursor busy;
    QList<ListRow> rows;
    for (int i = 0; i < rs.recordCount(); ++i) {
        const auto v = [&](const char* c) { return rs.value(i, QLatin1String(c)); };
        // The order is the contract: customerListDocument puts text n under its column n, so a
        // value moved here lands under another heading.
        rows << ListRow{gfunNullToEmpty(v("WSurch_ID")),      gfunNullToEmpty(v("WSurch_Name")),
                        gfunNullToEmpty(v("WSurch_Tantou")),  numberOrEmpty(v("WSurch_OLD")),
                        gfunNullToEmpty(v("WSurch_TEL")),     listDate(v("WSurch_FirstDate")),
                        listDate(v("WSurch_LastDate")),       numberOrEmpty(v("WSurch_Kingaku")),
                        numberOrEmpty(v("WSurch_RaitenSuu")), numberOrEmpty(v("WSurch_Point"))};
    }
    // Taken once for the origin; {210, 297} is upright A4 in millimetres.
    const QString printer = currentPrinter();
    print(customerListDocument(rows, conditions, today(), printableOrigin(printer, {210, 297})));
}

// Both headings have eleven titles, matching the eleven fields writeCustomerCsv takes by position.
// A column added to one must be added to the other and to the recipients' query.
QStringList customerCsvHeader(bool contact) {
    return (contact ? QStringLiteral("会員番号,お客様名,フリガナ,郵便番号,住所1,住所2,TEL1,TEL2,"
                                     "携帯,メールアドレス1,メールアドレス2")
                    : QStringLiteral("会員番号,お客様名,フリガナ,主担当者,年齢,電話番号,初回来店"
                                     "日,最終来店日,売上金額,来店回数,ポイント"))
        .split(QLatin1Char(','));
}

void writeCustomerCsv(bool contact) {
    // The folder dialog answers through these two globals, so they are reset first; otherwise an
    // earlier answer could pass for this one.
    gsFolder.clear();
    gbFolderCancel = false;
    (new frmFolderSelect)->showModal();
    if (gbFolderCancel || gsFolder.isEmpty()) return;
    const QString folder = gsFolder;
    gsFolder.clear();
    const QString path = csvPath(folder, QStringLiteral("お客様情報.csv"));

    // The recipients are read before anything is asked or written, so an old file is
    // never given up for a run that has nothing to write.
    Recordset rs;
    if (!guarded([&] {
            rs = dmRecipients(*gcnDB, giTenpoCD, glDMFilter,
                              contact ? DmOutput::CsvContact : DmOutput::CsvSearch);
        }))
        return;
    if (rs.recordCount() == 0) {
        msgBox(QStringLiteral("お客様が選択されていません。"), vbOKOnly,
               QStringLiteral("選択データ無し"));
        return;
    }
    CsvRows rows;
    for (int i = 0; i < rs.recordCount(); ++i) {
        QStringList fields;
        for (int c = 0; c < 11; ++c) {
            const QVariant v = rs.value(i, c);
            // Columns 6 and 7 are the first and last visit in the search layout, but TEL1 and TEL2
            // in the contact layout, where they must stay text.
            const bool date = !contact && (c == 6 || c == 7);
            fields << (c == 0 ? csvPlain(v) : date ? csvDate(v) : csvText(v));
        }
        rows << fields;
    }
    // Counted while the bytes are built, but told only once the file is in place.
    int replaced = 0;
    const QByteArray bytes = csvFile(customerCsvHeader(contact), rows, &replaced);

    // The question comes only when a file is already there. Yes deletes nothing yet; the old file
    // gives way only when exportFile succeeds.
    if (QFileInfo::exists(path) &&
        msgBox(QStringLiteral("過去に出力したお客様のＣＳＶファイルが存在します。削除しますか？"),
               vbYesNo, QStringLiteral("削除確認")) != vbYes)
        return;
    // A new file under a temporary name renamed over the old one: a failure leaves
    // the old file as it was and no part of the new one (a kill's part goes at the
    // next start); only a new file not in place is told as a failure.
    const FileResult written = exportFile(path, bytes);
    if (!written.ok()) {
        msgBox(QString::number(written.code) + QStringLiteral("   ") + written.description,
               vbOKOnly | vbCritical);
        return;
    }
    if (replaced > 0) msgBox(getaReplacementText(replaced), vbOKOnly | vbInformation);
    msgBox(QStringLiteral("処理が終了しました。"), vbOKOnly | vbInformation,
           QStringLiteral("処理終了"));
}
