#include "common/imecapture.h"

#include "common/helpers.h"
#include "common/kanaconv.h"
#include "common/widgets.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTextCharFormat>

#include <optional>
#include <utility>

// Linux input methods report no reading with the committed text. The reading
// of a conversion is the last kana preedit the input method showed before it
// committed; a commit that follows no such preedit has no reading, unless it is
// kana itself. A conversion committed in several pieces (mozc commits the
// segments before the chosen one, and shows the rest still converting) gives its
// reading once: a piece in kana takes its own part of it, the first piece that
// is not kana all that is left. The kana box can always be corrected by hand.

namespace {

// The romaji input of fcitx5-mozc, fcitx5-anthy and ibus-mozc shows a last n
// as a letter (mozc full width) until the next key decides it; a conversion
// makes it ん, as it makes a kana commit of the same preedit end in ん.
QString readingOfPreedit(const QString& preedit) {
    if (preedit.endsWith(u'n') || preedit.endsWith(u'ｎ'))
        return preedit.left(preedit.size() - 1) + u'ん';
    return preedit;
}

// The three input methods show a conversion with its chosen segment on a
// background of its own; what is being composed is only underlined.
bool isConversion(const QInputMethodEvent& ime) {
    for (const QInputMethodEvent::Attribute& a : ime.attributes())
        if (a.type == QInputMethodEvent::TextFormat &&
            qvariant_cast<QTextFormat>(a.value).hasProperty(QTextFormat::BackgroundBrush))
            return true;
    return false;
}

// LUMISALO_IME_LOG names a file that gets, one JSON object a line, every
// input-method event, key press and focus change that a text box gets, and every
// click with the box under it: what the desktop's input method really sends, for
// the capture's recordings (scripts/ime-check --record).
class ImeLog : public QObject {
public:
    explicit ImeLog(const QString& path) : QObject(qApp), m_file(path) {
        m_file.open(QIODevice::Append | QIODevice::Text);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        // A click is logged as its window gets it, before the focus moves.
        if (ev->type() == QEvent::MouseButtonPress && obj->isWindowType()) {
            const QPoint at = static_cast<QMouseEvent*>(ev)->globalPosition().toPoint();
            if (const QWidget* w = QApplication::widgetAt(at))
                write({{QStringLiteral("to"), w->objectName()}, {QStringLiteral("click"), true}});
            return false;
        }
        if (!qobject_cast<QLineEdit*>(obj)) return false;
        QJsonObject line{{QStringLiteral("to"), obj->objectName()}};
        switch (ev->type()) {
        case QEvent::InputMethod: {
            const auto* ime = static_cast<QInputMethodEvent*>(ev);
            QJsonArray attrs;
            for (const QInputMethodEvent::Attribute& a : ime->attributes()) {
                QJsonArray one{int(a.type), a.start, a.length};
                if (a.type == QInputMethodEvent::TextFormat) {
                    const QTextCharFormat f = qvariant_cast<QTextFormat>(a.value).toCharFormat();
                    one << int(f.underlineStyle()) << f.hasProperty(QTextFormat::BackgroundBrush);
                }
                attrs << one;
            }
            line.insert(QStringLiteral("preedit"), ime->preeditString());
            line.insert(QStringLiteral("attrs"), attrs);
            line.insert(QStringLiteral("commit"), ime->commitString());
            if (ime->replacementLength() || ime->replacementStart())
                line.insert(QStringLiteral("replace"),
                            QJsonArray{ime->replacementStart(), ime->replacementLength()});
            break;
        }
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(ev);
            line.insert(QStringLiteral("key"), QKeySequence(key->key()).toString());
            line.insert(QStringLiteral("text"), key->text());
            break;
        }
        case QEvent::FocusIn: line.insert(QStringLiteral("focus"), true); break;
        default: return false;
        }
        write(line);
        return false;
    }

private:
    void write(const QJsonObject& line) {
        m_file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        m_file.flush();
    }

    QFile m_file;
};

