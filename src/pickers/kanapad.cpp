#include "pickers/kanapad.h"

#include "common/vbformat.h"
#include "common/globals.h"
#include "common/helpers.h"
#include "common/imecapture.h"
#include "common/kanaconv.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/widgets.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// Kana mode, key by key down each column; "" for the three keys without a caption.
const char* const kKana[60] = {
    "あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ", "し", "す", "せ", "そ",
    "た", "ち", "つ", "て", "と", "な", "に", "ぬ", "ね", "の", "は", "ひ", "ふ", "へ", "ほ",
    "ま", "み", "む", "め", "も", "や", "ゆ", "よ", "",   "",   "ら", "り", "る", "れ", "ろ",
    "わ", "を", "ん", "ﾞ",  "ﾟ",  "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ", "",   "ゃ", "ゅ", "ょ"};

constexpr int kVoiced = 49;
constexpr int kSemiVoiced = 50;

// Twips of the pad and the cells, as the pickers lay them out.
constexpr int kKeyPitchX = 720, kKeyPitchY = 480, kKeyW = 735, kKeyH = 495;
constexpr int kCellPitchX = 3450, kCellPitchY = 480, kCellW = 3375, kCellH = 495;
constexpr int kNameW = 1815;

}  // namespace

QString KanaPad::kanaCaption(int key) {
    return key >= 1 && key <= 60 ? QString::fromUtf8(kKana[key - 1]) : QString();
}

QString KanaPad::letterCaption(int key) {
    // Rows 1 to 4 of the first seven columns, row by row: A..G, H..N, O..U, V..Z.
    if (key < 1 || key > 35) return QString();
    const int col = (key - 1) / 5, row = (key - 1) % 5;
    const int letter = row * 7 + col;
    return row < 4 && letter < 26 ? QString(QChar(u'A' + letter)) : QString();
}

QString KanaPad::kanaInput(int key) {
    if (key == kVoiced || key == kSemiVoiced) return kanaCaption(key);
    return toHalfKana(toKatakana(trimBlanks(kanaCaption(key))));
}

