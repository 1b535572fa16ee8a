// Every screen the program opens, as it first shows in the program's font: no two
// visible controls side by side overlap unless the screen lays them so on purpose,
// no caption breaks inside a word and no label's text is cut by its box or its frame.
// Run again on the desktops of main() below (LUMISALO_LAYOUT_DESK): there every screen
// with its frame stands inside the work area, and every control inside its screen.
#include "app/desktopfit.h"
#include "app/frmMain.h"
#include "app/screens.h"
#include "common/frmCalendar.h"
#include "common/frmFolderSelect.h"
#include "common/frmPrintDlg.h"
#include "common/frmScanSelect.h"
#include "common/frmSplash.h"
#include "common/frmYearMonth.h"
#include "common/photoview.h"
#include "mail/frmDMMenu_Sub.h"
#include "mail/frmRenmeiMsg.h"
#include "pickers/frmMasterSelect.h"
#include "pickers/frmMenuTantou.h"
#include "pickers/frmNameSelect_Sub.h"
#include "pickers/frmTantouSelect.h"
#include "reception/frmKaruteSentaku.h"
#include "reception/frmPicKakudai.h"
#include "reports/analysis/frmChart.h"
#include "search/frmSurchJyoukenGet.h"
#include "search/frmSurchJyoukenSet.h"
#include "search/savedsearches.h"
#include "common/basTidewell.h"
#include "common/services.h"
#include "common/globals.h"
#include "data/connection.h"
#include "common/messages.h"
#include "common/placement.h"
#include "common/screenfit.h"
#include "common/screenhelpers.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "support/enlargedphoto.h"
#include "support/testsupport.h"
// For the figures' check.
#include "mail/dmprint.h"
#include "platform/printing.h"
#include "reports/analysis/reportbench.h"
#include "reports/analysis/reportscreen.h"
#include "reports/analysis/stafffixture.h"
#include "reports/ledger/nippouprint.h"
#include "support/printrecord.h"
// For the names of the shop's lists.
#include "customers/frmSyoukai.h"
#include "customers/frmUser.h"
#include "mail/frmFamilySelect.h"
#include "reception/frmUketuke.h"
#include "support/builders.h"
// For the names on the reports.
#include "common/cp932.h"
#include "reports/ledger/saleslistfixture.h"

#include <QListWidget>
#include <QAbstractScrollArea>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTextDocument>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {

// Overlaps the screens lay out on purpose. Holds: the first lies behind or over
// the second and takes it in whole (a band, a cover, a click area, a companion);
// Meets: neighbours that share an edge of 15 twips, as their sizes and pitches say.
enum class Kind { Holds, Meets };
struct Allowed {
    const char* screen;
    const char* first;
    const char* second;
    Kind kind;
    const char* reason;
};
const Allowed kAllowed[] = {
    {"*", "lbl*Back_*", "*", Kind::Holds, "a row's or a cell's background lies behind it"},
    {"*", "lbl*Click_*", "*", Kind::Holds, "a transparent click area lies over the cells it opens"},
    {"*", "lbl*Kubomi_*", "*", Kind::Holds, "a box or caption stands on its sunken companion"},
    {"*", "lbl*Color_*", "*", Kind::Holds, "a coloured box lies behind its value"},
    {"*", "lbl*Bak*", "*", Kind::Holds, "a choice's frame lies behind its caption"},
    {"frmUketuke", "Label*", "*", Kind::Holds, "each board row lies on its own band"},
    {"frmUketuke", "lblGyou_*", "*", Kind::Holds,
     "the row highlight lies in front of the band, behind the cells"},
    {"frmUketuke", "LineGyou_*", "*", Kind::Meets,
     "the line on top of a row lies on its upper edge"},
    {"frmSyoukai", "lblBar_*", "*", Kind::Holds, "the pale stripes lie behind the rows"},
    {"frmSyoukai", "lblSelect_*", "*", Kind::Holds, "a row's click area lies over its cells"},
    {"frmMain", "Shape1", "Line*", Kind::Holds, "the menu's frame holds its rules"},
    {"frmFree", "Shape*", "*", Kind::Holds, "each list's frame holds its header, rows and bar"},
    {"frmKarute", "lblInfo", "*", Kind::Holds, "the information box holds its captions and fields"},
    {"frmKarute", "lblPictureTitle", "lblPictureNo", Kind::Holds,
     "the photo number stands at the right end of the photo caption"},
    {"frmKarute", "lbl*Title", "*", Kind::Meets,
     "the caption bars (2640 + 375 twips) reach 15 twips into the boxes at 3000"},
    {"frmRezi", "Command*", "lbl*_0", Kind::Holds, "the header buttons lie over header labels"},
    {"frmNameSelect*", "cmd*", "cmd*", Kind::Meets,
     "pad keys 735 × 495 twips stand 720 × 480 apart"},
    {"frmNameSelect*", "lblName_*", "lblName_*", Kind::Meets,
     "cells 495 twips high stand 480 apart"},
    {"frmNameSelect*", "lblTel_*", "lblTel_*", Kind::Meets, "cells 495 twips high stand 480 apart"},
    {"frmNameSelect*", "lblKakushi", "*", Kind::Holds,
     "the white cover hides the cells while nothing is found"},
    {"frmReziPrintCfg", "lbl*", "lbl*", Kind::Meets, "choices 1755 twips wide stand 1740 apart"},
    {"frm*Calendar", "MonthView1", "cmd*", Kind::Holds, "the month keys sit over the month title"},
    {"frmResult*", "lbl*Call", "*", Kind::Holds,
     "the cyan band lies behind the row of the range or the staff it lights"},
    {"frmCalendar", "lblKakushi", "*", Kind::Holds,
     "the blank cover hides the direction and inclusion choices"},
    {"frmResult4", "txtKakushi", "*", Kind::Holds, "the blank cover hides the totals"},
    {"frmDMMenu", "cmd*", "cmd*", Kind::Meets, "buttons 3135 × 855 twips stand 3120 × 840 apart"},
    {"frmDMMenu", "Command*", "*", Kind::Meets, "buttons 3135 × 855 twips stand 3120 × 840 apart"},
    {"frmFamilySelect", "cmd*", "cmd*", Kind::Meets,
     "pad keys 735 × 495 twips stand 720 × 480 apart"},
    {"frmFamilySelect", "lblSelect_*", "lblName_*", Kind::Holds,
     "a row's click target lies over its name"},
    {"frmFamilySelect", "lblKakushi", "*", Kind::Holds,
     "the white cover hides the list while no group is found"},
    {"frm*Nippou*", "lblYearCall", "*", Kind::Holds,
     "the band behind the dates shows while they may be chosen"},
    {"frm*Nippou*", "lbl*_[135]", "lbl*_[246]", Kind::Meets,
     "the two options of a pair reach 15 twips into each other (1155 wide at 1140, 1575 at "
     "1560, 915 at 900)"},
    {"frm*Nippou*", "lblKeyF*", "lblKeyF*", Kind::Meets, "keys 1095 twips wide stand 1080 apart"},
    {"frm*Nippou*", "cmdF*", "cmdF*", Kind::Meets, "keys 1095 twips wide stand 1080 apart"},
    {"frmResult1", "LineDai_*", "lblDai_*", Kind::Meets,
     "the separator lies on the top edge of its middle-class cell"},
};

bool matches(const char* pattern, const QString& s) {
    return QRegularExpression(
               QRegularExpression::wildcardToRegularExpression(QString::fromUtf8(pattern)))
        .match(s)
        .hasMatch();
}

bool allowedAs(const Allowed& al, const QString& screen, QWidget* a, const QString& an, QWidget* b,
               const QString& bn) {
    if (!matches(al.screen, screen) || !matches(al.first, an) || !matches(al.second, bn))
        return false;
    const QRect shared = a->geometry() & b->geometry();
    if (al.kind == Kind::Holds) return a->geometry().contains(b->geometry());
    return shared.width() <= 1 || shared.height() <= 1;
}

bool allowed(const QString& screen, QWidget* a, const QString& an, QWidget* b, const QString& bn) {
    for (const Allowed& al : kAllowed)
        if (allowedAs(al, screen, a, an, b, bn) || allowedAs(al, screen, b, bn, a, an)) return true;
    return false;
}

QString describe(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    return QString::fromLatin1(w->metaObject()->className()) +
           (text.isEmpty() ? QString() : QStringLiteral("「%1」").arg(text));
}

// A box that takes a number: right-aligned as figures stand, or followed by its unit.
bool takesANumber(const QLineEdit* box) {
    if (box->alignment() & Qt::AlignRight) return true;
    static const QStringList units = {"％", "%",  "人", "日", "回",   "円", "歳", "才", "点",
                                      "件", "個", "枚", "mm", "ヶ月", "年", "月", "分"};
    const QRect g = box->geometry();
    for (const QLabel* l : box->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect c = l->geometry();
        if (c.left() > g.right() && c.left() - g.right() <= 12 && c.top() < g.bottom() &&
            c.bottom() > g.top() && units.contains(l->text().trimmed()))
            return true;
    }
    return false;
}

// Number boxes the input method composes in: its first Enter only commits, and its
// full-width digits come in. A box that stands aside asks for hidden text, which both
// fcitx5 and ibus honour.
QStringList numberBoxesUnderTheInputMethod(QWidget* screen) {
    QStringList out;
    for (const QLineEdit* box : screen->findChildren<QLineEdit*>())
        if (!box->isReadOnly() && takesANumber(box) &&
            box->testAttribute(Qt::WA_InputMethodEnabled) &&
            !(box->inputMethodHints() & Qt::ImhHiddenText))
            out << screen->objectName() + QStringLiteral(": ") + describe(box);
    return out;
}

// Qt's own composite widgets lay out their insides themselves.
bool ownInsides(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w);
}

QStringList overlaps(QWidget* screen) {
    QStringList out;
    QList<QWidget*> parents{screen};
    parents << screen->findChildren<QWidget*>();
    for (QWidget* parent : parents) {
        if (parent != screen && (!parent->isVisibleTo(screen) || ownInsides(parent))) continue;
        QList<QWidget*> kids;
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // A rule is drawn across the cells it parts.
            if (w && !w->isWindow() && w->isVisibleTo(screen) && !w->geometry().isEmpty() &&
                !isRule(w))
                kids << w;
        }
        for (int i = 0; i < kids.size(); ++i)
            for (int j = i + 1; j < kids.size(); ++j) {
                QWidget* a = kids[i];
                QWidget* b = kids[j];
                if (!a->geometry().intersects(b->geometry())) continue;
                // A label button's caption stands on its own companion.
                auto* la = qobject_cast<LabelButton*>(a);
                auto* lb = qobject_cast<LabelButton*>(b);
                if ((la && la->companion() == b) || (lb && lb->companion() == a)) continue;
                const QString an = describe(a), bn = describe(b);
                if (allowed(screen->objectName(), a, an, b, bn)) continue;
                out << QStringLiteral("%1: %2 %3 × %4 %5")
                           .arg(screen->objectName(), an)
                           .arg(QStringLiteral("(%1,%2 %3x%4)")
                                    .arg(a->x())
                                    .arg(a->y())
                                    .arg(a->width())
                                    .arg(a->height()))
                           .arg(bn)
                           .arg(QStringLiteral("(%1,%2 %3x%4)")
                                    .arg(b->x())
                                    .arg(b->y())
                                    .arg(b->width())
                                    .arg(b->height()));
            }
    }
    return out;
}

