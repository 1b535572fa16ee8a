#include "reports/analysis/staffanalysis.h"

#include "common/vbformat.h"
#include "data/connection.h"
#include "data/transaction.h"
#include "reports/analysis/result1rows.h"
#include "reports/analysis/spanreads.h"

#include <QSet>

#include <map>
#include <tuple>

namespace {

// The settled sales of the shop from the first day on and before the day after the
// last (sale dates are ISO text), with their lines; the date index serves the range.
// What the sale alone decides (its customer) joins between the two, so a sale that
// fails it has no line read.
const char* const kSettledSales = "FROM TblUriage u INDEXED BY TblUriage_Date ";
const char* const kTheirLines = "CROSS JOIN TblUriageMeisai m ON m.UMeisai_TenpoCD = "
                                "u.Uriage_TenpoCD AND m.UMeisai_ID = u.Uriage_ID ";
Params rangeParams(const SalesPeriod& p, int shop) {
    return {p.from.toString(Qt::ISODate), p.to.addDays(1).toString(Qt::ISODate), shop};
}

// The member's part of the lines: the customer's main staff (the customer of the shop
// with the sale's member number) and the visit's designation, or the line's own staff
// and designation. Answers the join and the condition, and adds their parameters.
struct MemberCondition {
    QString join;
    QString where;
};
MemberCondition memberCondition(int staff, const StaffOptions& o, Params& p) {
    MemberCondition c;
    QString mark;
    if (o.byMenuStaff) {
        c.where = QStringLiteral(" AND m.UMeisai_Tantou = ?");
        mark = QStringLiteral("m.UMeisai_Simei");
    } else {
        c.join = QStringLiteral("CROSS JOIN TblUser c INDEXED BY TblUser_Tantou ON "
                                "c.User_TenpoCD = u.Uriage_TenpoCD AND c.User_ID = "
                                "u.Uriage_User ");
        c.where = QStringLiteral(" AND c.User_Tantou = ?");
        mark = QStringLiteral("u.Uriage_Simei");
    }
    p << staff;
    if (o.designation != Designation::All) {
        c.where += QStringLiteral(" AND %1 = ?").arg(mark);
        p << (o.designation == Designation::Designated ? 1 : 0);
    }
    return c;
}

}  // namespace