void startImeLog() {
    static bool started = false;
    if (started || !qApp) return;
    started = true;
    const QString path = qEnvironmentVariable("LUMISALO_IME_LOG");
    if (!path.isEmpty()) qApp->installEventFilter(new ImeLog(path));
}

// Qt 6.4's ibus plugin repeats a commit in two ways.
// - A click ends the composition: the plugin commits the preedit itself, then
//   resets the ibus context, and ibus commits the same preedit once more a
//   moment later, into whatever box has the focus by then. Between a click
//   while composing and the next preedit, the second commit of that preedit is
//   dropped.
// - The program moves the focus while it handles a commit (a search that finds
//   one customer goes to its key): the focus move makes the plugin commit the
//   preedit it still holds, the one the commit being handled replaced, into the
//   same box. A commit of that preedit that comes before the event loop is back
//   from the commit, with no preedit between, is dropped.
class IbusRepeatedCommits : public QObject {
public:
    IbusRepeatedCommits() : QObject(qApp) {}

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::MouseButtonPress && obj->isWindowType()) {
            if (!m_preedit.isEmpty()) m_expected = {m_preedit, 0};
            return false;
        }
        if (ev->type() != QEvent::InputMethod || !obj->isWidgetType()) return false;
        const auto* ime = static_cast<QInputMethodEvent*>(ev);
        const QString commit = ime->commitString();
        if (m_handling && ime->preeditString().isEmpty() && commit == *m_handling) return true;
        const QString replaced = std::exchange(m_preedit, ime->preeditString());
        m_handling.reset();
        if (!commit.isEmpty() && !replaced.isEmpty()) {
            m_handling = replaced;
            QMetaObject::invokeMethod(
                this, [this] { m_handling.reset(); }, Qt::QueuedConnection);
        }
        if (!m_expected) return false;
        if (!m_preedit.isEmpty() || (!commit.isEmpty() && commit != m_expected->first)) {
            m_expected.reset();
            return false;
        }
        if (commit.isEmpty()) return false;
        if (m_expected->second++ == 0) return false;  // the plugin's own, where the caret was
        m_expected.reset();
        return true;
    }

private:
    QString m_preedit;                                  // of the box the input method composes in
    std::optional<std::pair<QString, int>> m_expected;  // the preedit, its commits seen
    std::optional<QString> m_handling;  // the preedit a commit replaced, until the loop is back
};

class ImeCapture : public QObject {
public:
    ImeCapture(QLineEdit* nameBox, QLineEdit* kanaBox, qint32 conversion)
        : QObject(nameBox), m_name(nameBox), m_kana(kanaBox), m_conversion(conversion) {
        setObjectName(QStringLiteral("ImeCapture"));
        nameBox->installEventFilter(this);
        connect(nameBox, &QLineEdit::textEdited, this, [this](const QString& text) {
            kept();
            // The name emptied by the user (Backspace, Delete, cut) empties the reading.
            if (text.isEmpty()) clearKana();
        });
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (obj != m_name || !m_kana || m_name->isReadOnly()) return false;
        switch (ev->type()) {
        case QEvent::InputMethod: composition(*static_cast<QInputMethodEvent*>(ev)); break;
        case QEvent::KeyPress:
            m_pending.reset();
            typed(*static_cast<QKeyEvent*>(ev));
            break;
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(ev)->key();
            if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && m_name->text().isEmpty())
                clearKana();
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::ContextMenu: m_pending.reset(); break;
        default: break;
        }
        return false;  // the box sees every event: the capture only watches
    }