QStringList brokenCaptions(QWidget* screen) {
    QStringList out;
    auto check = [&](QWidget* w, const CaptionLayout& l, const QString& text) {
        if (!w->isVisibleTo(screen) || !l.brokenInWord) return;
        out << QStringLiteral("%1: %2 「%3」 → %4")
                   .arg(screen->objectName(), describe(w), text,
                        l.lines.join(QStringLiteral(" / ")));
    };
    for (auto* b : screen->findChildren<CaptionButton*>()) check(b, b->captionLayout(), b->text());
    for (auto* b : screen->findChildren<LabelButton*>()) check(b, b->captionLayout(), b->text());
    for (auto* l : screen->findChildren<CaptionLabel*>()) check(l, l->captionLayout(), l->text());
    return out;
}

// Plain labels and buttons show their captions on the lines written, whole. (A figure
// label fits its text by its glyphs, which cutLabels measures.)
QStringList cutCaptions(QWidget* screen) {
    QStringList out;
    for (auto* w : screen->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(screen) || qobject_cast<CaptionButton*>(w) ||
            qobject_cast<LabelButton*>(w) || qobject_cast<CaptionLabel*>(w))
            continue;
        QString text;
        int room = 0;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text())) continue;
            text = l->text();
            if (qobject_cast<FigureLabel*>(l) && !text.contains(QLatin1Char('\n'))) continue;
            room = l->contentsRect().width() - 2 * l->margin();
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            text = b->text();
            room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
        } else {
            continue;
        }
        const QFontMetrics fm(w->font());
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (fm.horizontalAdvance(line) > room)
                out << QStringLiteral("%1: %2 「%3」 %4 pixels in %5")
                           .arg(screen->objectName(), describe(w), line)
                           .arg(fm.horizontalAdvance(line))
                           .arg(room);
    }
    return out;
}

// The screen with the frame the window manager gives it: a window manager puts the
// frame's corner where the window is moved (the test's screens have none of their own).
QRect framed(const QWidget* screen) {
    return {screen->frameGeometry().topLeft(), screen->size().grownBy(windowFrame())};
}

QString rectText(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The screen and its frame inside the work area of the desktop it opened on.
QStringList outsideTheWorkArea(QWidget* screen) {
    const QRect area = screen->screen()->availableGeometry();
    if (area.contains(framed(screen))) return {};
    return {QStringLiteral("%1: %2 with its frame outside the work area %3")
                .arg(screen->objectName(), rectText(framed(screen)), rectText(area))};
}

// Whether w lies in a list that scrolls, or in a panel larger than its frame that is
// moved within it: what these hold beyond their view is scrolled into sight.
bool scrolledInto(const QWidget* w, const QWidget* screen) {
    for (const QWidget* p = w; p != screen; p = p->parentWidget()) {
        const QWidget* frame = p->parentWidget();
        if ((p != w && ownInsides(p)) || p->width() > frame->width() ||
            p->height() > frame->height())
            return true;
    }
    return false;
}

// Every shown control inside its screen, but for what is scrolled into sight.
QStringList controlsOutside(QWidget* screen) {
    QStringList out;
    for (auto* w : screen->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(screen) || w->size().isEmpty() ||
            scrolledInto(w, screen))
            continue;
        const QRect at(w->mapTo(screen, QPoint(0, 0)), w->size());
        if (!screen->rect().contains(at))
            out << QStringLiteral("%1: %2 %3 outside the screen %4")
                       .arg(screen->objectName(), describe(w), rectText(at),
                            rectText(screen->rect()));
    }
    return out;
}

// The menu, and the dialogs screens open themselves rather than by name.
const QHash<QString, std::function<Screen*()>> kDialogs = {
    {QStringLiteral("frmMain"), [] { return new frmMain; }},
    {QStringLiteral("frmCalendar"), [] { return new frmCalendar; }},
    {QStringLiteral("frmYearMonth"), [] { return new frmYearMonth; }},
    {QStringLiteral("frmPrintDlg"), [] { return new frmPrintDlg; }},
    {QStringLiteral("frmFolderSelect"), [] { return new frmFolderSelect; }},
    {QStringLiteral("frmScanSelect"),
     [] {
         return new frmScanSelect({{QStringLiteral("a"), QStringLiteral("スキャナ")}});
     }},
    {QStringLiteral("frmSplash"), [] { return new frmSplash; }},
    {QStringLiteral("frmTantouSelect"), [] { return new frmTantouSelect; }},
    {QStringLiteral("frmMenuTantou"), [] { return new frmMenuTantou; }},
    {QStringLiteral("frmMasterSelect"), [] { return new frmMasterSelect; }},
    {QStringLiteral("frmNameSelect_Sub"), [] { return new frmNameSelect_Sub; }},
    {QStringLiteral("frmKaruteSentaku"),
     [] {
         return new frmKaruteSentaku({true, true, true});
     }},
};

}  // namespace

// ---- The dialogs their callers make with new, filled as their callers fill them ----
namespace {

// The joint-print summary's counts: every element its own, one of four digits.
std::array<qint32, 15> summaryCounts() {
    std::array<qint32, 15> counts{};
    for (int e = 1; e <= 14; ++e) counts[e] = e;
    counts[7] = 1234;
    return counts;
}

Screen* filledSummary() {
    auto* s = new frmRenmeiMsg;
    s->setWindowTitle(QStringLiteral("連名タック印刷"));
    s->gfunSetData(summaryCounts());
    return s;
}

Screen* chartWithBars() {
    auto* s = new frmChart;
    s->setModel({.title = QStringLiteral("期間別売上"),
                 .subtitle = QStringLiteral("全体"),
                 .categories = {QStringLiteral("1月"), QStringLiteral("2月")},
                 .series = {QStringLiteral("技術"), QStringLiteral("商品")},
                 .values = {{120, 80}, {30, 45}}});
    return s;
}

Screen* enlargedPhoto() {
    QImage photo(120, 60, QImage::Format_RGB32);
    photo.fill(Qt::white);
    PhotoView display(nullptr, QStringLiteral("Ik5Disp1"), QSizeF(5000, 6000));
    display.showPhoto(photo, 1);
    return new frmPicKakudai(display);
}

// The two saved-search lists over one stored search, with the screen's search handed over.
Screen* savedSearches(bool store) {
    gaSavedPasses = {SavedPass{.settings = {}, .lines = {QStringLiteral("性別：女")}}};
    storeSavedSearch(*gcnDB, 3, QStringLiteral("夏のＤＭ　女性のお客様"), gaSavedPasses);
    if (store) return new frmSurchJyoukenSet;
    gaSavedPasses.clear();
    return new frmSurchJyoukenGet;
}

const QHash<QString, std::function<Screen*()>> kMadeByCallers = {
    {QStringLiteral("frmRenmeiMsg"), filledSummary},
    {QStringLiteral("frmChart"), chartWithBars},
    {QStringLiteral("frmMailer"), [] { return new frmMailer; }},
    {QStringLiteral("frmPicKakudai"), enlargedPhoto},
    {QStringLiteral("frmSurchJyoukenGet"), [] { return savedSearches(false); }},
    {QStringLiteral("frmSurchJyoukenSet"), [] { return savedSearches(true); }},
};

// The screen classes in the program's sources: every one is opened by the check.
QStringList screenClassesInSources() {
    const QRegularExpression decl(QStringLiteral(R"(^class (frm\w+)\s*(final\s*)?:\s*public )"),
                                  QRegularExpression::MultilineOption);
    QStringList out;
    QDirIterator it(QStringLiteral(LUMISALO_TESTS_DIR "/../src"), {QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        auto m = decl.globalMatch(QString::fromUtf8(f.readAll()));
        while (m.hasNext()) out << m.next().captured(1);
    }
    out.sort();
    out.removeDuplicates();
    return out;
}

const char* const kSummaryBlocks[] = {
    "連名印刷可能", "連名印刷不可", "連名印刷不可で個別印刷可能", "連名印刷不可で個別印刷不可",
    "個別印刷可能", "個別印刷不可"};
const char* const kSummaryHeads[] = {"人数", "グループ数", "印刷"};

bool isOneOf(const QString& text, const auto& list) {
    for (const char* c : list)
        if (text == QString::fromUtf8(c)) return true;
    return false;
}

// The unnamed caption labels beside w in its frame.
QList<QLabel*> captionsBeside(QWidget* w) {
    QList<QLabel*> out;
    for (auto* l : w->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->objectName().isEmpty() && l->isVisibleTo(w->window())) out << l;
    return out;
}

// Where a count or a toggle of the joint-print summary stands: the frame, the block
// caption nearest above it, the column head above it in that block, and the row
// caption on its line at its left ("" when none).
struct SummaryPlace {
    QString frame, block, head, row;
};

SummaryPlace placeOf(QWidget* w) {
    SummaryPlace p;
    p.frame = w->parentWidget()->objectName();
    const QRect g = w->geometry();
    QLabel* block = nullptr;
    for (QLabel* l : captionsBeside(w))
        if (isOneOf(l->text(), kSummaryBlocks) && l->y() <= g.y() &&
            (!block || l->y() > block->y()))
            block = l;
    if (!block) return p;
    p.block = block->text();
    QLabel* head = nullptr;
    for (QLabel* l : captionsBeside(w))
        if (isOneOf(l->text(), kSummaryHeads) && l->y() >= block->y() &&
            l->geometry().bottom() < g.top() && l->x() <= g.center().x() &&
            l->geometry().right() >= g.center().x() && (!head || l->y() > head->y()))
            head = l;
    if (head) p.head = head->text();
    QLabel* row = nullptr;
    for (QLabel* l : captionsBeside(w))
        if (l != block && l->geometry().right() < g.left() && l->y() <= g.center().y() &&
            l->geometry().bottom() >= g.center().y() && (!row || l->x() > row->x()))
            row = l;
    if (row) p.row = row->text();
    return p;
}

}  // namespace
// ---- end of the dialogs made by their callers ----

// ---- Figures whole: filled grids and printed pages ----
//
// The widest value each field can hold at a salon ten times the largest (amounts in the
// tens of millions of yen, counts of five digits), written as the field writes it, and
// each text measured in the type it is drawn in: its glyphs inside its box, on the
// screen, on the printed sheet and on the paper.
namespace figures {

const QString kAmount = QStringLiteral("-99,999,999");
const QString kYen = QStringLiteral("-99,999,999円");
const QString kCount = QStringLiteral("99,999");
const QString kPeople = QStringLiteral("99999人");
const QString kShare = QStringLiteral("100.0%");

QString where(const QWidget* w, const QWidget* screen) {
    return screen->objectName() + QStringLiteral(": ") + describe(w);
}

// The part of a rectangle of w (in w's coordinates) that w's frame leaves in sight: a
// label reaching past its frame is cut where the frame ends. (A panel that scrolls holds
// its rows out of sight on purpose.) A window is printed at its own size, however small the
// desktop draws it.
QRectF inSight(const QWidget* w, const QRectF& r, bool printed) {
    const QWidget* frame = w->isWindow() ? nullptr : w->parentWidget();
    if (!frame) return r;
    const QSize room = printed && frame->isWindow() ? placed(frame).size() : frame->size();
    return r & QRectF(QRect(w->mapFrom(frame, QPoint(0, 0)), room));
}

// Every shown label's text, in the type it is drawn in, inside the label and inside what
// its frames leave of it; on a printed screen inside the sheet too.
QStringList cutLabels(QWidget* screen, bool printed) {
    QStringList out;
    for (auto* l : screen->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(screen) || qobject_cast<CaptionLabel*>(l) ||
            qobject_cast<LabelButton*>(l) || l->textFormat() == Qt::RichText ||
            Qt::mightBeRichText(l->text()) || l->text().isEmpty() ||
            l->text().contains(QLatin1Char('\n')))
            continue;
        auto* figure = qobject_cast<FigureLabel*>(l);
        const QFont font = figure ? figure->shownFont() : l->font();
        const QFontMetricsF fm(font);
        const QRectF label(
            l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin()));
        // A label's indent keeps its text off the edge it is aligned to, inside the label.
        QRectF aligned = label;
        if (const int indent = l->indent(); indent > 0) {
            if (l->alignment() & Qt::AlignLeft) aligned.adjust(indent, 0, 0, 0);
            if (l->alignment() & Qt::AlignRight) aligned.adjust(0, 0, -indent, 0);
        }
        // A figure drawn smaller draws its own type through a scale.
        const QRectF ink = figure && drawScale() != 1.0
                               ? shownInk(figure)
                               : textInk(fm, aligned, l->alignment(), l->text());
        const QRectF room = inSight(l, label, printed);
        const auto box = [](const QRectF& r) {
            return QStringLiteral("(%1,%2 %3x%4)")
                .arg(r.x(), 0, 'f', 1)
                .arg(r.y(), 0, 'f', 1)
                .arg(r.width(), 0, 'f', 1)
                .arg(r.height(), 0, 'f', 1);
        };
        if (!inkInside(ink, room))
            out << QStringLiteral("%1 「%2」 %3 pt: glyphs %4 outside %5")
                       .arg(where(l, screen), l->text())
                       .arg(font.pointSizeF())
                       .arg(box(ink), box(room));
        const QRectF onSheet = ink.translated(l->mapTo(screen, QPoint(0, 0)));
        if (printed && !inkInside(onSheet, QRectF(QRect(QPoint(), placed(screen).size()))))
            out << QStringLiteral("%1 「%2」 glyphs %3 off the sheet")
                       .arg(where(l, screen), l->text(), box(onSheet));
    }
    return out;
}