StaffFigures staffFigures(Connection& db, int shop, int staff, const SalesPeriod& period,
                          const StaffOptions& options, bool taxIncluded) {
    // One read of every line of the range, each with what names its member: the line's
    // staff and designation, or the main staff of the sale's customer (Null without a
    // customer row) and the visit's designation. The shop's figures take every line, the
    // member's those of the member under the options.
    const QString member = options.byMenuStaff
                               ? QStringLiteral("m.UMeisai_Tantou, m.UMeisai_Simei ")
                               : QStringLiteral("c.User_Tantou, u.Uriage_Simei ");
    const QString owner = options.byMenuStaff
                              ? QString()
                              : QStringLiteral("LEFT JOIN TblUser c INDEXED BY TblUser_Tantou ON "
                                               "c.User_TenpoCD = u.Uriage_TenpoCD AND "
                                               "c.User_ID = u.Uriage_User ");
    const int designation = options.designation == Designation::Designated ? 1 : 0;
    struct Sums {
        qint64 kin = 0, tax = 0, neb = 0, nebTax = 0, kyaku = 0, point = 0;
        Sums& operator+=(const Sums& o) {
            kin += o.kin, tax += o.tax, neb += o.neb, nebTax += o.nebTax, kyaku += o.kyaku;
            point += o.point;
            return *this;
        }
    };
    struct Part {
        Sums mine[2], whole[2];
    };
    const SpanPlan spans = summarySpans(db, shop, period);
    std::vector<Part> parts(spans.readers);
    readSpans(db, spans, [&](Connection& reader, const SalesPeriod& span, size_t i) {
        Cursor c(reader,
                 QStringLiteral("SELECT m.UMeisai_DID, m.UMeisai_SID, m.UMeisai_Kingaku, "
                                "m.UMeisai_Tax, m.UMeisai_Kosuu, m.UMeisai_Satei, "
                                "m.UMeisai_GNebiki, m.UMeisai_GNebikiTax, m.UMeisai_SNebiki, "
                                "m.UMeisai_SNebikiTax, ") +
                     member + QLatin1String(kSettledSales) + owner + QLatin1String(kTheirLines) +
                     QStringLiteral("WHERE ") + QLatin1String(kSettledInRange),
                 rangeParams(span, shop));
        Sums* mine = parts[i].mine;
        Sums* whole = parts[i].whole;
        while (c.next()) {
            const qint64 did = c.integer(0);
            const bool isMine = !c.isNull(10) && c.integer(10) == staff &&
                                (options.designation == Designation::All ||
                                 (!c.isNull(11) && c.integer(11) == designation));
            for (int k = 0; k < 2; ++k) {
                const int nebiki = 6 + 2 * k;
                const qint64 neb = c.integer(nebiki), nebTax = c.integer(nebiki + 1);
                const bool own = did == k + 1 && !c.isNull(0);
                // A discount line carries a class's discount unless both its amount and
                // tax are 0.
                const bool carries = (did == 3 || did == k + 4) && (neb != 0 || nebTax != 0);
                const qint64 kin =
                    own && !c.isNull(2) && !c.isNull(4) ? c.integer(2) * c.integer(4) : 0;
                const qint64 tax =
                    own && !c.isNull(3) && !c.isNull(4) ? c.integer(3) * c.integer(4) : 0;
                whole[k].kin += kin;
                whole[k].tax += tax;
                whole[k].neb += neb;
                whole[k].nebTax += nebTax;
                if (!isMine) continue;
                mine[k].kin += kin;
                mine[k].tax += tax;
                if (own || carries) {
                    mine[k].neb += neb;
                    mine[k].nebTax += nebTax;
                    mine[k].kyaku += !c.isNull(1);
                    mine[k].point += c.integer(5);
                }
            }
        }
    });
    Sums mine[2], whole[2];
    for (const Part& part : parts)
        for (int k = 0; k < 2; ++k) {
            mine[k] += part.mine[k];
            whole[k] += part.whole[k];
        }
    StaffFigures f;
    StaffClassFigures* classes[2] = {&f.g, &f.s};
    for (int k = 0; k < 2; ++k) {
        classes[k]->uriage = mine[k].kin + (taxIncluded ? mine[k].tax : 0);
        classes[k]->nebiki = mine[k].neb + (taxIncluded ? mine[k].nebTax : 0);
        classes[k]->kyaku = mine[k].kyaku;
        classes[k]->point = mine[k].point;
        // The shop's net sales of each class: its lines' amounts and every line's
        // allocated discount of the class, each added in full.
        classes[k]->zentai =
            whole[k].kin + whole[k].neb + (taxIncluded ? whole[k].tax + whole[k].nebTax : 0);
    }
    return f;
}

