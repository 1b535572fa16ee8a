/*
 * Builds three rows of label buttons on a screen and turns the chosen ones into a StaffOptions.
 * The constructor creates the captions and boxes row by row from kGroups, and a click moves the
 * chosen mark within its own row if canChoose allows it. The buttons themselves hold the choice,
 * and options() reads it back from them when asked.
 */
#include "reports/analysis/staffoptiongroups.h"

#include "common/screenhelpers.h"
#include "common/widgets.h"

namespace {
struct Group {
    const char* title;
    const char* name;  // caption labels nameDsp_k over companions name_k
    QStringList entries;
};
// options() goes by position here: row 0 gives byMenuStaff, row 1 is cast to Designation, row 2
// gives shareOfAll. Reordering rows or entries changes what a choice means.
const Group kGroups[] = {
    {"集計", "lblTanKbn", {QStringLiteral("主担当"), QStringLiteral("ﾒﾆｭｰ担当")}},
    {"指名",
     "lblSimeiKbn",
     {QStringLiteral("すべて"), QStringLiteral("指名のみ"), QStringLiteral("フリーのみ")}},
    {"比率", "lblRituKbn", {QStringLiteral("指名条件で計算"), QStringLiteral("総合計で計算")}},
};
}  // namespace

StaffOptionGroups::StaffOptionGroups(QWidget* screen, const Layout& a,
                                     std::function<bool()> canChoose) {
    for (int r = 0; r < 3; ++r) {
        const Group& o = kGroups[r];
        const int y = a.at.y() + r * a.rowPitch;
        m_widgets << placeLabel(screen, QLatin1String(o.name) + QStringLiteral("T"),
                                QRect(a.at.x(), y, a.captionWidth - 4, a.boxHeight),
                                Qt::AlignCenter, QString::fromUtf8(o.title));
        QVector<LabelButton*> entries;
        for (int k = 0; k < o.entries.size(); ++k) {
            auto* b = new LabelButton(screen, controlName(QLatin1String(o.name) + "Dsp", k),
                                      controlName(QLatin1String(o.name), k), o.entries[k]);
            place(b, a.at.x() + a.captionWidth + k * (a.boxWidth[r] + a.boxGap), y, a.boxWidth[r],
                  a.boxHeight);
            b->setChosen(k == 0);
            entries << b;
            m_widgets << b << b->companion();
        }
        // Connected after the whole row exists, since each lambda keeps its own copy of entries;
        // one taken in the loop above would miss the later boxes.
        for (int k = 0; k < entries.size(); ++k)
            QObject::connect(entries[k], &LabelButton::clicked, screen, [entries, k, canChoose] {
                if (!canChoose()) return;
                for (int n = 0; n < entries.size(); ++n) entries[n]->setChosen(n == k);
            });
        m_groups << entries;
    }
}

StaffOptions StaffOptionGroups::options() const {
    // The first chosen entry decides; none chosen reads as the last.
    const auto chosen = [this](int r) {
        for (int k = 0; k < m_groups[r].size(); ++k)
            if (m_groups[r][k]->isChosen()) return k;
        return int(m_groups[r].size()) - 1;
    };
    return {.byMenuStaff = chosen(0) != 0,
            .designation = Designation(chosen(1)),
            .shareOfAll = chosen(2) != 0};
}
