#include "settings/systemrecord.h"

#include "common/basTidewell.h"
#include "common/helpers.h"
#include "data/connection.h"
#include "data/transaction.h"

#include <QFileInfo>

#include <limits>

namespace {

const char* taxColumn(int daiID) {
    switch (daiID) {
    case 1: return "System_GTaxK";
    case 2: return "System_STaxK";
    case 3: return "System_DTaxK";
    default: throw Failure(5, QStringLiteral("プロシージャの呼び出し、または引数が不正です。"));
    }
}

}  // namespace

qint32 gfunNewUriageID() {
    Transaction t(*gcnDB);
    const QVariant last =
        gcnDB->scalar(QStringLiteral("SELECT System_UriageID FROM TblSystem WHERE System_ID = 1"));
    if (last.isNull()) throw Failure(94, QStringLiteral("Null の使い方が不正です。"));
    const qint64 next = last.toLongLong() + 1;
    if (next > std::numeric_limits<qint32>::max())
        throw Failure(6, QStringLiteral("オーバーフローしました。"));
    gcnDB->exec(QStringLiteral("UPDATE TblSystem SET System_UriageID = ? WHERE System_ID = 1"),
                {next});
    t.commit();
    return qint32(next);
}

QString gfunGetPicDir() {
    return gfunNullToEmpty(gcnDB->scalar(QStringLiteral("SELECT System_PicDir FROM TblSystem")));
}

QString picDirOf(const QString& chosenFile) {
    QString dir = QFileInfo(chosenFile).absolutePath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

void gprcSetPicDir(const QString& chosenFile) {
    gcnDB->exec(QStringLiteral("UPDATE TblSystem SET System_PicDir = ?"), {picDirOf(chosenFile)});
}

bool gfunGetTaxK(int daiID) {
    const QString col = QLatin1String(taxColumn(daiID));
    return gcnDB->scalar(QStringLiteral("SELECT %1 FROM TblSystem").arg(col)).toBool();
}

void gprcSetTaxK(int daiID, bool on) {
    const QString col = QLatin1String(taxColumn(daiID));
    gcnDB->exec(QStringLiteral("UPDATE TblSystem SET %1 = ?").arg(col), {on});
}

void gprcChangeShopCode(qint16 oldCode, qint16 newCode) {
    if (oldCode == newCode) return;
    // Every column that names a row's shop; lines and allocations go with their
    // sales, or old sales would lose them.
    static const char* const kColumns[][2] = {
        {"TblTantou", "Tantou_TenpoCD"},        {"TblUser", "User_TenpoCD"},
        {"TblUser", "User_SyoukaiTenpo"},       {"TblMove", "Move_TenpoCD"},
        {"TblUriage", "Uriage_TenpoCD"},        {"TblUriageMeisai", "UMeisai_TenpoCD"},
        {"TblUriageTeisei", "Teisei_TenpoCD"},  {"TblUriageTeiseiMeisai", "TMeisai_TenpoCD"},
        {"TblNebikiWariate", "Nebiki_TenpoCD"}, {"TblFamily", "Family_Tenpo"},
    };
    Transaction t(*gcnDB);
    for (const auto& c : kColumns) {
        QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                          .arg(QLatin1String(c[0]), QLatin1String(c[1]));
        // The catalogue's opening balances carry code 0 and belong to no shop.
        if (QLatin1String(c[1]) == QLatin1String("Move_TenpoCD"))
            sql += QStringLiteral(" AND Move_TenpoCD <> 0");
        gcnDB->exec(sql, {newCode, oldCode});
    }
    t.commit();
}