// Every text of every page inside its box (when it has one), on the paper, and clear of
// the others.
QStringList cutPrintedTexts(const QString& what, const PrintDocument& doc) {
    QStringList out;
    const QRectF paper(QPointF(0, 0), doc.pageSize);
    const auto mm = [](const QRectF& r) {
        return QStringLiteral("(%1,%2 %3x%4 mm)")
            .arg(r.x(), 0, 'f', 2)
            .arg(r.y(), 0, 'f', 2)
            .arg(r.width(), 0, 'f', 2)
            .arg(r.height(), 0, 'f', 2);
    };
    constexpr double kEdge = 0.01;  // a hundredth of a millimetre for the arithmetic
    for (qsizetype p = 0; p < doc.pages.size(); ++p) {
        const QVector<PrintText> texts = itemsOf<PrintText>(doc.pages[p]);
        QVector<QRectF> inks;
        for (const PrintText& t : texts) inks << printInk(t);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const PrintText& t = texts[i];
            const QRectF& ink = inks[i];
            if (ink.isEmpty()) continue;
            const QString head = QStringLiteral("%1 page %2 「%3」 %4 pt")
                                     .arg(what)
                                     .arg(p + 1)
                                     .arg(t.text)
                                     .arg(t.points);
            const QRectF box = printBox(t);
            if (!box.isEmpty() && !box.adjusted(-kEdge, -kEdge, kEdge, kEdge).contains(ink))
                out << QStringLiteral("%1: glyphs %2 outside its box %3")
                           .arg(head, mm(ink), mm(box));
            if (!paper.contains(ink))
                out << QStringLiteral("%1: glyphs %2 off the paper").arg(head, mm(ink));
            for (qsizetype j = 0; j < i; ++j)
                if (!inks[j].isEmpty() &&
                    ink.adjusted(kEdge, kEdge, -kEdge, -kEdge).intersects(inks[j]))
                    out << QStringLiteral("%1: glyphs %2 over 「%3」 %4")
                               .arg(head, mm(ink), texts[j].text, mm(inks[j]));
        }
    }
    return out;
}

// Writes the widest text into every shown label whose name matches a pattern; answers
// the patterns that found no label.
struct Widest {
    QString names;  // a wildcard over the label's name
    QString text;
};
QStringList fill(QWidget* screen, const QVector<Widest>& widest) {
    QSet<QString> unused;
    // Each pattern made once: the daily report has a thousand labels to try.
    QList<QRegularExpression> patterns;
    for (const Widest& w : widest) {
        unused << w.names;
        patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(w.names));
    }
    for (auto* l : screen->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(screen) || l->objectName().isEmpty()) continue;
        for (qsizetype k = 0; k < widest.size(); ++k)
            if (patterns[k].match(l->objectName()).hasMatch()) {
                l->setText(widest[k].text);
                unused.remove(widest[k].names);
                break;
            }
    }
    return QStringList(unused.begin(), unused.end());
}

// The types a screen's figures are drawn in, by column (a column: the figures of one
// panel at one left edge and width, in the screen's own pixels).
QHash<QString, QSet<QString>> typesByColumn(QWidget* screen) {
    QHash<QString, QSet<QString>> out;
    for (auto* l : screen->findChildren<FigureLabel*>()) {
        if (!l->isVisibleTo(screen) || l->text().isEmpty()) continue;
        const QRect at = placed(l);
        const QFont f = l->shownFont();
        out[QStringLiteral("%1 x %2 w %3")
                .arg(l->parentWidget()->objectName())
                .arg(at.x())
                .arg(at.width())]
            << QStringLiteral("%1 pt %2 %%").arg(f.pointSizeF()).arg(f.stretch());
    }
    return out;
}

// Keeps the height in screen pixels of each type a paint draws text in: the type's pixels
// through the painter's scale, as a figure drawn through its type's scale has it.
class TypeRecorder : public QPaintEngine {
public:
    TypeRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QSet<QString> heights;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform) m_transform = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override {
        const double pixels = QFontInfo(item.font()).pixelSize() * m_transform.m22();
        heights << QStringLiteral("%1 px").arg(pixels, 0, 'f', 1);
    }

private:
    QTransform m_transform;
};
class TypeDevice : public QPaintDevice {
public:
    explicit TypeDevice(int dpi) : m_dpi(dpi) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable TypeRecorder engine;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 4000;
        case PdmWidthMM:
        case PdmHeightMM: return 4000 * 254 / (10 * m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return m_dpi;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int m_dpi;
};

// The types a screen's texts are drawn in, as high as their glyphs come out on the screen,
// by row and by column (the labels of one panel at one top and height, or at one left
// edge and width, in the screen's own pixels): what the eye compares along a report's row
// and down its column, whatever type each label was given or fitted.
QHash<QString, QSet<QString>> drawnTypesByRowAndColumn(QWidget* screen) {
    QHash<QString, QSet<QString>> out;
    for (auto* l : screen->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(screen) || l->text().isEmpty()) continue;
        TypeDevice device(l->logicalDpiY());
        {
            QPainter painter(&device);
            l->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
        }
        const QRect at = placed(l);
        const QString panel = l->parentWidget()->objectName();
        out[QStringLiteral("%1 row y %2 h %3").arg(panel).arg(at.y()).arg(at.height())] +=
            device.engine.heights;
        out[QStringLiteral("%1 column x %2 w %3").arg(panel).arg(at.x()).arg(at.width())] +=
            device.engine.heights;
    }
    return out;
}

// The daily report with the figures of an ordinary month: amounts, counts and shares, the
// totals' 100.0%, bracketed on the bracketed rows.
QVector<Widest> nippouOrdinary() {
    QVector<Widest> out;
    for (int r : {5, 13, 15, 17, 20})
        for (const char* name : {"lblKin1_%1", "lblKin2_%1", "lblNin1_%1", "lblNin2_%1"}) {
            const QString n = QString::fromLatin1(name).arg(r);
            const char* text = !n.startsWith(QLatin1String("lblKin")) ? "(1618人)"
                               : r == 20                              ? "(18,616,741円)"
                                                                      : "(426,690円)";
            out << Widest{n, QString::fromUtf8(text)};
        }
    out << Widest{"lblKin*", QStringLiteral("426,690円")}
        << Widest{"lblNin*", QStringLiteral("161人")} << Widest{"lbl*Ritu*_1?", kShare}
        << Widest{"lbl*Ritu*", QStringLiteral("32.4%")}
        << Widest{"lblNuki*", QStringLiteral("426,690円")}
        << Widest{"lblTax*", QStringLiteral("42,669円")}
        << Widest{"lblKomi*", QStringLiteral("469,359円")};
    return out;
}

// The daily report's panel: amounts, counts and shares, bracketed on the bracketed rows.
QVector<Widest> nippouWidest() {
    QVector<Widest> out;
    const QString bracket = QStringLiteral("(%1)");
    for (int r : {5, 13, 15, 17, 20})
        for (const char* name :
             {"lblKin1_%1", "lblKin2_%1", "lblNin1_%1", "lblNin2_%1", "lblKRitu1_%1",
              "lblKMRitu_%1", "lblNRitu1_%1", "lblNMRitu_%1", "lblKRitu2_%1", "lblNRitu2_%1"}) {
            const QString n = QString::fromLatin1(name).arg(r);
            const QString text = n.startsWith(QLatin1String("lblKin"))   ? kYen
                                 : n.startsWith(QLatin1String("lblNin")) ? kPeople
                                                                         : kShare;
            out << Widest{n, bracket.arg(text)};
        }
    out << Widest{"lblKin*", kYen} << Widest{"lblNin*", kPeople} << Widest{"lbl*Ritu*", kShare}
        << Widest{"lblNuki*", kYen} << Widest{"lblTax*", kYen} << Widest{"lblKomi*", kYen};
    return out;
}

// The daily report with every figure at its widest, the new-return class and the item
// analysis included.
PrintDocument widestNippou() {
    static typNippou day;
    day.Hiduke = QDate(2026, 12, 31);
    for (int r = 1; r <= 20; ++r) {
        day.Kingaku[r] = -99999999;
        day.Ninzuu[r] = 99999;
    }
    for (int k = 1; k <= 14; ++k) {
        day.Nuki[k] = day.Komi[k] = -99999999;
        day.Tax[k] = -9999999;
    }
    day.Bunrui = {typNippouBunrui{}};
    const struct {
        int did, syubetu;
        const char* name;
    } rows[] = {{1, 0, "カット"}, {4, 0, "値引"},       {0, 2, ""},     {1, 1, "小計"},
                {0, 5, ""},       {2, 0, "シャンプー"}, {5, 0, "値引"}, {0, 3, ""},
                {2, 1, "小計"},   {0, 5, ""},           {9, 1, "合計"}, {0, 5, ""},
                {0, 5, ""},       {3, 0, "会員割引"},   {0, 4, ""},     {0, 1, "合計"}};
    for (const auto& r : rows)
        day.Bunrui << typNippouBunrui{.DID = r.did,
                                      .Name = QString::fromUtf8(r.name),
                                      .Kingaku = -99999999,
                                      .Ninzuu = 99999,
                                      .Syubetu = r.syubetu};
    const QString family = nippouFamily();
    return nippouDocument({.day = &day,
                           .month = &day,
                           .date = day.Hiduke,
                           .sairai = 1,
                           .byLines = true,
                           .analysis = true},
                          family, nippouMeasure(family));
}