QMap<QString, QString> staffSummaryTexts(const StaffFigures& f) {
    const auto ratio = [](qint64 part, qint64 whole) {
        return whole == 0 ? QStringLiteral("0.0%") : shareText(double(part) / double(whole));
    };
    const auto people = [](qint64 n) { return formatYen(n) + QStringLiteral("名"); };
    const StaffClassFigures sum{.uriage = f.g.uriage + f.s.uriage,
                                .nebiki = f.g.nebiki + f.s.nebiki,
                                .kyaku = f.g.kyaku + f.s.kyaku,
                                .point = f.g.point + f.s.point,
                                .zentai = f.whole()};
    QMap<QString, QString> out;
    const struct {
        const char* uriage;
        const char* nebiki;
        const char* sasihiki;
        const char* hiritu;
        const char* kyaku;
        const char* point;
        const StaffClassFigures& figures;
    } rows[] = {
        {"lblFGUriage", "lblFGNebiki", "lblGSasihiki", "lblFGHiritu", "lblFGKyaku", "lblFGPoint",
         f.g},
        {"lblFSUriage", "lblFSNebiki", "lblSSasihiki", "lblFSHiritu", "lblFSKyaku", "lblFSPoint",
         f.s},
        {"lblSumUriage", "lblSumNebiki", "lblSumSasihiki", "lblSumHiritu", "lblSumKyaku",
         "lblSumPoint", sum},
    };
    for (const auto& r : rows) {
        out.insert(QLatin1String(r.uriage), formatYen(r.figures.uriage));
        out.insert(QLatin1String(r.nebiki), formatYen(r.figures.nebiki));
        out.insert(QLatin1String(r.sasihiki), formatYen(r.figures.net()));
        out.insert(QLatin1String(r.hiritu), ratio(r.figures.net(), r.figures.zentai));
        out.insert(QLatin1String(r.kyaku), people(r.figures.kyaku));
        out.insert(QLatin1String(r.point), formatYen(r.figures.point));
    }
    return out;
}

bool fillStaffDetail(Connection& db, int shop, int staff, const SalesPeriod& period,
                     const StaffOptions& options, double shareBase, bool taxIncluded) {
    struct Sums {
        qint64 kin = 0, tax = 0, lines = 0, nebiki = 0, nebikiTax = 0;
        Sums& operator+=(const Sums& o) {
            kin += o.kin, tax += o.tax, lines += o.lines, nebiki += o.nebiki;
            nebikiTax += o.nebikiTax;
            return *this;
        }
    };
    using Items = std::map<std::tuple<qint64, qint64, qint64>, Sums>;
    const SpanPlan spans = summarySpans(db, shop, period);
    std::vector<Items> parts(spans.readers);
    readSpans(db, spans, [&](Connection& reader, const SalesPeriod& span, size_t i) {
        Params p = rangeParams(span, shop);
        const MemberCondition member = memberCondition(staff, options, p);
        // The member's lines, added up by item here; an amount or tax times a Null quantity
        // is Null and adds nothing.
        Cursor c(
            reader,
            QStringLiteral("SELECT m.UMeisai_DID, m.UMeisai_TID, m.UMeisai_SID, "
                           "m.UMeisai_Kingaku * m.UMeisai_Kosuu, m.UMeisai_Tax * m.UMeisai_Kosuu, "
                           "m.UMeisai_GNebiki, m.UMeisai_GNebikiTax, m.UMeisai_SNebiki, "
                           "m.UMeisai_SNebikiTax ") +
                QLatin1String(kSettledSales) + member.join + QLatin1String(kTheirLines) +
                QStringLiteral("WHERE ") + QLatin1String(kSettledInRange) + member.where,
            p);
        Items& items = parts[i];
        while (c.next()) {
            // Only an item of the catalogue has a row, so a line without its keys has none.
            if (c.isNull(0) || c.isNull(1) || c.isNull(2)) continue;
            const qint64 did = c.integer(0);
            const qint64 neb = c.integer(5) + c.integer(7);
            const qint64 nebTax = c.integer(6) + c.integer(8);
            // A discount line of class 3 only when it carries an allocated discount.
            if (did == 3 && c.integer(5) == 0 && c.integer(6) == 0 && c.integer(7) == 0 &&
                c.integer(8) == 0)
                continue;
            Sums& sum = items[{did, c.integer(1), c.integer(2)}];
            sum.kin += c.integer(3);
            sum.tax += c.integer(4);
            sum.lines += 1;
            sum.nebiki += neb;
            sum.nebikiTax += nebTax;
        }
    });
    Items items = std::move(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i)
        for (const auto& [key, sum] : parts[i]) items[key] += sum;
    // The names of the catalogue's middle classes and items; an item missing from either
    // has no row.
    Statement middle(db.handle(), QStringLiteral("SELECT TBunrui_Name FROM TblTyuBunrui WHERE "
                                                 "TBunrui_DID = ? AND TBunrui_TID = ?"));
    Statement item(db.handle(),
                   QStringLiteral("SELECT SBunrui_Name FROM TblSyoBunrui WHERE SBunrui_DID = ? "
                                  "AND SBunrui_TID = ? AND SBunrui_SID = ?"));
    QVector<Result1Row> rows;
    for (const auto& [key, sum] : items) {
        const auto [did, tid, sid] = key;
        middle.bind({did, tid});
        item.bind({did, tid, sid});
        if (!middle.step() || !item.step()) continue;
        rows.append({.did = int(did),
                     .tid = int(tid),
                     .dai = middle.value(0).toString(),
                     .syou = item.value(0).toString(),
                     .suu = sum.lines,
                     .kingaku = did < 3 ? sum.kin + (taxIncluded ? sum.tax : 0) : 0,
                     .nebiki = sum.nebiki + (taxIncluded ? sum.nebikiTax : 0)});
    }
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM WrkResult1"));
    writeResult1Rows(db, rows, shareBase);
    t.commit();
    return !rows.isEmpty();
}