private:
    // A commit on its way into the box: its reading goes to the kana box once
    // the box has taken it, for what it kept of it.
    struct Pending {
        QString commit;      // as the input method sent it
        QString reading;     // the input method's, from the preedit before the commit
        int caret = 0;       // read before the box inserts the commit
        int keptBefore = 0;  // the box's characters that the commit does not replace
        bool rest = false;   // a later piece of a conversion: reading is what is left of it
    };

    void clearKana() {
        if (m_kana) m_kana->clear();
    }

    // A key that reaches the box with its text was not taken by the input
    // method: the input method is closed, and the character goes in as typed.
    void typed(const QKeyEvent& ke) {
        const QString text = ke.text();
        if (text.isEmpty()) return;
        for (const QChar c : text)
            if (c.unicode() < 32 || c.unicode() == 127 || c.category() == QChar::Other_Control)
                return;
        m_kana->setText(m_kana->text() + text);
    }

    void composition(const QInputMethodEvent& ime) {
        const QString result = ime.commitString();
        const std::optional<Pending> refused = std::exchange(m_pending, std::nullopt);
        if (!result.isEmpty()) {
            const bool rest = std::exchange(m_piecesGoOn, false);
            QString reading = readingOfPreedit(std::exchange(m_reading, QString()));
            if (rest) reading = m_readingLeft;
            m_readingLeft.clear();  // until the box has taken this piece
            m_afterCommit = true;
            m_pending = Pending{result, reading, caretPosition(m_name),
                                int(m_name->text().size() - m_name->selectedText().size()), rest};
            // A box's length limit refuses a commit that does not fit and sends what
            // fits again from within it: the cut copy is the refused commit's.
            if (refused && reading.isEmpty() && refused->commit.startsWith(result)) {
                m_pending->commit = refused->commit;
                m_pending->reading = refused->reading;
            }
        }
        // A candidate of a conversion is no reading, whatever its form (a candidate
        // list also offers the romaji as typed): only what is being composed is.
        const QString preedit = ime.preeditString();
        if (preedit.isEmpty()) return;
        if (isConversion(ime)) {
            // Still converting right after a commit: the rest of the same conversion.
            if (m_afterCommit) m_piecesGoOn = true;
            return;
        }
        m_afterCommit = m_piecesGoOn = false;
        if (isKanaReading(preedit)) m_reading = preedit;
    }

    // The box has taken a commit (textEdited comes from within its handling).
    void kept() {
        if (!m_pending || !m_kana) return;
        const Pending p = *std::exchange(m_pending, std::nullopt);
        const qsizetype length = m_name->text().size() - p.keptBefore;
        if (length <= 0) return;
        const QString kept = p.commit.left(length);
        const QString reading = toKatakana(p.reading);
        QString taken;
        if (gfunIsSingleByte(toHalfWidth(kept)) || isKanaReading(kept)) {
            // Letters, digits, symbols and kana are their own reading; a piece of a
            // conversion gives no more of it than is left.
            taken = toKatakana(kept);
            if (reading.startsWith(taken))
                m_readingLeft = reading.mid(taken.size());
            else if (p.rest)
                taken.clear();
        } else if (kept.size() == p.commit.size()) {
            taken = reading;
        }
        // A conversion cut by the box's length: which part of the reading the kept
        // characters have is not known.
        const QString piece = convertReading(taken, m_conversion);
        if (!piece.isEmpty())
            m_kana->setText(p.caret > 0 ? m_kana->text() + piece : piece + m_kana->text());
    }

    QLineEdit* m_name;
    QPointer<QLineEdit> m_kana;
    qint32 m_conversion;
    QString m_reading;  // the last kana preedit since the last commit
    std::optional<Pending> m_pending;
    bool m_afterCommit = false;  // nothing composed since the last commit
    bool m_piecesGoOn = false;   // a conversion shown since: the next commit is its rest
    QString m_readingLeft;       // of the conversion, by the pieces the box has taken
};

}  // namespace

void gprcImeCapture(QLineEdit* nameBox, QLineEdit* kanaBox, qint32 conversion) {
    if (!nameBox || !kanaBox) return;
    startImeLog();
    if (nameBox->findChild<QObject*>(QStringLiteral("ImeCapture"), Qt::FindDirectChildrenOnly))
        return;
    new ImeCapture(nameBox, kanaBox, conversion);
}

void guardIbusRepeatedCommits() {
    static bool installed = false;
    if (installed || !qApp || qEnvironmentVariable("QT_IM_MODULE") != QLatin1String("ibus")) return;
    installed = true;
    qApp->installEventFilter(new IbusRepeatedCommits);
}