PrintDocument postcard(bool joint) {
    PostcardFace face =
        singleFace(QStringLiteral("〒 530-0001"), QStringLiteral("大阪府大阪市北区梅田１丁目"),
                   QStringLiteral("大阪駅前第３ビル１２３４号室"), QStringLiteral("長谷川 美奈子"));
    if (joint) {
        face.joint = true;
        face.surnames = {QStringLiteral("長谷川"), QStringLiteral("長谷川")};
        face.givenNames = {QStringLiteral("美奈子"), QStringLiteral("健太郎")};
        face.honorifics = {QStringLiteral("様"), QStringLiteral("様")};
    }
    PrintDocument doc;
    doc.pageSize = kPostcardMm;
    doc.pages << postcardPage(face, QPointF(0, 0));
    return doc;
}

PrintDocument customerList() {
    const ListRow row = {QStringLiteral("99999999"),
                         QStringLiteral("長谷川 美奈子"),
                         QStringLiteral("佐藤"),
                         QStringLiteral("99"),
                         QStringLiteral("090-9999-9999"),
                         QStringLiteral("2026/12/31"),
                         QStringLiteral("2026/12/31"),
                         kAmount,
                         kCount,
                         kCount};
    QStringList conditions;
    for (int k = 0; k < 6; ++k) conditions << QStringLiteral("○最終来店日が2026/1/1～2026/12/31");
    return customerListDocument(QList<ListRow>(38, row), conditions, QDate(2026, 12, 31),
                                QPointF(0, 0));
}

// A screen shown with its fixture, its result asked for and printed: each printed sheet
// looked at as it is taken.
struct ScreenPrint {
    const char* screen;
    int mode;
    std::function<void()> fixture;
    std::function<void(ReportBench&, Screen*)> show;
    QVector<Widest> totals;  // the figures outside the grid, which the print keeps
};

QStringList printedScreen(const ScreenPrint& sp) {
    ReportBench bench(kWeek.from);
    giPrintTaxK = 1;
    sp.fixture();
    giResultMode = quint8(sp.mode);
    Screen* s = createScreen(QLatin1String(sp.screen));
    if (!s) return {QStringLiteral("%1: not made").arg(QLatin1String(sp.screen))};
    s->showModeless();
    sp.show(bench, s);
    const QStringList unmatched = fill(s, sp.totals);
    QStringList out;
    int sheets = 0;
    const ScreenShotWatcher before = setScreenShotWatcher([&](QWidget* screen) {
        ++sheets;
        // A row's band lies behind its cells while the row is lit.
        static const QRegularExpression band(QStringLiteral("lblGyou\\d*(_\\d+)? \\("));
        for (const QString& o : overlaps(screen))
            if (!o.contains(band)) out << o;
        out << cutLabels(screen, true);
    });
    QTest::keyClick(s, Qt::Key_F4);
    setScreenShotWatcher(before);
    if (sheets == 0) out << QStringLiteral("%1: nothing printed").arg(s->objectName());
    for (const QString& u : unmatched)
        out << QStringLiteral("%1: no label %2 to fill").arg(s->objectName(), u);
    s->leave();
    delete s;
    return out;
}

}  // namespace figures

// ---- Names whole: the longest each of the shop's lists takes ----
namespace names {

// Ten letters of a lookup list (20 half-width units), a staff member's family name of
// three letters (6 units) and given name of five (10 units), as the masters take them.
const QString kListName = QStringLiteral("用賀・二子玉川三丁目");
const QString kSei = QStringLiteral("勅使河");
const QString kMei = QStringLiteral("美奈子麗華");
const QString kStaff = kSei + QLatin1Char(' ') + kMei;  // as the reports write a name

// Every list full of its longest names, and a customer who has the first of each.
void fillLists() {
    for (const char* table : {"TblArea", "TblJob", "TblKikkake"})
        for (int i = 1; i <= 14; ++i)
            gcnDB->exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(QLatin1String(table)),
                        {i, kListName, i});
    for (int i = 1; i <= 14; ++i) addStaff({.id = i, .sei = kSei, .mei = kMei, .sort = i});
    addCustomer({.id = 1, .area = 1, .job = 1, .kikkake = 1, .tantou = 1});
}

Screen* customerScreen() {
    static std::unique_ptr<Screen> opener;
    opener = makeStandIn(QStringLiteral("frmKokyakuSurch"), {});
    gfrmUserCaller = opener.get();
    glID = 1;
    return frmUser::open();
}

// ---- The front desk's names at their longest ----
// A middle class of 15 units, an item of 50 and a customer's name of 40, as the masters
// and the customer screen take them.
const QString kTyuName = QStringLiteral("縮毛矯正・髪質W");
const QString kItemName = QStringLiteral("縮毛矯正ストレート＋カット＋トリートメント＋スパＡ");
const QString kUserName = QStringLiteral("長谷川　美奈子麗華沙織里佳子恵美香奈子代");
const QDate kDeskDay(2026, 12, 15);

// The catalogue full of its longest names, and customer 1 of the longest name with a
// visit of the day settled with six lines (a continuation row on the board) and one a
// month before.
void fillDesk() {
    fillLists();
    gcnDB->exec(QStringLiteral("UPDATE TblUser SET User_Name = ?"), {kUserName});
    gcnDB->exec(QStringLiteral("DELETE FROM TblTyuBunrui"));
    gcnDB->exec(QStringLiteral("DELETE FROM TblSyoBunrui"));
    for (int did = 1; did <= 3; ++did) {
        for (int tid = 1; tid <= 20; ++tid)
            gcnDB->exec(QStringLiteral("INSERT INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, "
                                       "TBunrui_Name, TBunrui_Sort) VALUES (?, ?, ?, ?)"),
                        {did, tid, kTyuName, tid});
        for (int sid = 1; sid <= 10; ++sid)
            addItem({.did = did,
                     .tid = 1,
                     .sid = sid,
                     .name = kItemName,
                     .price = did == 3 ? -99999 : 99999,
                     .tax = did == 3 ? -9999 : 9999,
                     .sort = sid});
    }
    const struct {
        int id;
        QDate day;
    } visits[] = {{1, kDeskDay}, {2, kDeskDay.addMonths(-1)}};
    for (const auto& v : visits) {
        addSale({.id = v.id,
                 .date = QDateTime(v.day, QTime(10, 0)),
                 .user = 1,
                 .rezi = 1,
                 .goukei1 = 999999,
                 .goukei2 = 999999,
                 .goukei3 = 0,
                 .tax1 = 99999,
                 .tax2 = 99999,
                 .tax3 = 0});
        const int dids[] = {1, 1, 1, 3, 2, 2};
        for (int r = 1; r <= 6; ++r)
            addSaleLine({.id = v.id,
                         .renban = r,
                         .did = dids[r - 1],
                         .tid = 1,
                         .sid = 1,
                         .price = dids[r - 1] == 3 ? -99999 : 99999,
                         .tax = dids[r - 1] == 3 ? -9999 : 9999,
                         .staff = 1});
    }
    gcnDB->exec(
        QStringLiteral("INSERT INTO TblKarute (Karute_UriageID, Karute_User) VALUES (1, 1)"));
}

// An address line of 50 units and a joint-name group's name of 40.
const QString kAddress = QStringLiteral("東京都世田谷区玉川三丁目二十七番地二子玉川ライズタ");
const QString kGroupName = QStringLiteral("長谷川・佐々木・勅使河原・小笠原家のみな");

// Customers 2 and 3 of the longest name and address, referred by customer 1, each in a
// joint-name group of the longest name read ﾊ.
void fillReferrals() {
    for (int id = 2; id <= 3; ++id) {
        addCustomer({.id = id, .name = kUserName});
        gcnDB->exec(QStringLiteral("UPDATE TblUser SET User_SyoukaiTenpo = 1, User_Syoukai = 1, "
                                   "User_Address1 = ?, User_Address2 = ?, User_Tel = "
                                   "'0123-456-7890' WHERE User_ID = ?"),
                    {kAddress, kAddress, id});
        gcnDB->exec(QStringLiteral("INSERT INTO TblFamily (Family_ID, Family_Rank, Family_Name, "
                                   "Family_Kana, Family_Tenpo, Family_User) VALUES (?, 1, ?, "
                                   "'ﾊｾｶﾞﾜｹ', 1, ?)"),
                    {id, kGroupName, id});
    }
}

// Every text a person sees cut on a screen as it stands: labels by their glyphs, captions.
QStringList cutTexts(QWidget* s) {
    return figures::cutLabels(s, false) + brokenCaptions(s) + cutCaptions(s);
}

// A walk through the desk's screens on the desk's fixture, each screen looked at as it
// stands once painted.
struct DeskWalk {
    TestFolder folder;
    ScriptedMessages msgs;
    std::function<QDateTime()> clock;
    QStringList found, seen;
    DeskWalk() {
        giTenpoCD = 1;
        clock = setClock([] { return QDateTime(kDeskDay, QTime(11, 0)); });
        fillDesk();
    }
    ~DeskWalk() { setClock(clock); }
    void look(QWidget* s, const QString& when = {}) {
        QCoreApplication::processEvents();
        seen << s->objectName() + when;
        found << cutTexts(s);
    }
};

}  // namespace names

// ---- Names whole on the reports: the catalogue, the staff and the customers ----
//
// The report fixtures' sales with every name the reports read at the longest its master
// takes, each name its own (the last letter differs), and each report shown, its
// dialogs opened and its sheets printed: every name whole wherever it shows.
namespace reportnames {

// A middle class of seven letters and a half-width one (15 units), an item of 25 letters
// (50 units), a customer of 20 letters (40 units); the staff's as the lists' names block.
const QString kMiddle = QStringLiteral("デジタルパーマ");
const QString kItem = QStringLiteral("髪質改善ストレートトリートメント＆ヘッドスパ付き");
const QString kCustomer = QStringLiteral("小笠原アレクサンドラ・エリザベス美奈子");
const QString kLetters = QStringLiteral("ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰ");
const QString kStaffLetters = QStringLiteral("華香恵美子奈代世江絵理里佳菜乃");

// The rows of a table, each given its name at the longest: the stem and a letter of its own.
void lengthen(const QString& table, const QString& keys, const QString& set,
              const std::function<QVariantList(int)>& values) {
    const Recordset rs = gcnDB->query(QStringLiteral("SELECT %1 FROM %2").arg(keys, table));
    const QStringList key = keys.split(QLatin1Char(','));
    for (int i = 0; i < rs.recordCount(); ++i) {
        QStringList where;
        QVariantList params = values(i);
        for (int k = 0; k < key.size(); ++k) {
            where << key[k].trimmed() + QStringLiteral(" = ?");
            params << rs.value(i, k);
        }
        gcnDB->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                        .arg(table, set, where.join(QStringLiteral(" AND "))),
                    params);
    }
}