StaffVisits staffVisits(Connection& db, int shop, int staff, const SalesPeriod& period) {
    // Each visit with its customer and whether the customer is new: no sale row of their
    // member number before the range, in any shop, settled or not (each member number's
    // first sale row per shop is kept in TblUserRaiten). New customers count once, by
    // their number as stored (its type and value, as DISTINCT tells them apart).
    struct Part {
        qint64 visits = 0;
        QSet<QString> fresh;
    };
    const SpanPlan spans = summarySpans(db, shop, period);
    std::vector<Part> parts(spans.readers);
    readSpans(db, spans, [&](Connection& reader, const SalesPeriod& span, size_t i) {
        Params p{period.from.toString(Qt::ISODate)};
        p << rangeParams(span, shop) << staff;
        Cursor c(reader,
                 QStringLiteral("SELECT c.User_ID, NOT EXISTS (SELECT 1 FROM TblUserRaiten e "
                                "WHERE e.URaiten_User = c.User_ID AND e.URaiten_UriageFirst < "
                                "?) FROM "
                                "TblUriage u INDEXED BY TblUriage_Date JOIN TblUser c ON "
                                "c.User_TenpoCD = u.Uriage_TenpoCD AND c.User_ID = u.Uriage_User "
                                "WHERE ") +
                     QLatin1String(kSettledInRange) + QStringLiteral(" AND c.User_Tantou = ?"),
                 p);
        while (c.next()) {
            ++parts[i].visits;
            if (c.integer(1) == 0) continue;
            const QVariant id = c.value(0);
            parts[i].fresh.insert(QString::number(id.typeId()) + QLatin1Char(':') + id.toString());
        }
    });
    StaffVisits out;
    QSet<QString> fresh;
    for (const Part& part : parts) {
        out.visits += part.visits;
        fresh.unite(part.fresh);
    }
    out.newCustomers = fresh.size();
    return out;
}

ChartModel staffChartModel(const StaffFigures& f, const QString& staffName) {
    ChartModel m;
    m.title = QStringLiteral("担当者別売上分析表");
    m.subtitle = staffName;
    m.categories = {QStringLiteral("分類１"), QStringLiteral("分類２"), QStringLiteral("合計")};
    m.series = {QStringLiteral("売上合計"), QStringLiteral("値引"), QStringLiteral("差引合計")};
    const qint64 rows[3][3] = {{f.g.uriage, f.g.nebiki, f.g.net()},
                               {f.s.uriage, f.s.nebiki, f.s.net()},
                               {f.g.uriage + f.s.uriage, f.g.nebiki + f.s.nebiki, f.net()}};
    m.values.resize(3);
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < 3; ++c) m.values[s] << double(rows[c][s]) / 1000.0;
    return m;
}
