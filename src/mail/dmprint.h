#pragma once
// The direct-mail printouts as documents: the postcard's address side (one
// customer or one joint-name group a page) and the customer list, laid out in
// twips from the printable corner as the shop's old layouts were.
#include "mail/labels.h"
#include "platform/printing.h"

#include <QDate>
#include <QList>
#include <QStringList>

// The faces the old layouts named: ＭＳ Ｐゴシック and the fixed-pitch ＭＳ ゴシック,
// as the Noto CJK Gothics the setup installs.
QString dmProportionalFace();
QString dmFixedFace();
// Twips to millimetres.
constexpr double twipsToMm(double tw) { return tw * 25.4 / 1440.0; }

// The postcard's page, and the printable corner the layout hangs from.
constexpr QSizeF kPostcardMm{100, 148};

struct PostcardFace {
    QString zipLine = {};
    QString address1 = {};
    QString address2 = {};
    // One line a member for a joint face; a single face has its name line only.
    QStringList surnames = {};
    QStringList givenNames = {};
    QStringList honorifics = {};
    bool joint = false;
};

// A single face: the name with " 様" (empty name, no 様).
PostcardFace singleFace(const QString& zipLine, const QString& address1, const QString& address2,
                        const QString& name);
PrintPage postcardPage(const PostcardFace& face, const QPointF& origin);

// One row of the customer list, the ten texts in column order.
using ListRow = std::array<QString, 10>;
constexpr int kListRowsPerPage = 37;
// Pages of 37 rows; the condition lines at the head (more than five: the first
// five, "他" after the fifth).
PrintDocument customerListDocument(const QList<ListRow>& rows, const QStringList& conditions,
                                   const QDate& today, const QPointF& origin);

// Label sheets on upright A4, every text in the fixed-pitch Gothic they are measured in.
PrintDocument labelDocument(const TackPages& pages);