void longestNames() {
    lengthen("TblTyuBunrui", "TBunrui_DID, TBunrui_TID", "TBunrui_Name = ?",
             [](int i) { return QVariantList{kMiddle + QChar(u'A' + i % 26)}; });
    lengthen("TblSyoBunrui", "SBunrui_DID, SBunrui_TID, SBunrui_SID", "SBunrui_Name = ?",
             [](int i) { return QVariantList{kItem + kLetters[i % kLetters.size()]}; });
    lengthen("TblTantou", "Tantou_TenpoCD, Tantou_ID", "Tantou_Sei = ?, Tantou_Mei = ?", [](int i) {
        return QVariantList{names::kSei, names::kMei.chopped(1) + kStaffLetters[i % 15]};
    });
    // Every customer with an area, an occupation and a main staff member, whose names the
    // year-on-year's groups then show.
    lengthen("TblUser", "User_TenpoCD, User_ID",
             "User_Name = ?, User_Area = 1, User_Job = 1, "
             "User_Tantou = max(ifnull(User_Tantou, 0), 1)",
             [](int i) { return QVariantList{kCustomer + kLetters[i % kLetters.size()]}; });
    for (const char* table : {"TblArea", "TblJob"})
        gcnDB->exec(QStringLiteral("INSERT INTO %1 VALUES (1, ?, 1)").arg(QLatin1String(table)),
                    {names::kListName});
    // The daily report runs only with a closing day.
    gcnDB->exec("UPDATE TblSystem SET System_Simebi = 25");
}

// The week of the fixtures, from the first day (the clock's) to the seventh, shown.
void week(ReportBench& bench, Screen* s) {
    bench.daysOn = 6;
    click(s, "lblDayTo");
    QTest::keyClick(s, Qt::Key_F1);
}

// The stylist analysis of the first staff member over the week.
void firstStylist(ReportBench& bench, Screen* s) {
    bench.onDialog = [](Screen* picker) {
        QTest::mouseClick(ctl(picker, "lblTantou", 1), Qt::LeftButton);
        QTest::keyClick(picker, Qt::Key_F1);
    };
    click(s, "lblTantou");
    week(bench, s);
}

// The daily report of the clock's day.
void theDay(ReportBench&, Screen* s) { QTest::keyClick(s, Qt::Key_F1); }

// The year-on-year over the twelve months before the clock's, its keys chosen in the key
// chooser (the inner key first, then the outer ones), the first row picked for the chart.
std::function<void(ReportBench&, Screen*)> yearOnYear(const QStringList& keys) {
    return [keys](ReportBench& bench, Screen* s) {
        bench.onDialog = [keys](Screen* d) {
            auto* list = ctl<QListWidget>(d, "lstList");
            for (const QString& k : keys) {
                const auto found = list->findItems(k, Qt::MatchExactly);
                QVERIFY2(!found.isEmpty(), qPrintable(k));
                list->scrollToItem(found[0]);
                QCoreApplication::processEvents();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(found[0]).center());
                click(d, "cmdAdd");
            }
            QTest::keyClick(d, Qt::Key_F1);
        };
        QTest::keyClick(s, Qt::Key_F2);
        QTest::keyClick(s, Qt::Key_F1);
        click(s, "lblSelect", 1);
    };
}

// A report's run: its screen and mode, its sales, how its result is asked for (on the
// clock's day), the names that must show on it (their stems), and the keys then pressed
// on the result: the chart, the prints.
struct Run {
    const char* screen;
    int mode = 0;
    QStringList shown;
    std::function<void()> fixture = salesFixture;
    std::function<void(ReportBench&, Screen*)> show = week;
    QDate today = kWeek.from;
    QVector<int> keys = {Qt::Key_F4};
};

// The cuts that befall a name (the figures beside the names are the figures' block's).
QStringList ofNames(const QStringList& cuts) {
    QStringList out;
    for (const QString& cut : cuts)
        for (const QString& name : {kMiddle, kItem, kCustomer, names::kSei, names::kListName})
            if (cut.contains(name)) {
                out << cut;
                break;
            }
    return out;
}

// The names cut on the report as it shows its result, on each dialog it opens from there
// (the chart, the choice of groups, the print options: each answered as a person does),
// and on every sheet and page it prints.
QStringList cutNames(const Run& run) {
    ReportBench bench(run.today);
    run.fixture();
    longestNames();
    giResultMode = quint8(run.mode);
    std::unique_ptr<Screen> s(createScreen(QLatin1String(run.screen)));
    if (!s) return {QStringLiteral("%1: not made").arg(QLatin1String(run.screen))};
    s->showModeless();
    run.show(bench, s.get());
    QCoreApplication::processEvents();
    QStringList out = ofNames(names::cutTexts(s.get()));
    QStringList texts;
    for (auto* l : s->findChildren<QLabel*>())
        if (l->isVisibleTo(s.get())) texts << l->text();
    for (const QString& name : run.shown)
        if (texts.filter(name).isEmpty())
            out << QStringLiteral("%1: no 「%2」 shown").arg(s->objectName(), name);

    bench.onDialog = [&out](Screen* d) {
        QCoreApplication::processEvents();
        out << ofNames(figures::cutLabels(d, false));
        const QString name = d->objectName();
        if (name == QLatin1String("frmResult3Dlg")) QTest::keyClick(d, Qt::Key_F3);
        // Each prints: the chart, the groups chosen, the daily report.
        if (name == QLatin1String("frmChart") || name == QLatin1String("frmResult3Dlg") ||
            name == QLatin1String("frmNippouDlg"))
            QTest::keyClick(d, Qt::Key_F1);
        if (!d->isUnloaded()) QTest::keyClick(d, Qt::Key_Escape);
    };
    const ScreenShotWatcher before = setScreenShotWatcher(
        [&out](QWidget* sheet) { out << ofNames(figures::cutLabels(sheet, true)); });
    for (int key : run.keys) QTest::keyClick(s.get(), Qt::Key(key));
    setScreenShotWatcher(before);
    for (const RecordingPrinter::Job& job : bench.printer.jobs)
        out << ofNames(figures::cutPrintedTexts(s->objectName(), job.document));
    if (bench.printer.jobs.isEmpty()) out << s->objectName() + QStringLiteral(": nothing printed");
    s->leave();
    return out;
}

}  // namespace reportnames

Q_DECLARE_METATYPE(reportnames::Run)
// ---- end of the names whole on the reports ----

Q_DECLARE_METATYPE(QVector<figures::Widest>)
Q_DECLARE_METATYPE(std::function<PrintDocument()>)
Q_DECLARE_METATYPE(figures::ScreenPrint)
Q_DECLARE_METATYPE(std::function<Screen*()>)

class LayoutTest : public QObject {
    Q_OBJECT
    QStringList m_overlaps, m_broken, m_cut, m_cutLabels, m_outside, m_stray, m_composed;
    QSize m_largest;       // the widest and the tallest of the screens
    QStringList m_looked;  // the names opened, and the names the screens gave themselves

    // Opens each screen as the program does, with a fresh database, and looks at it.
    void look(const QString& name) {
        TestFolder folder;
        ScriptedMessages msgs;
        MissingControls missing;  // screens opened without their callers
        EndRecorder end;
        giTenpoCD = 1;
        Screen* s = kDialogs.contains(name)         ? kDialogs.value(name)()
                    : kMadeByCallers.contains(name) ? kMadeByCallers.value(name)()
                                                    : createScreen(name);
        QVERIFY2(s, qPrintable(name));
        m_looked << name << s->objectName();
        s->showModeless();
        QCoreApplication::processEvents();
        m_overlaps << overlaps(s);
        m_broken << brokenCaptions(s);
        m_cut << cutCaptions(s);
        m_cutLabels << figures::cutLabels(s, false);
        m_outside << outsideTheWorkArea(s);
        m_stray << controlsOutside(s);
        m_composed << numberBoxesUnderTheInputMethod(s);
        m_largest = m_largest.expandedTo(placed(s).size());
    }
    static bool report(const QStringList& found) {
        for (const QString& f : found) qInfo().noquote() << f;
        return found.isEmpty();
    }

    bool m_walked = false;
    // Every screen opened once, for the checks that read what was found in them.
    void walkEveryScreen() {
        if (std::exchange(m_walked, true)) return;
        // A dialog a screen opens while it loads closes again at once.
        const auto previous = setModalHandler([](Screen* s) { s->leave(); });
        QStringList names = registeredScreens();
        for (const QString& d : kDialogs.keys())
            if (!names.contains(d)) names << d;
        for (const QString& d : kMadeByCallers.keys())
            if (!names.contains(d)) names << d;
        QVERIFY(names.size() > 1);
        for (const QString& name : names) look(name);
        setModalHandler(previous);
    }

private slots:
    void initTestCase() {
        QApplication::setFont(programFont());
        registerAllScreens();
    }

    // The check runs in parts side by side (inThisTestPart).
    void init() {
        static const QHash<QString, QString> partOf = {
            {"noControlsOverlap", "screens"},
            {"noCaptionBreaksInsideAWord", "screens"},
            {"noCaptionIsCutOff", "screens"},
            {"noLabelIsCutOff", "screens"},
            {"everyControlIsInsideItsScreen", "screens"},
            {"theLargestScreenIsKnown", "screens"},
            {"everyScreenFitsTheWorkArea", "screens"},
            {"everyScreenOfTheProgramIsLookedAt", "screens"},
            {"numberBoxesStandAsideFromTheInputMethod", "screens"},
            {"namesOfTheListsShowWhole", "names"},
            {"theDesksNamesShowWhole", "names"},
            {"theSearchsNamesShowWhole", "names"},
            {"theCustomersListsShowWhole", "names"},
            {"reportNamesShowWhole", "names"},
        };
        if (!inThisTestPart(*this, partOf)) QSKIP("another part's");
    }

    void noControlsOverlap() {
        walkEveryScreen();
        QVERIFY2(report(m_overlaps), "controls overlap");
    }
    void noCaptionBreaksInsideAWord() {
        walkEveryScreen();
        QVERIFY2(report(m_broken), "captions break inside a word");
    }
    void noCaptionIsCutOff() {
        walkEveryScreen();
        QVERIFY2(report(m_cut), "captions are cut off");
    }
    void noLabelIsCutOff() {
        walkEveryScreen();
        QVERIFY2(report(m_cutLabels), "labels are cut off");
    }
    void everyControlIsInsideItsScreen() {
        walkEveryScreen();
        QVERIFY2(report(m_stray), "controls off a screen");
    }

    void numberBoxesStandAsideFromTheInputMethod() {
        walkEveryScreen();
        QVERIFY2(report(m_composed), "number boxes under the input method");
    }

    // What start-up fits to the desktop is the largest of the screens.
    void theLargestScreenIsKnown() {
        walkEveryScreen();
        QCOMPARE(m_largest, kLargestScreen);
    }
    void everyScreenFitsTheWorkArea() {
        if (qEnvironmentVariableIsEmpty("LUMISALO_LAYOUT_DESK"))
            QSKIP("the test's own screen is no desktop's");
        walkEveryScreen();
        QVERIFY2(report(m_outside), "screens stand outside the work area");
    }