KanaPad::KanaPad(QWidget* host, KanaPadOptions options) : QWidget(host), m_options(options) {
    setObjectName(QStringLiteral("KanaPad"));
    int cellsTop = 0;
    if (options.pad) {
        for (int k = 1; k <= 60; ++k) {
            auto* b = new QPushButton(kanaCaption(k), this);
            b->setObjectName(controlName(QStringLiteral("cmdKana"), k));
            place(b, twips(((k - 1) / 5) * kKeyPitchX), twips(((k - 1) % 5) * kKeyPitchY),
                  twips(kKeyW), twips(kKeyH));
            b->setFocusPolicy(Qt::NoFocus);
            b->setCursor(Qt::PointingHandCursor);
            b->setEnabled(!kanaCaption(k).isEmpty());
            connect(b, &QPushButton::clicked, this, [this, k] { pressKana(k); });
            m_keys[k] = b;
        }
        const int wideX = 12 * kKeyPitchX + 120;
        auto wide = [&](const char* name, const QString& caption, int row,
                        std::function<void()> act) {
            auto* b = new QPushButton(caption, this);
            b->setObjectName(QLatin1String(name));
            place(b, twips(wideX), twips(row * kKeyPitchY), twips(1500), twips(kKeyH));
            b->setFocusPolicy(Qt::NoFocus);
            b->setCursor(Qt::PointingHandCursor);
            connect(b, &QPushButton::clicked, this, [this, act] {
                parkFocus();
                act();
            });
            return b;
        };
        m_abc = wide("cmdAbc", QStringLiteral("ABC"), 1, [this] { switchMode(); });
        wide("cmdSpace", QStringLiteral("ｽﾍﾟｰｽ"), 2, [this] { append(QStringLiteral(" ")); });
        wide("cmdBack", QStringLiteral("←"), 3, [this] {
            if (m_target && !m_target->text().isEmpty())
                m_target->setText(m_target->text().chopped(1));
        });
        wide("cmdClear", QStringLiteral("Clear"), 4, [this] {
            if (m_target) m_target->clear();
            emit cleared();
        });
        const int boxTop = 5 * kKeyPitchY + 120;
        auto* caption = new QLabel(QStringLiteral("検索ｶﾅ"), this);
        caption->setObjectName(QStringLiteral("lblFilter"));
        place(caption, 0, twips(boxTop), twips(900), twips(360));
        m_filter = new QLineEdit(this);
        m_filter->setObjectName(QStringLiteral("txtFilter"));
        place(m_filter, twips(960), twips(boxTop), twips(3000), twips(360));
        setTarget(m_filter);
        cellsTop = boxTop + 480;
    }

    m_cellsTop = twips(cellsTop);
    if (!options.cells) {
        placeSize(this, twips(12 * kKeyPitchX + 120 + 1500), twips(cellsTop));
        return;
    }
    for (int n = 1; n <= kResultCells; ++n) {
        Cell& c = m_cells[n];
        const int x = twips(((n - 1) / 10) * kCellPitchX);
        const int y = twips(cellsTop + ((n - 1) % 10) * kCellPitchY);
        c.kubomi = new QLabel(this);
        c.kubomi->setObjectName(controlName(QStringLiteral("lblKubomi"), n));
        place(c.kubomi, x, y, twips(kCellW), twips(kCellH));
        c.kubomi->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        c.kubomi->setLineWidth(0);
        // Shown only while it shows something (chosen or pressed): forty idle companions
        // would be painted under every search for nothing.
        c.kubomi->hide();
        c.name = new FigureLabel(this);  // a name of forty letters shows whole
        c.name->setObjectName(controlName(QStringLiteral("lblName"), n));
        place(c.name, QRect(x + 2, y, twips(kNameW) - 4, twips(kCellH)));
        // Its own type, the pad's as made: a long name is fitted in it, then drawn smaller.
        setType(c.name, ownType(this));
        c.tel = new QLabel(this);
        c.tel->setObjectName(controlName(QStringLiteral("lblTel"), n));
        place(c.tel, QRect(x + twips(kNameW) + 2, y, twips(kCellW - kNameW) - 4, twips(kCellH)));
        c.id = new QLabel(this);
        c.id->setObjectName(controlName(QStringLiteral("lblUser_ID"), n));
        c.id->hide();
        for (QLabel* l : {c.name, c.tel}) l->installEventFilter(this);
    }
    m_cover = new QLabel(this);
    m_cover->setObjectName(QStringLiteral("lblKakushi"));
    place(m_cover, 0, twips(cellsTop), twips(4 * kCellPitchX), twips(10 * kCellPitchY + 15));
    setFilled(m_cover, true, 0xFFFFFF);
    m_cover->raise();
    placeSize(this, twips(options.pad ? 4 * kCellPitchX : 4 * kCellPitchX),
              twips(cellsTop + 10 * kCellPitchY + 15));

    m_search = [](const QString& key) { return searchKana(*gcnDB, giTenpoCD, key); };
    // The kana conversion is made once, at first use: here, while the picker opens under
    // the hourglass, rather than on the first key.
    (void)toHalfKana(QStringLiteral("あ"));
}

void KanaPad::warmUp(int part) {
    // The first keys of the pad, kana then letters, dealt out over the parts.
    QStringList firstKeys;
    for (int k = 1; k <= 60; ++k)
        if (!kanaCaption(k).isEmpty()) firstKeys << kanaInput(k);
    for (int k = 1; k <= 60; ++k)
        if (!letterCaption(k).isEmpty()) firstKeys << letterCaption(k);
    QStringList texts;
    for (int i = part; i < firstKeys.size(); i += kWarmUpParts) {
        texts << firstKeys[i];
        if (!gcnDB) continue;
        const CustomerHits hits = searchKana(*gcnDB, giTenpoCD, firstKeys[i]);
        for (const CustomerHit& h : hits.rows) texts << h.name << h.tel;
    }
    // In the font a label takes, as the cells' labels do.
    drawGlyphsOffScreen(QApplication::font("QLabel"), texts);
}

