#include "common/widgets.h"

#include "common/basTidewell.h"
#include "common/vbformat.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
#include <QTextEdit>
#include <QWheelEvent>

QColor vbColor(quint32 bgr) { return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff); }

// ---- buttons ----

// ---- CaptionButton ----

QRect CaptionButton::captionRect() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
}

namespace {
// Lays the caption out in lines no wider than width.
QStringList wrapCaption(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}
}  // namespace

QStringList CaptionButton::captionLines() const {
    const int width = captionRect().width();
    if (text().contains(QLatin1Char('\n'))) {
        QStringList lines;
        for (const QString& part : text().split(QLatin1Char('\n')))
            lines << wrapCaption(part, font(), width);
        return lines;
    }
    const QString caption = text();
    // A last word spread with ideographic blanks ("戻　　る") was written as the
    // button's second line: "登録して戻　　る" is 登録して over 戻　　る.
    const QString last = caption.right(4);
    if (caption.size() > 4 && last.contains(QChar(0x3000)) && last[0] != QChar(0x3000) &&
        caption[caption.size() - 5] != QChar(0x3000))
        return wrapCaption(caption.left(caption.size() - 4), font(), width) << last;
    return wrapCaption(caption, font(), width);
}

void CaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(captionRect(), Qt::AlignCenter, captionLines().join(QLatin1Char('\n')));
}

QPushButton* functionButton(QWidget* parent, const QString& name, const QString& caption,
                            const QRect& geometry, int pointSize) {
    auto* b = new CaptionButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    QFont f = b->font();
    if (pointSize > 0) f.setPointSize(pointSize);
    f.setBold(true);
    b->setFont(f);
    return b;
}

// ---- FocusHolder ----

FocusHolder::FocusHolder(QWidget* parent, std::function<void()> onFocus)
    : FocusHolder(parent, QString(), [f = std::move(onFocus)](Qt::FocusReason) {
          if (f) f();
      }) {}

FocusHolder::FocusHolder(QWidget* parent, const QString& name,
                         std::function<void(Qt::FocusReason)> onFocus)
    : QWidget(parent), m_onFocus(std::move(onFocus)) {
    if (!name.isEmpty()) setObjectName(name);
    setFocusPolicy(Qt::TabFocus);
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FocusHolder::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (m_onFocus) m_onFocus(event->reason());
}

// ---- LabelButton ----

LabelButton::LabelButton(QWidget* parent, const QString& name, const QString& companionName,
                         const QString& caption)
    : QLabel(caption, parent), m_companion(new QLabel(parent)) {
    setObjectName(name);
    m_companion->setObjectName(companionName);
    m_companion->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_companion->setLineWidth(0);
    m_companion->setAutoFillBackground(false);
    setAlignment(Qt::AlignCenter);
    m_companion->stackUnder(this);
}

void LabelButton::setGeometry(int x, int y, int w, int h) {
    m_rest = QRect(x, y, w, h);
    QLabel::setGeometry(m_rest);
    m_companion->setGeometry(m_rest);
}

void LabelButton::setVisible(bool visible) {
    QLabel::setVisible(visible);
    m_companion->setVisible(visible);
}

void LabelButton::setChosen(bool chosen, const QColor& colour) {
    m_chosen = chosen;
    m_companion->setAutoFillBackground(chosen);
    QPalette p = m_companion->palette();
    p.setColor(QPalette::Window, chosen ? colour : palette().color(QPalette::Button));
    m_companion->setPalette(p);
}

void LabelButton::drawPressed(bool pressed) {
    m_companion->setLineWidth(pressed ? 1 : 0);
    // 10 twips right and down.
    QLabel::setGeometry(pressed ? m_rest.translated(1, 1) : m_rest);
}

void LabelButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    m_down = true;
    gbPressed = true;
    drawPressed(true);
}

void LabelButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_down) return;
    m_down = false;
    gbPressed = false;
    drawPressed(false);
    if (rect().contains(event->position().toPoint())) emit clicked();
}

// ---- wheel ----

int wheelTarget(int value, int minimum, int maximum, int delta) {
    const int target = value + int(roundHalfEven(delta / -120.0));
    return target >= minimum && target <= maximum ? target : value;
}

void mprcScrollWheel(QScrollBar* bar, int delta) {
    if (!bar || !bar->isEnabled()) return;
    bar->setValue(wheelTarget(bar->value(), bar->minimum(), bar->maximum(), delta));
}

WheelScroller::WheelScroller(QWidget* screen, std::function<QScrollBar*(const QPoint&)> barAt)
    : QObject(screen), m_screen(screen), m_barAt(std::move(barAt)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool WheelScroller::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() != QEvent::Wheel) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w || w->window() != m_screen) return false;
    auto* we = static_cast<QWheelEvent*>(event);
    m_pending += we->angleDelta().y();
    const int notches = m_pending / 120;
    if (notches != 0) {
        m_pending -= notches * 120;
        const QPoint pos = m_screen->mapFromGlobal(we->globalPosition().toPoint());
        mprcScrollWheel(m_barAt(pos), notches * 120);
    }
    return true;
}

QScrollBar* listScrollBar(QWidget* screen, const QString& name, const QRect& geometry, int minimum,
                          int maximum, int pageStep, std::function<void()> onChange) {
    auto* bar = new QScrollBar(Qt::Vertical, screen);
    bar->setObjectName(name);
    if (geometry.isValid()) bar->setGeometry(geometry);
    bar->setRange(minimum, maximum);
    bar->setPageStep(pageStep);
    bar->setSingleStep(1);
    bar->setValue(minimum);
    bar->setFocusPolicy(Qt::NoFocus);
    QObject::connect(bar, &QScrollBar::valueChanged, screen, [f = std::move(onChange)] { f(); });
    new WheelScroller(screen, [bar](const QPoint&) { return bar; });
    return bar;
}

// ---- BusyCursor ----

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

// ---- controls by name ----

QString controlName(const QString& name, int index) {
    return index < 0 ? name : name + QLatin1Char('_') + QString::number(index);
}

namespace {
MissingControlHandler g_missingControl;
}

void setMissingControlHandler(MissingControlHandler handler) {
    g_missingControl = std::move(handler);
}

void reportMissingControl(const QWidget* screen, const QString& control, const char* problem) {
    const QString text = (screen ? screen->objectName() : QStringLiteral("(no screen)")) +
                         QLatin1Char('.') + control + QStringLiteral(": ") + QLatin1String(problem);
    if (g_missingControl) {
        g_missingControl(text);
        return;
    }
    Q_ASSERT_X(false, "reportMissingControl", qPrintable(text));
    qWarning("%s", qPrintable(text));
}

QString controlText(const QWidget* screen, const QString& name, int index) {
    QWidget* w = ctl(screen, name, index);
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
    if (w) reportMissingControl(screen, controlName(name, index), "holds no text");
    return {};
}

bool setControlText(QWidget* screen, const QString& name, const QString& text, int index) {
    QWidget* w = ctl(screen, name, index);
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        t->setPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setPlainText(text);
    else {
        if (w) reportMissingControl(screen, controlName(name, index), "holds no text");
        return false;
    }
    return true;
}

// ---- caret ----

int caretPosition(const QLineEdit* box) {
    return box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
}

bool caretAtStart(const QLineEdit* box) { return caretPosition(box) == 0; }

bool caretAtEnd(const QLineEdit* box) { return caretPosition(box) == box->text().size(); }