    // The enlarged carte photo at three times the carte's zoom in its window on the desktop,
    // a camera's photo taken either way up: the window with its frame inside the work area,
    // and what the window cannot hold in reach of a scroll bar.
    void theEnlargedPhotoIsInReach_data() {
        QTest::addColumn<QSize>("photo");
        QTest::newRow("landscape") << QSize(640, 480);
        QTest::newRow("portrait") << QSize(480, 640);
    }
    void theEnlargedPhotoIsInReach() {
        QFETCH(QSize, photo);
        QImage image(photo, QImage::Format_RGB32);
        image.fill(Qt::white);
        PhotoView display(nullptr, QStringLiteral("Ik5Disp1"), QSizeF(5000, 6000));
        QVERIFY(display.showPhoto(image, 0));
        QString found;
        const auto modal = setModalHandler([&](Screen* view) {
            QCoreApplication::processEvents();
            if (view->findChild<PhotoView*>()->zoom() != display.zoom() * 3)
                found = QStringLiteral("not three times the carte's zoom ");
            found += enlargedPhotoOutOfReach(view);
            found += outsideTheWorkArea(view).join(' ');
            view->leave();
        });
        showEnlargedPhoto(display);
        setModalHandler(modal);
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }

    // ---- The dialogs made by their callers ----
    void everyScreenOfTheProgramIsLookedAt() {
        walkEveryScreen();
        QStringList missed;
        for (const QString& c : screenClassesInSources())
            if (!m_looked.contains(c)) missed << c;
        QVERIFY2(missed.isEmpty(), qPrintable("never opened: " + missed.join(' ')));
    }