void KanaPad::setTarget(QLineEdit* box) {
    m_target = box;
    if (box && !box->property("kanaPadBox").toBool()) {
        box->setProperty("kanaPadBox", true);
        takeReadingsOnly(box);
        connect(box, &QLineEdit::textChanged, this, [this, box] { onTextChanged(box); });
    }
}

void KanaPad::setSearch(Search search) { m_search = std::move(search); }

bool KanaPad::kanaMode() const { return !m_abc || m_abc->text() == QLatin1String("ABC"); }

void KanaPad::parkFocus() {
    if (auto* s = qobject_cast<Screen*>(window())) s->focusHolder()->setFocus(Qt::OtherFocusReason);
}

void KanaPad::append(const QString& text) {
    if (!m_target) return;
    m_target->setText(cutToLimit(m_target->text() + text));
}

QString KanaPad::cutToLimit(const QString& text) const {
    if (!m_options.limitInCharacters) return gfunCutByteLen(text, kMaxUnits);
    const QList<uint> chars = text.toUcs4();
    if (chars.size() <= kMaxUnits) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), kMaxUnits);
}

void KanaPad::pressKana(int key) {
    parkFocus();
    if (m_keys[key]->text().isEmpty()) return;
    append(kanaMode() ? kanaInput(key) : m_keys[key]->text());
}

void KanaPad::switchMode() {
    const bool toLetters = kanaMode();
    for (int k = 1; k <= 60; ++k) {
        const QString caption = toLetters ? letterCaption(k) : kanaCaption(k);
        m_keys[k]->setText(caption);
        m_keys[k]->setEnabled(!caption.isEmpty());
    }
    m_abc->setText(toLetters ? QStringLiteral("かな") : QStringLiteral("ABC"));
}

void KanaPad::onTextChanged(QLineEdit* box) {
    if (m_adjusting) return;
    // What the keyboard or the input method puts in is taken as the pad would write it:
    // half-width katakana, and no more than the box holds.
    const QString wanted = cutToLimit(asHalfKanaMode(box->text()));
    if (wanted != box->text()) {
        m_adjusting = true;
        box->setText(wanted);
        m_adjusting = false;
    }
    if (box == m_target) search();
}

void KanaPad::showChosen(int cell, bool chosen) {
    // The chosen cell's companion is filled; the others are transparent with the button face.
    QLabel* k = m_cells[cell].kubomi;
    k->setAutoFillBackground(chosen);
    QPalette p = k->palette();
    p.setColor(QPalette::Window, chosen ? vbColor(0xFFFF80) : palette().color(QPalette::Button));
    k->setPalette(p);
    k->setVisible(chosen);
}