    // Each count of the joint-print summary stands in its frame and block, under the
    // head of what it counts, on the line of its row's caption; each toggle under 印刷.
    void theJointSummaryShowsEachCountUnderItsHead_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("row");
        struct Case {
            const char *control, *frame, *block, *head, *row;
        };
        const Case cases[] = {
            {"lblRenmeiNinzu", "Frame1", "連名印刷可能", "人数", ""},
            {"lblRenmeiGroup", "Frame1", "連名印刷可能", "グループ数", ""},
            {"lblRenmeiPrn_0", "Frame1", "連名印刷可能", "印刷", ""},
            {"lblRenmeiPrn_1", "Frame1", "連名印刷可能", "印刷", ""},
            {"lblRenmeiHeightNinzu", "Frame1", "連名印刷不可", "人数", "縦幅オーバー"},
            {"lblRenmeiHeightGroup", "Frame1", "連名印刷不可", "グループ数", "縦幅オーバー"},
            {"lblRenmeiWidthNinzu", "Frame1", "連名印刷不可", "人数", "横幅オーバー"},
            {"lblRenmeiWidthGroup", "Frame1", "連名印刷不可", "グループ数", "横幅オーバー"},
            {"lblRenmeiAddNinzu", "Frame1", "連名印刷不可", "人数", "住所なし"},
            {"lblRenmeiAddGroup", "Frame1", "連名印刷不可", "グループ数", "住所なし"},
            {"lblRenmeiKobetu", "Frame1", "連名印刷不可で個別印刷可能", "人数", ""},
            {"lblRenmeiKobetuPrn_0", "Frame1", "連名印刷不可で個別印刷可能", "印刷", ""},
            {"lblRenmeiKobetuPrn_1", "Frame1", "連名印刷不可で個別印刷可能", "印刷", ""},
            {"lblRenmeiKobetuWidth", "Frame1", "連名印刷不可で個別印刷不可", "人数",
             "横幅オーバー"},
            {"lblRenmeiKobetuAdd", "Frame1", "連名印刷不可で個別印刷不可", "人数", "住所なし"},
            {"lblKobetuNinzu", "Frame2", "個別印刷可能", "人数", ""},
            {"lblKobetuPrn_0", "Frame2", "個別印刷可能", "印刷", ""},
            {"lblKobetuPrn_1", "Frame2", "個別印刷可能", "印刷", ""},
            {"lblKobetuWidthNinzu", "Frame2", "個別印刷不可", "人数", "横幅オーバー"},
            {"lblKobetuAddNinzu", "Frame2", "個別印刷不可", "人数", "住所なし"},
        };
        for (const Case& c : cases)
            QTest::newRow(c.control)
                << QString(c.control) << QString(c.frame) << QString::fromUtf8(c.block)
                << QString::fromUtf8(c.head) << QString::fromUtf8(c.row);
    }
    void theJointSummaryShowsEachCountUnderItsHead() {
        QFETCH(QString, control);
        std::unique_ptr<Screen> s(filledSummary());
        s->showModeless();
        QCoreApplication::processEvents();
        const SummaryPlace p = placeOf(ctl(s.get(), control));
        QTEST(p.frame, "frame");
        QTEST(p.block, "block");
        QTEST(p.head, "head");
        QTEST(p.row, "row");
    }
    // ---- end of the dialogs made by their callers ----

    // ---- Figures whole: filled grids and printed pages ----

    // The grids and figure boxes filled with the widest values their fields hold.
    void figuresFitTheirCells_data() {
        using figures::Widest;
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVector<Widest>>("widest");
        const QVector<Widest> period = {{"lblHed_*", QStringLiteral("令和10年12月31日")},
                                        {"lblHiritu_*", figures::kShare},
                                        {"lblKyakusuu_*", figures::kCount},
                                        {"lblShinkisuu_*", figures::kCount},
                                        {"lbl[GSKT]*_*", figures::kAmount}};
        QTest::newRow("日別") << "frmResult2" << 1 << period;
        QVector<Widest> staff = period;
        staff[0] = {"lblHed_*", names::kStaff};
        QTest::newRow("担当者別") << "frmResult2" << 5 << staff;
        const QVector<Widest> category = {{"lblSuu_*", QStringLiteral("99999")},
                                          {"lblKingaku_*", figures::kAmount},
                                          {"lblNebiki_*", figures::kAmount},
                                          {"lblHiritu_*", figures::kShare}};
        QTest::newRow("分類１別") << "frmResult1" << 1
                                  << (category +
                                      QVector<Widest>{{"lblKei1", QStringLiteral("99,999,999")},
                                                      {"lblkei2", figures::kShare},
                                                      {"lblKei3", QStringLiteral("99999名")}});
        QTest::newRow("担当者別分析")
            << "frmResult5" << 3
            << (category + QVector<Widest>{{"lbl*Uriage", figures::kAmount},
                                           {"lbl*Nebiki", figures::kAmount},
                                           {"lbl*Sasihiki", figures::kAmount},
                                           {"lbl*Hiritu", figures::kShare},
                                           {"lbl*Kyaku", figures::kCount},
                                           {"lbl*Point", figures::kCount},
                                           {"lblF[NOK]*", figures::kCount}});
        QTest::newRow("売上一覧") << "frmResult4" << 1
                                  << QVector<Widest>{{"lblKosuu_*", figures::kCount},
                                                     {"lblKingaku_*", figures::kAmount},
                                                     {"lblSum*", figures::kAmount},
                                                     {"lblRaitenSuu", QStringLiteral("99999 名")}};
        QTest::newRow("売上日報") << "frmUriageNippou" << 0 << figures::nippouWidest();
        QTest::newRow("DM発行")
            << "frmDMMenu" << 0
            << QVector<Widest>{{"lblSentaku1", QStringLiteral("99999名のお客様がＤＭ発行可能")},
                               {"lblSentaku2", QStringLiteral("99999名のお客様がメール送信可能")}};
    }
    void figuresFitTheirCells() {
        QFETCH(QString, screen);
        QFETCH(int, mode);
        QFETCH(QVector<figures::Widest>, widest);
        TestFolder folder;
        ScriptedMessages msgs;
        MissingControls missing;
        giTenpoCD = 1;
        giResultMode = quint8(mode);
        Screen* s = createScreen(screen);
        QVERIFY(s);
        s->showModeless();
        const QStringList unmatched = figures::fill(s, widest);
        QCoreApplication::processEvents();
        const QStringList cut = figures::cutLabels(s, false);
        s->leave();
        delete s;
        QVERIFY2(unmatched.isEmpty(), qPrintable(unmatched.join(' ')));
        QVERIFY2(report(cut), "figures are cut");
    }

    // Drawn smaller, a column of figures is set in one type wherever it is at full size: a
    // figure that fits its box at full size fits it drawn smaller, in its neighbours' type;
    // and a report's row and column come out in one type on the screen wherever they do at
    // full size, the figures narrowed to fit beside those that fit as they are and beside
    // the names and plain labels of the row.
    void figuresKeepOneTypePerColumnDrawnSmaller_data() {
        using figures::Widest;
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVector<Widest>>("figures");
        // A week's summary: a 分類１ sale of millions beside its tax and share, and a column
        // whose rows take turns between two figures of the same width.
        const QVector<Widest> period = {{"lblHed_*", QStringLiteral("12月1日(月)")},
                                        {"lbl*Tax_*", QStringLiteral("482,800")},
                                        {"lblHiritu_*", QStringLiteral("33.3%")},
                                        {"lblKyakusuu_*", QStringLiteral("52")},
                                        {"lblShinkisuu_*", QStringLiteral("7")},
                                        {"lblG*_*", QStringLiteral("4,828,000")},
                                        {"lbl*_*[13579]", QStringLiteral("2,732,163")},
                                        {"lbl[SK]*_*", QStringLiteral("2,637,648")}};
        const QVector<Widest> category = {{"lblDai_*", QStringLiteral("カット")},
                                          {"lblKoumoku_*", QStringLiteral("ショートカット")},
                                          {"lblSuu_*", QStringLiteral("52")},
                                          {"lblKingaku_*[13579]", QStringLiteral("2,732,163")},
                                          {"lblKingaku_*", QStringLiteral("2,637,648")},
                                          {"lblNebiki_*", QStringLiteral("482,800")},
                                          {"lblHiritu_*", QStringLiteral("33.3%")},
                                          {"lblKei1", QStringLiteral("4,828,000")},
                                          {"lblkei2", QStringLiteral("33.3%")},
                                          {"lblKei3", QStringLiteral("52名")}};
        const QVector<Widest> list = {{"lblName_*", QStringLiteral("長谷川 美奈子")},
                                      {"lblTantou_*", QStringLiteral("田中")},
                                      {"lblKoumoku_*", QStringLiteral("カット")},
                                      {"lblKosuu_*", QStringLiteral("2")},
                                      {"lblKingaku_*[13579]", QStringLiteral("2,732,163")},
                                      {"lblKingaku_*", QStringLiteral("2,637,648")},
                                      {"lblSum*", QStringLiteral("4,828,000")},
                                      {"lblRaitenSuu", QStringLiteral("52 名")}};
        const QVector<Widest> yearOnYear = {{"lblName_*", QStringLiteral("カット")},
                                            {"lblRitu*", QStringLiteral("33.3%")},
                                            {"lblNow*_[13579]", QStringLiteral("482.8")},
                                            {"lblNow*", QStringLiteral("48.3")},
                                            {"lblMae*", QStringLiteral("263.8")}};
        for (const double scale : {0.87, 0.91}) {
            const QByteArray at = QByteArray::number(scale);
            QTest::newRow("売上日報 " + at)
                << scale << "frmUriageNippou" << 0 << figures::nippouOrdinary();
            QTest::newRow("売上日報 widest " + at)
                << scale << "frmUriageNippou" << 0 << figures::nippouWidest();
            QTest::newRow("集計表 日別 " + at) << scale << "frmResult2" << 1 << period;
            QTest::newRow("月別 " + at) << scale << "frmResult2" << 2 << period;
            QTest::newRow("来店時間別 " + at) << scale << "frmResult2" << 3 << period;
            QTest::newRow("担当者別売上明細表 " + at) << scale << "frmResult2" << 5 << period;
            QTest::newRow("分類１別 " + at) << scale << "frmResult1" << 1 << category;
            QTest::newRow("担当者別分析 " + at)
                << scale << "frmResult5" << 3
                << (category + QVector<Widest>{{"lbl*Uriage", QStringLiteral("4,828,000")},
                                               {"lbl*Nebiki", QStringLiteral("482,800")},
                                               {"lbl*Hiritu", QStringLiteral("33.3%")},
                                               {"lbl*Kyaku", QStringLiteral("52")}});
            QTest::newRow("売上一覧 " + at) << scale << "frmResult4" << 1 << list;
            QTest::newRow("前年対比 " + at) << scale << "frmResult3" << 0 << yearOnYear;
        }
    }
    void figuresKeepOneTypePerColumnDrawnSmaller() {
        QFETCH(double, scale);
        QFETCH(QString, screen);
        QFETCH(int, mode);
        QFETCH(QVector<figures::Widest>, figures);
        TestFolder folder;
        ScriptedMessages msgs;
        MissingControls missing;
        giTenpoCD = 1;
        giResultMode = quint8(mode);
        const auto typesAt = [&](double factor) {
            const DrawnAt drawnAt(factor);
            Screen* s = createScreen(screen);
            s->showModeless();
            figures::fill(s, figures);
            auto types = figures::typesByColumn(s);
            types.insert(figures::drawnTypesByRowAndColumn(s));
            s->leave();
            delete s;
            return types;
        };
        const auto full = typesAt(1.0);
        const auto smaller = typesAt(scale);
        QStringList mixed;
        for (auto c = full.begin(); c != full.end(); ++c)
            if (c->size() == 1 && smaller.value(c.key()).size() != 1)
                mixed << c.key() + QStringLiteral(": ") +
                             QStringList(smaller.value(c.key()).begin(),
                                         smaller.value(c.key()).end())
                                 .join(QStringLiteral(", "));
        QVERIFY(!full.isEmpty());
        QVERIFY2(mixed.isEmpty(), qPrintable(mixed.join('\n')));
    }

    // The printouts with their widest texts, read back from the recording printer.
    void printedTextsFitTheirBoxes_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<std::function<PrintDocument()>>("document");
        QTest::newRow("はがき（個別）")
            << "postcard" << std::function([] { return figures::postcard(false); });
        QTest::newRow("はがき（連名）")
            << "joint postcard" << std::function([] { return figures::postcard(true); });
        QTest::newRow("顧客一覧") << "customer list" << std::function(figures::customerList);
        QTest::newRow("売上日報") << "daily report" << std::function(figures::widestNippou);
    }
    void printedTextsFitTheirBoxes() {
        QFETCH(QString, what);
        QFETCH(std::function<PrintDocument()>, document);
        QVERIFY2(report(figures::cutPrintedTexts(what, document())), "printed texts are cut");
    }

    // The report screens' prints: each sheet as it is taken, its figures at their widest.
    void printedScreensKeepTheirFigures_data() {
        using figures::ScreenPrint;
        using figures::Widest;
        QTest::addColumn<ScreenPrint>("print");
        const auto week = [](ReportBench& bench, Screen* s) {
            bench.daysOn = 6;
            click(s, "lblDayTo");
            QTest::keyClick(s, Qt::Key_F1);
        };
        QTest::newRow("分類１別") << ScreenPrint{"frmResult1",
                                                 1,
                                                 salesFixture,
                                                 week,
                                                 {{"lblKei1", QStringLiteral("99,999,999")},
                                                  {"lblkei2", figures::kShare},
                                                  {"lblKei3", QStringLiteral("99999名")}}};
        QTest::newRow("日別") << ScreenPrint{"frmResult2", 1, salesFixture, week, {}};
        QTest::newRow("担当者別") << ScreenPrint{"frmResult2", 5, salesFixture, week, {}};
        const auto stylist = [week](ReportBench& bench, Screen* s) {
            bench.onDialog = [](Screen* picker) {
                QTest::mouseClick(ctl(picker, "lblTantou", 1), Qt::LeftButton);
                QTest::keyClick(picker, Qt::Key_F1);
            };
            click(s, "lblTantou");
            week(bench, s);
        };
        QTest::newRow("担当者別分析") << ScreenPrint{"frmResult5", 3, staffFixture, stylist, {}};
        QTest::newRow("売上一覧") << ScreenPrint{"frmResult4",
                                                 1,
                                                 salesFixture,
                                                 week,
                                                 {{"lblSum*", QStringLiteral("99,999,999")},
                                                  {"lblRaitenSuu", QStringLiteral("99999 名")}}};
    }
    void printedScreensKeepTheirFigures() {
        QFETCH(figures::ScreenPrint, print);
        QVERIFY2(report(figures::printedScreen(print)), "printed screens cut their figures");
    }

    // The screens that show the names of the shop's lists, each list full of its longest
    // names: every name whole.
    void namesOfTheListsShowWhole_data() {
        QTest::addColumn<std::function<Screen*()>>("open");
        QTest::newRow("お客様登録") << std::function(names::customerScreen);
        QTest::newRow("マスタ選択") << std::function<Screen*()>([] { return new frmMasterSelect; });
        QTest::newRow("担当者選択") << std::function<Screen*()>([] { return new frmTantouSelect; });
    }
    void namesOfTheListsShowWhole() {
        QFETCH(std::function<Screen*()>, open);
        TestFolder folder;
        ScriptedMessages msgs;
        MissingControls missing;
        giTenpoCD = 1;
        names::fillLists();
        std::unique_ptr<Screen> s(open());
        QVERIFY(s);
        s->showModeless();
        QCoreApplication::processEvents();
        QStringList shown;
        for (auto* l : s->findChildren<QLabel*>())
            if (l->isVisibleTo(s.get()) &&
                (l->text() == names::kListName || l->text().startsWith(names::kSei)))
                shown << l->objectName();
        QVERIFY2(!shown.isEmpty(), "no name of a list shown");
        const QStringList found = names::cutTexts(s.get());
        s->leave();
        QVERIFY2(report(found), "names are cut");
    }

    // The front desk as a person walks it with every name at its longest: the board, and
    // each screen its cells open (item entry with a middle class chosen, the register from
    // its 決定, the discount's allocation, the history, the carte, the customer screen).
    void theDesksNamesShowWhole() {
        names::DeskWalk walk;
        const auto lookAt = [&](QWidget* s, const QString& when = {}) { walk.look(s, when); };
        const auto previous = setModalHandler([&](Screen* s) {
            QVERIFY(QTest::qWaitForWindowExposed(s));
            lookAt(s);
            const QString name = s->objectName();
            if (name == QLatin1String("frmKoumokuSelect")) {
                click(s, QStringLiteral("lblTyuu"), 1);
                lookAt(s, QStringLiteral(" (items)"));
                click(s, QStringLiteral("lblNyuKingaku"), 4);  // the discount's allocation
                click(s, QStringLiteral("lblNyuKingaku"), 5);  // a price's correction
                QTest::keyClick(s, Qt::Key_F1);                // the register
            }
            if (name.startsWith(QLatin1String("frmNameSelect"))) {
                click(s, QStringLiteral("cmdKana"), 36);  // や: the customer's reading
                lookAt(s, QStringLiteral(" (や)"));
            }
            if (name == QLatin1String("frmNebikiWariateSub")) {
                click(s, QStringLiteral("cmdF1"));  // over 分類１
                return;
            }
            QTest::keyClick(s, Qt::Key_Escape);
            if (!s->isUnloaded()) s->leave();
        });
        auto* board = new frmUketuke;
        board->showModeless();
        lookAt(board);
        for (const char* cell : {"lblReziClick", "lblRireki", "lblKarute", "lblSyousai", "lblName"})
            click(board, QLatin1String(cell), 1);
        delete board;
        setModalHandler(previous);
        qInfo().noquote() << "looked at:" << walk.seen.join(QStringLiteral(", "));
        for (const char* screen : {"frmUketuke", "frmKoumokuSelect", "frmRezi", "frmNebikiWariate",
                                   "frmTeisei", "frmRireki", "frmKarute", "frmUser"})
            QVERIFY2(walk.seen.contains(QLatin1String(screen)), screen);
        QVERIFY2(report(walk.found), "names are cut");
    }

    // The customer search with every list at its longest: each kind's dialog that lists
    // names, the condition lines it files, and the result list of the customer found.
    void theSearchsNamesShowWhole() {
        names::DeskWalk walk;
        const auto lookAt = [&](QWidget* s, const QString& when = {}) { walk.look(s, when); };
        // The first entry each dialog lists, chosen before its 決定.
        const QHash<QString, QStringList> choose{
            {QStringLiteral("frmTiku"), {QStringLiteral("lblArea_1")}},
            {QStringLiteral("frmJobSelect"), {QStringLiteral("lblJob_1")}},
            {QStringLiteral("frmKikkakeSelect"), {QStringLiteral("lblKikkake_1")}},
            {QStringLiteral("frmTantouSelect"), {QStringLiteral("lblTantou_1")}},
            {QStringLiteral("frmMenuTantou"), {QStringLiteral("lblTantou_1")}},
            {QStringLiteral("frmBunruiSyouSelect"),
             {QStringLiteral("lblTyuu_1"), QStringLiteral("lblSyouClick_1")}}};
        const auto previous = setModalHandler([&](Screen* s) {
            QVERIFY(QTest::qWaitForWindowExposed(s));
            lookAt(s);
            for (const QString& c : choose.value(s->objectName())) {
                click(s, c);
                lookAt(s, QStringLiteral(" after ") + c);
            }
            QTest::keyClick(s, choose.contains(s->objectName()) ? Qt::Key_F1 : Qt::Key_Escape);
            if (!s->isUnloaded()) s->leave();
        });
        std::unique_ptr<Screen> search(createScreen(QStringLiteral("frmKokyakuSurch")));
        search->showModeless();
        for (int kind : {3, 5, 6, 7, 8, 9, 19, 25}) click(search.get(), "ChkJyouken", kind);
        click(search.get(), QStringLiteral("cmdGo"));
        lookAt(search.get());
        const QString kekka = controlText(search.get(), "lblKekka");
        const int filed = int(ctl<QListWidget>(search.get(), "lstJyouken")->count());
        auto* lines = ctl<QListWidget>(search.get(), "lstJyouken");
        for (int i = 0; i < lines->count(); ++i) {
            const QRect r = lines->visualItemRect(lines->item(i));
            const int wide = QFontMetrics(lines->font()).horizontalAdvance(lines->item(i)->text());
            if (r.left() + wide > lines->viewport()->width() &&
                !lines->horizontalScrollBar()->isVisible())
                walk.found << QStringLiteral("lstJyouken 「%1」 %2 pixels in %3")
                                  .arg(lines->item(i)->text())
                                  .arg(wide)
                                  .arg(lines->viewport()->width());
        }
        search->leave();
        setModalHandler(previous);
        qInfo().noquote() << "looked at:" << walk.seen.join(QStringLiteral(", "));
        QCOMPARE(filed, 8);
        QCOMPARE(kekka, QStringLiteral("1人"));
        QVERIFY2(report(walk.found), "names are cut");
    }

    // The customers' own lists at their longest: the referral list of a customer and the
    // joint-name groups found by their reading.
    void theCustomersListsShowWhole_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("shown");
        QTest::newRow("紹介者一覧") << "frmSyoukai" << names::kUserName;
        QTest::newRow("連名グループ選択") << "frmFamilySelect" << names::kGroupName;
    }
    void theCustomersListsShowWhole() {
        QFETCH(QString, screen);
        QFETCH(QString, shown);
        TestFolder folder;
        ScriptedMessages msgs;
        giTenpoCD = 1;
        names::fillLists();
        names::fillReferrals();
        glID = 1;
        std::unique_ptr<Screen> s(screen == QLatin1String("frmSyoukai")
                                      ? static_cast<Screen*>(new frmSyoukai)
                                      : new frmFamilySelect);
        s->showModeless();
        if (screen == QLatin1String("frmFamilySelect"))
            click(s.get(), QStringLiteral("cmdKana"), 26);  // は
        QCoreApplication::processEvents();
        QCOMPARE(controlText(s.get(), "lblName", 1), shown);
        const QStringList found = names::cutTexts(s.get());
        s->leave();
        QVERIFY2(report(found), "names are cut");
    }

    // The chart window's category labels as the reports fill it (the months and the days
    // of a period, the longest staff names, the year-on-year's months): each whole, in
    // the chart, clear of its neighbours.
    void chartLabelsShowEachCategoryWhole_data() {
        QTest::addColumn<QStringList>("categories");
        QStringList months{QStringLiteral("合　　　　　計")};
        for (int m = 1; m <= 12; ++m) months << QStringLiteral("令和10年%1月").arg(m);
        QTest::newRow("月別") << months;
        QStringList days{QStringLiteral("合　　　　　計")};
        for (int d = 1; d <= 31; ++d) days << QStringLiteral("令和10年12月%1日").arg(d);
        QTest::newRow("日別") << days;
        QStringList staff;
        for (QChar last : QStringLiteral("華香恵美子奈代世江絵理里佳菜乃"))
            staff << names::kStaff.chopped(1) + last;
        QTest::newRow("担当者別") << staff;
        QStringList yoy;
        for (int m = 1; m <= 12; ++m) yoy << QStringLiteral("%1 月").arg(m);
        QTest::newRow("前年対比") << yoy;
    }
    void chartLabelsShowEachCategoryWhole() {
        QFETCH(QStringList, categories);
        std::unique_ptr<frmChart> s(new frmChart);
        s->setModel({.title = {},
                     .subtitle = {},
                     .categories = categories,
                     .series = {QStringLiteral("分類１"), QStringLiteral("分類２")},
                     .values = {QVector<double>(categories.size(), 1200.0),
                                QVector<double>(categories.size(), -300.0)}});
        s->showModeless();
        QCoreApplication::processEvents();
        auto* view = s->findChild<QChartView*>(QStringLiteral("chtChart"));
        QVERIFY(view);
        const auto axes = view->chart()->axes(Qt::Horizontal);
        auto* axis = qobject_cast<QBarCategoryAxis*>(axes.value(0));
        QVERIFY(axis);
        QVERIFY2(!axis->labelsTruncated(), "labels cut short");
        const auto blanksRunTogether = [](QString text) {
            return text.replace(QRegularExpression(QStringLiteral("[\\s\\x{3000}]+")),
                                QStringLiteral(" "));
        };
        QStringList shownCategories;
        for (const QString& c : categories) shownCategories << blanksRunTogether(c);
        QVector<QPolygonF> inks;
        const QRectF chart(QPointF(0, 0), view->chart()->size());
        QStringList out;
        for (QGraphicsItem* i : view->scene()->items()) {
            auto* t = dynamic_cast<QGraphicsTextItem*>(i);
            // The labels are drawn as rich text, which runs blanks together.
            if (!t || !t->isVisible() ||
                !shownCategories.contains(blanksRunTogether(t->toPlainText())))
                continue;
            const double margin = t->document()->documentMargin();
            const QPolygonF ink =
                t->mapToScene(t->boundingRect().adjusted(margin, margin, -margin, -margin));
            if (!chart.contains(ink.boundingRect()))
                out << QStringLiteral("「%1」 out of the chart").arg(t->toPlainText());
            for (const QPolygonF& other : inks)
                if (ink.intersects(other))
                    out << QStringLiteral("「%1」 over its neighbour").arg(t->toPlainText());
            inks << ink;
        }
        s->leave();
        QCOMPARE(inks.size(), categories.size());
        QVERIFY2(report(out), "chart labels overlap");
    }

    // ---- Names whole on the reports ----

    // Each report with the longest names of the catalogue, the staff, the customers and
    // the lookup lists: every name whole on the screen, its chart and dialogs, its prints.
    void reportNamesShowWhole_data() {
        using names::kListName;
        using names::kSei;
        using reportnames::kCustomer;
        using reportnames::kItem;
        using reportnames::kMiddle;
        using reportnames::Run;
        using reportnames::yearOnYear;
        QTest::addColumn<Run>("run");
        QTest::newRow("分類１別") << Run{
            .screen = "frmResult1", .mode = 1, .shown = {kMiddle, kItem}};
        QTest::newRow("分類２別") << Run{
            .screen = "frmResult1", .mode = 2, .shown = {kMiddle, kItem}};
        QTest::newRow("担当者別") << Run{
            .screen = "frmResult2", .mode = 5, .shown = {kSei}, .keys = {Qt::Key_F3, Qt::Key_F4}};
        QTest::newRow("担当者別分析") << Run{.screen = "frmResult5",
                                             .mode = 3,
                                             .shown = {kMiddle, kItem, kSei},
                                             .fixture = staffFixture,
                                             .show = reportnames::firstStylist,
                                             .keys = {Qt::Key_F3, Qt::Key_F4}};
        for (int mode : {1, 2})
            QTest::newRow(mode == 1 ? "売上一覧" : "売上訂正一覧")
                << Run{.screen = "frmResult4",
                       .mode = mode,
                       .shown = {kCustomer, kItem, kSei},
                       .fixture = saleslist::salesListFixture,
                       .today = saleslist::kDays.from};
        // The twelve months to December: the chain's inner key first, then its outer keys.
        const struct {
            const char* row;
            QStringList keys, shown;
        } chains[] = {{"前年対比 中分類 > 主担当 > メニュー",
                       {"メニュー", "中分類", "主担当"},
                       {kMiddle, kSei, kItem}},
                      {"前年対比 地域 > 主担当", {"主担当", "地域"}, {kListName, kSei}},
                      {"前年対比 職業 > 中分類", {"中分類", "職業"}, {kListName, kMiddle}},
                      // Every key: the group's caption names seven values, an item's among them.
                      {"前年対比 全キー",
                       {"性別", "大分類", "中分類", "メニュー", "年代", "地域", "職業", "主担当"},
                       {kMiddle, kItem, kListName, kSei}}};
        for (const auto& c : chains)
            QTest::newRow(c.row) << Run{.screen = "frmResult3",
                                        .shown = c.shown,
                                        .show = yearOnYear(c.keys),
                                        .today = QDate(2027, 1, 15),
                                        .keys = {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}};
        QTest::newRow("売上日報") << Run{
            .screen = "frmUriageNippou", .shown = {kMiddle}, .show = reportnames::theDay};
    }
    void reportNamesShowWhole() {
        QFETCH(reportnames::Run, run);
        // The fixture's names at the masters' longest, in half-width units.
        QCOMPARE((QList<int>{byteLen(reportnames::kMiddle) + 1, byteLen(reportnames::kItem) + 2,
                             byteLen(reportnames::kCustomer) + 2}),
                 (QList<int>{15, 50, 40}));
        QVERIFY2(report(reportnames::cutNames(run)), "names are cut");
    }
    // ---- end of the names whole on the reports ----

    // A message box's lines in the program's font: a question too long for one line
    // breaks at its full stop or into even lines, never leaving 「か？」 alone.
    void messageLinesKeepTheirWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("lines");
        QTest::newRow("at the full stop")
            << "バックアップの作成が終了しました。カルテ写真もバックアップしますか？" << 300
            << "バックアップの作成が終了しました。/カルテ写真もバックアップしますか？";
        QTest::newRow("written breaks kept")
            << "メールアドレスが不正です。\r\n\r\nこのまま登録を続けますか？" << 300
            << "メールアドレスが不正です。//このまま登録を続けますか？";
    }
    void messageLinesKeepTheirWords() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, lines);
        QCOMPARE(messageLines(text, programFont(), width).replace('\n', '/'), lines);
        // A long question alone: even lines, the last one more than its 「か？」.
        const QString question =
            QStringLiteral("変更された内容を保存しないで画面を閉じてもよろしいですか？");
        const QStringList broken = messageLines(question, programFont(), 200).split('\n');
        QVERIFY2(broken.size() == 2 && broken.last().size() > 8, qPrintable(broken.join('/')));
    }
};

// The desktops the layout is checked on besides the test's own screen, as the offscreen
// platform's screen (in the screen's pixels): its top left and size are the work area's.
struct Desk {
    const char* name;
    QRect area;
    int dpi;  // 96 at 100 %
};
const Desk kDesks[] = {
    {"laptop", {0, 32, 1366, 736}, 96},    // 1366×768 less GNOME's top bar of 32 pixels
    {"pc", {0, 0, 1024, 768}, 96},         // 1024×768 without a panel
    {"scaled", {0, 48, 1920, 1032}, 144},  // 1920×1080 at 150 % less the top bar
    {"text125", {0, 32, 1366, 736}, 120},  // 1366×768 at 125 % text less a top bar of 32
};

// Lays out the desktop named by LUMISALO_LAYOUT_DESK, and fits the program to it as
// start-up does; false for an unknown name.
bool setUpDesk(const QByteArray& name, const QString& folder, int argc, char** argv) {
    for (const Desk& d : kDesks) {
        if (name != d.name) continue;
        QFile config(folder + QStringLiteral("/desk.json"));
        if (!config.open(QIODevice::WriteOnly)) return false;
        config.write(QStringLiteral(R"({"windowFrameMargins": false, "screens": [{"name": "desk",
            "x": %1, "y": %2, "width": %3, "height": %4, "logicalDpi": %5, "logicalBaseDpi": 96}]})")
                         .arg(d.area.x())
                         .arg(d.area.y())
                         .arg(d.area.width())
                         .arg(d.area.height())
                         .arg(d.dpi)
                         .toUtf8());
        config.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
        fitProgramToDesktop(argc, argv);
        return true;
    }
    return false;
}

int main(int argc, char** argv) {
    const QByteArray desk = qgetenv("LUMISALO_LAYOUT_DESK");
    const QTemporaryDir folder;
    if (!desk.isEmpty() && !setUpDesk(desk, folder.path(), argc, argv))
        qFatal("no desktop %s", desk.constData());
    QApplication app(argc, argv);
    // A desktop the program is drawn smaller on gives Qt a smaller font resolution.
    if (drawScale() == 1.0) app.setAttribute(Qt::AA_Use96Dpi, true);
    LayoutTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_layout.moc"