void KanaPad::showHits(const CustomerHits& hits) {
    if (!m_options.cells) return;
    if (giPick >= 1 && giPick <= kResultCells) showChosen(giPick, false);
    giPick = 0;
    for (int n = 1; n <= kResultCells; ++n) {
        Cell& c = m_cells[n];
        const bool filled = n <= hits.rows.size();
        c.id->setText(filled ? QString::number(hits.rows[n - 1].id) : QString());
        c.name->setText(filled ? hits.rows[n - 1].name : QString());
        c.tel->setText(filled ? hits.rows[n - 1].tel : QString());
        for (QLabel* l : {c.name, c.tel})
            l->setCursor(filled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    m_cover->setVisible(hits.rows.isEmpty());
    if (hits.rows.size() == 1 && !hits.more) choose(1);
}

void KanaPad::search() {
    if (!m_options.cells) {
        emit searched();
        return;
    }
    BusyCursor busy;
    CustomerHits hits;
    const QString key = m_target ? m_target->text() : QString();
    // A failed read leaves the list covered, after the shared reply.
    if (!key.isEmpty()) guarded([&] { hits = m_search(key); });
    showHits(hits);
    emit searched();
}

qint32 KanaPad::cellId(int cell) const {
    return m_options.cells && cell >= 1 && cell <= kResultCells ? m_cells[cell].id->text().toInt()
                                                                : 0;
}

QString KanaPad::cellName(int cell) const {
    return m_options.cells && cell >= 1 && cell <= kResultCells ? m_cells[cell].name->text()
                                                                : QString();
}

void KanaPad::choose(int cell) {
    if (m_options.cells && cell >= 1 && cell <= kResultCells &&
        !m_cells[cell].id->text().isEmpty()) {
        if (giPick >= 1 && giPick <= kResultCells) showChosen(giPick, false);
        giPick = qint16(cell);
        showChosen(cell, true);
    }
    if (auto* f1 = window()->findChild<QPushButton*>(QStringLiteral("cmdF1")))
        f1->setFocus(Qt::OtherFocusReason);
}

void KanaPad::drawPressed(Cell& c, bool pressed) {
    c.kubomi->setLineWidth(pressed ? 1 : 0);
    c.kubomi->setVisible(pressed || giPick == cellOf(c.name, nullptr));
    // 10 twips right and down.
    ::drawPressed(c.name, pressed);
    ::drawPressed(c.tel, pressed);
}

void KanaPad::paintEvent(QPaintEvent* event) {
    // The stripes, frames and rules of the cells, under the cells' labels: drawn here, so
    // a search repaints the names and telephones and little else.
    if (!m_options.cells) return;
    OwnPainter p(this);
    p.setClipRegion(event->region());
    p.setPen(palette().color(QPalette::WindowText));
    // A row's frame overlaps the next one's by its rule, so the rules are placed where they
    // are drawn, not the cells' edges: one rule between two rows however they round.
    for (int n = 1; n <= kResultCells; ++n) {
        const int x = twips(((n - 1) / 10) * kCellPitchX);
        const int y = m_cellsTop + twips(((n - 1) % 10) * kCellPitchY);
        const QRect cell(OwnPainter::at(QPoint(x, y)),
                         OwnPainter::at(QPoint(x + twips(kCellW) - 1, y + twips(kCellH) - 1)));
        // A search repaints the cells whose text changed: the others are left alone.
        if (!event->region().intersects(cell)) continue;
        const int rule = OwnPainter::at(x + twips(kNameW));
        // Rows 1, 3, 5, 7 and 9 on pale yellow, the others white as the pickers are.
        p.fillRect(cell, vbColor((n - 1) % 2 == 0 ? 0x00EFFFFF : 0xFFFFFF));
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.drawLine(rule, cell.top(), rule, cell.bottom());
    }
}

int KanaPad::cellOf(QObject* label, bool* onName) const {
    for (int n = 1; n <= kResultCells; ++n) {
        if (label == m_cells[n].name || label == m_cells[n].tel) {
            if (onName) *onName = label == m_cells[n].name;
            return n;
        }
    }
    return 0;
}

bool KanaPad::eventFilter(QObject* obj, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
        t != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(obj, event);
    bool onName = false;
    const int n = cellOf(obj, &onName);
    if (n == 0) return QWidget::eventFilter(obj, event);
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() != Qt::LeftButton) return true;
    Cell& c = m_cells[n];
    const bool filled = !c.id->text().isEmpty();
    switch (t) {
    case QEvent::MouseButtonPress:
        m_afterDoubleClick = false;
        if (filled) {
            drawPressed(c, true);
            gbPressed = true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (filled && gbPressed) {
            drawPressed(c, false);
            gbPressed = false;
        }
        // The release that ends a double-click is no second click.
        if (!m_afterDoubleClick &&
            static_cast<QWidget*>(obj)->rect().contains(me->position().toPoint()))
            choose(n);
        m_afterDoubleClick = false;
        break;
    default:  // the double-click
        m_afterDoubleClick = true;
        if (filled) {
            if (giPick != n) choose(n);
            emit cellDoubleClicked(n, onName);
        }
        break;
    }
    return true;
}
