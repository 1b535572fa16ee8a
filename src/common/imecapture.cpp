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
#include <QStringList>
#include <QTextCharFormat>

#include <algorithm>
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
            // With its modifiers: Shift+Left selects what a commit then replaces.
            line.insert(QStringLiteral("key"), QKeySequence(key->keyCombination()).toString());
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

// What the input method composes in one box, and the reading of each of its commits.
class Composing {
public:
    struct Commit {
        QString reading;  // in katakana
        bool rest;        // a later piece of a conversion: reading is what is left of it
    };
    // Reads an input-method event before the box takes it; for a commit, its reading.
    std::optional<Commit> read(const QInputMethodEvent& ime) {
        std::optional<Commit> commit;
        if (!ime.commitString().isEmpty()) {
            const bool rest = std::exchange(m_piecesGoOn, false);
            QString reading = readingOfPreedit(std::exchange(m_reading, QString()));
            if (rest) reading = m_readingLeft;
            m_readingLeft.clear();  // until the box has taken this piece
            m_afterCommit = true;
            commit = Commit{toKatakana(reading), rest};
        }
        // A candidate of a conversion is no reading, whatever its form (a candidate
        // list also offers the romaji as typed): only what is being composed is.
        const QString preedit = ime.preeditString();
        if (preedit.isEmpty()) return commit;
        if (isConversion(ime)) {
            // Still converting right after a commit: the rest of the same conversion.
            if (m_afterCommit) m_piecesGoOn = true;
            return commit;
        }
        m_afterCommit = m_piecesGoOn = false;
        if (isKanaReading(preedit)) m_reading = preedit;
        return commit;
    }
    // What of a conversion's reading its taken pieces left for the next one.
    void leave(const QString& left) { m_readingLeft = left; }

private:
    QString m_reading;           // the last kana preedit since the last commit
    bool m_afterCommit = false;  // nothing composed since the last commit
    bool m_piecesGoOn = false;   // a conversion shown since: the next commit is its rest
    QString m_readingLeft;       // of the conversion, by the pieces the box has taken
};

// The reading a committed piece brings, in katakana: its own text where that can stand
// in a reading, else the reading composed for it; and what of a conversion's reading
// it leaves for the conversion's later pieces. A piece in kana takes its own part of
// the reading; the first piece that is not, all that is left.
struct PieceReading {
    QString reading;
    QString left;
    bool own = false;
};
PieceReading readingOfPiece(const QString& piece, const Composing::Commit& commit) {
    if (!isReadingText(piece)) return {commit.reading, {}, false};
    const QString own = toKatakana(piece);
    if (commit.reading.startsWith(own)) return {own, commit.reading.mid(own.size()), true};
    // The first piece took it all already.
    if (commit.rest) return {{}, {}, true};
    return {own, {}, true};
}

class ImeCapture : public QObject {
public:
    ImeCapture(QLineEdit* nameBox, QLineEdit* kanaBox, qint32 conversion)
        : QObject(nameBox), m_name(nameBox), m_kana(kanaBox), m_conversion(conversion) {
        setObjectName(QStringLiteral("ImeCapture"));
        nameBox->installEventFilter(this);
        resync();
        connect(nameBox, &QLineEdit::textEdited, this, &ImeCapture::nameEdited);
        // What the program puts into either box starts the pieces anew.
        connect(nameBox, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text != m_nameSeen) resync();
        });
        connect(kanaBox, &QLineEdit::textEdited, this, &ImeCapture::kanaEdited);
        connect(kanaBox, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text != m_kanaSeen) resync();
        });
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (obj != m_name || !m_kana || m_name->isReadOnly()) return false;
        switch (ev->type()) {
        case QEvent::InputMethod: composition(*static_cast<QInputMethodEvent*>(ev)); break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(ev);
            m_pending.reset();
            m_typed = typedText(*key);
            m_from = editFrom();
            m_undo = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
            break;
        }
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(ev)->key();
            if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && m_name->text().isEmpty())
                clearKana();
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::ContextMenu:
            m_pending.reset();
            m_typed.clear();
            m_from = -1;
            m_undo = ev->type() == QEvent::ContextMenu;  // its 元に戻す, やり直し
            break;
        default: break;
        }
        return false;  // the box sees every event: the capture only watches
    }

private:
    // A commit on its way into the box: its reading goes to the kana box once the box
    // has taken it, for what it kept of it.
    struct Pending {
        QString commit;  // as the input method sent it
        Composing::Commit reading;
    };

    // Where a change the box is about to make starts.
    int editFrom() const {
        return m_name->hasSelectedText() ? m_name->selectionStart() : m_name->cursorPosition();
    }

    void clearKana() {
        if (m_kana) m_kana->clear();
    }

    void resync() {
        m_nameSeen = m_name->text();
        m_kanaSeen = m_kana ? m_kana->text() : QString();
        m_pieces.reset(m_nameSeen, m_kanaSeen, m_conversion);
        m_history.clear();
    }

    // A key that reaches the box with its text was not taken by the input method: the
    // input method is closed, and the character goes into the reading as typed.
    static QString typedText(const QKeyEvent& ke) {
        const QString text = ke.text();
        for (const QChar c : text)
            if (c.unicode() < 32 || c.unicode() == 127 || c.category() == QChar::Other_Control)
                return {};
        return text;
    }

    void composition(const QInputMethodEvent& ime) {
        m_pending.reset();
        m_typed.clear();
        m_undo = false;
        // A selection goes as composing starts, the commit where the caret is.
        m_from = editFrom();
        const std::optional<Composing::Commit> commit = m_composing.read(ime);
        if (!commit) return;
        // A box's length limit cuts the commit after this: the box takes what fits.
        m_pending = Pending{ime.commitString(), *commit};
    }

    // The pieces a change of the name put in, with their readings.
    QList<NameReading::Piece> piecesOf(const QString& inserted, int at) {
        if (inserted.isEmpty()) return {};
        if (const std::optional<Pending> p = std::exchange(m_pending, std::nullopt)) {
            if (!p->commit.startsWith(inserted)) return {{inserted, {}}};
            const PieceReading r = readingOfPiece(inserted, p->reading);
            m_composing.leave(r.left);
            if (r.own) {
                const QList<NameReading::Piece> own =
                    NameReading::ownPieces(inserted, m_conversion);
                // A later piece in kana of a conversion whose first piece took its reading.
                QString reading;
                for (const NameReading::Piece& piece : own) reading += piece.reading;
                if (!r.reading.isEmpty() || m_pieces.giveBack(at, reading)) return own;
                QList<NameReading::Piece> bare;
                for (const NameReading::Piece& piece : own) bare.append({piece.name, {}});
                return bare;
            }
            // A conversion cut by the box's length: which part of the reading the kept
            // characters have is not known.
            if (inserted.size() < p->commit.size()) return {{inserted, {}}};
            return NameReading::convertedPieces(inserted, convertReading(r.reading, m_conversion),
                                                m_conversion);
        }
        if (!m_typed.isEmpty() && inserted == m_typed) {
            QList<NameReading::Piece> typed;
            for (const QChar c : inserted) typed.append({QString(c), QString(c)});
            return typed;
        }
        return {{inserted, {}}};  // pasted: no reading known
    }

    // The box has taken a change (textEdited comes from within its handling).
    void nameEdited(const QString& text) {
        const QString before = std::exchange(m_nameSeen, text);
        const bool undo = std::exchange(m_undo, false);
        if (!m_kana) return;
        if (m_pieces.name() != before || m_pieces.reading() != m_kana->text()) {
            m_pieces.reset(before, m_kana->text(), m_conversion);
            m_history.clear();
        }
        m_history.append(m_pieces);
        if (m_history.size() > kHistory) m_history.removeFirst();
        // Undone or done again: the name as it was brings back its reading as it was.
        const auto was = std::find_if(m_history.crbegin(), m_history.crend(),
                                      [&](const NameReading& r) { return r.name() == text; });
        if (undo && was != m_history.crend()) {
            m_pieces = *was;
        } else {
            const TextChange change = textChange(before, text, m_from);
            m_pieces.replaceName(change.at, change.removed, piecesOf(change.inserted, change.at));
        }
        m_from = -1;
        m_typed.clear();
        // The name emptied by the user (Backspace, Delete, cut) empties the reading.
        if (text.isEmpty()) m_pieces.reset({}, {}, m_conversion);
        writeKana(m_pieces.reading());
    }

    void kanaEdited(const QString& text) {
        const QString before = std::exchange(m_kanaSeen, text);
        m_history.clear();  // a reading corrected by hand is not undone with the name
        if (m_pieces.reading() != before) {
            m_pieces.reset(m_name->text(), text, m_conversion);
            return;
        }
        const TextChange change = textChange(before, text);
        m_pieces.replaceReading(change.at, change.removed, change.inserted);
    }

    void writeKana(const QString& reading) {
        if (!m_kana || m_kana->text() == reading) return;
        m_kanaSeen = reading;
        m_kana->setText(reading);
    }

    QLineEdit* m_name;
    QPointer<QLineEdit> m_kana;
    qint32 m_conversion;
    Composing m_composing;
    std::optional<Pending> m_pending;
    QString m_typed;  // a key's text on its way into the box
    int m_from = -1;  // where the box's next change starts, when known
    NameReading m_pieces;
    QString m_nameSeen, m_kanaSeen;  // the texts the pieces were last brought to
    // The name and its pieces before each change, for an undo of the name box to find.
    static constexpr qsizetype kHistory = 64;
    QList<NameReading> m_history;
    bool m_undo = false;  // the box's next change undoes or redoes one
};

// A kana box's own composing: the reading typed for a conversion goes in for it. The
// commit is changed on its way, so that what the box's other filters, and a log of what
// the input method sent, see is one event.
class KanaBoxReading : public QObject {
public:
    explicit KanaBoxReading(QLineEdit* box) : QObject(box) {
        setObjectName(QStringLiteral("KanaBoxReading"));
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::InputMethod) return false;
        auto* ime = static_cast<QInputMethodEvent*>(ev);
        const std::optional<Composing::Commit> commit = m_composing.read(*ime);
        if (!commit) return false;
        const PieceReading r = readingOfPiece(ime->commitString(), *commit);
        m_composing.leave(r.left);
        // Whether a piece in kanji before this one of the same conversion brought all of its
        // reading: its later pieces in kanji go in no more.
        if (!commit->rest) m_tookAll = false;
        const bool taken = std::exchange(m_tookAll, m_tookAll || (!r.own && !r.reading.isEmpty()));
        // A conversion with no reading composed for it goes in as it is: the save refuses it.
        if (!r.own && r.reading.isEmpty() && !taken) return false;
        // A piece in kana whose reading the conversion's first piece brought goes in no more.
        if (!r.own || r.reading.isEmpty())
            ime->setCommitString(r.reading, ime->replacementStart(), ime->replacementLength());
        return false;
    }

private:
    Composing m_composing;
    bool m_tookAll = false;
};

}  // namespace

QList<NameReading::Piece> NameReading::ownPieces(const QString& text, qint32 conversion) {
    QList<Piece> pieces;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        pieces.append({one, convertReading(toKatakana(one), conversion)});
    }
    return pieces;
}

QList<NameReading::Piece> NameReading::convertedPieces(const QString& name, const QString& reading,
                                                       qint32 conversion) {
    QStringList chars;
    for (const char32_t c : name.toUcs4()) chars << QString::fromUcs4(&c, 1);
    qsizetype first = 0, last = chars.size();  // the characters of the middle piece
    QString rest = reading;
    // The piece of a character at one end, where it is kana and the reading ends so.
    auto own = [&](const QString& one, bool atStart) -> std::optional<Piece> {
        if (!isReadingText(one)) return std::nullopt;
        const QString r = convertReading(toKatakana(one), conversion);
        if (r.isEmpty() || rest.size() <= r.size()) return std::nullopt;
        if (atStart ? !rest.startsWith(r) : !rest.endsWith(r)) return std::nullopt;
        return Piece{one, r};
    };
    // Each end in turn, while the middle keeps a character and a reading of its own.
    QList<Piece> before, after;
    while (last - first > 1) {
        const std::optional<Piece> p = own(chars[last - 1], false);
        if (!p) break;
        rest.chop(p->reading.size());
        after.prepend(*p);
        --last;
    }
    while (last - first > 1) {
        const std::optional<Piece> p = own(chars[first], true);
        if (!p) break;
        rest.remove(0, p->reading.size());
        before.append(*p);
        ++first;
    }
    return before + QList<Piece>{{chars.mid(first, last - first).join(QString()), rest}} + after;
}

void NameReading::reset(const QString& name, const QString& reading, qint32 conversion) {
    m_pieces.clear();
    if (isReadingText(name)) {
        const QList<Piece> own = ownPieces(name, conversion);
        QString whole;
        for (const Piece& p : own) whole += p.reading;
        if (whole == reading) {
            m_pieces = own;
            return;
        }
    }
    if (name.isEmpty()) {
        if (!reading.isEmpty()) m_pieces.append({name, reading});
        return;
    }
    m_pieces = convertedPieces(name, reading, conversion);
}

void NameReading::replaceName(int at, int removed, const QList<Piece>& pieces) {
    QList<Piece> out;
    qsizetype place = -1;  // where in out the new pieces go
    QString gone;          // the readings of the pieces the change removes whole
    int start = 0;
    const int end = at + removed;
    for (const Piece& p : std::as_const(m_pieces)) {
        const int size = int(p.name.size());
        const int from = start;
        start += size;
        // A reading with no name (typed by hand before the name) stays where it is.
        if (size == 0 ? from <= at : from + size <= at) {
            out.append(p);  // before the change
            continue;
        }
        if (from >= end || size == 0) {
            if (place < 0) place = out.size();
            out.append(p);  // after it
            continue;
        }
        const QString left = p.name.left(qMax(0, at - from));
        const QString right = p.name.mid(qMin(size, end - from));
        if (left.isEmpty() && right.isEmpty()) {
            gone += p.reading;  // gone, and its reading with it
            continue;
        }
        if (!left.isEmpty()) out.append({left, p.reading});
        if (place < 0) place = out.size();
        if (!right.isEmpty()) out.append({right, left.isEmpty() ? p.reading : QString()});
    }
    if (place < 0) place = out.size();
    QList<Piece> put = pieces;
    // Text of no known reading put over whole pieces (a paste, a variant of the same
    // kanji) keeps their reading.
    if (!put.isEmpty() &&
        std::all_of(put.begin(), put.end(), [](const Piece& p) { return p.reading.isEmpty(); }))
        put.first().reading = gone;
    for (qsizetype i = 0; i < put.size(); ++i) out.insert(place + i, put[i]);
    m_pieces = out;
}

void NameReading::replaceReading(int at, int removed, const QString& inserted) {
    int start = 0;
    for (Piece& p : m_pieces) {
        const int size = int(p.reading.size());
        const int from = qMax(at, start), to = qMin(at + removed, start + size);
        start += size;
        if (to > from) p.reading.remove(from - (start - size), to - from);
    }
    if (inserted.isEmpty()) return;
    start = 0;
    for (Piece& p : m_pieces) {
        if (at <= start + p.reading.size()) {
            p.reading.insert(at - start, inserted);
            return;
        }
        start += int(p.reading.size());
    }
    m_pieces.append({{}, inserted});
}

bool NameReading::giveBack(int at, const QString& reading) {
    int start = 0;
    Piece* before = nullptr;
    for (Piece& p : m_pieces) {
        start += int(p.name.size());
        if (start == at && !p.name.isEmpty()) before = &p;
        if (start >= at) break;
    }
    if (!before || reading.isEmpty() || before->reading.size() <= reading.size() ||
        !before->reading.endsWith(reading))
        return false;
    before->reading.chop(reading.size());
    return true;
}

QString NameReading::name() const {
    QString name;
    for (const Piece& p : m_pieces) name += p.name;
    return name;
}

QString NameReading::reading() const {
    QString reading;
    for (const Piece& p : m_pieces) reading += p.reading;
    return reading;
}

TextChange textChange(const QString& before, const QString& after, int from) {
    const int shorter = int(qMin(before.size(), after.size()));
    int prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
    if (from >= 0) prefix = qMin(prefix, from);
    int suffix = 0;
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return {prefix, int(before.size()) - prefix - suffix,
            after.mid(prefix, after.size() - prefix - suffix)};
}

void gprcImeCapture(QLineEdit* nameBox, QLineEdit* kanaBox, qint32 conversion) {
    if (!nameBox || !kanaBox) return;
    startImeLog();
    if (nameBox->findChild<QObject*>(QStringLiteral("ImeCapture"), Qt::FindDirectChildrenOnly))
        return;
    new ImeCapture(nameBox, kanaBox, conversion);
}

void takeReadingsOnly(QLineEdit* kanaBox) {
    if (!kanaBox) return;
    startImeLog();
    if (kanaBox->findChild<QObject*>(QStringLiteral("KanaBoxReading"), Qt::FindDirectChildrenOnly))
        return;
    new KanaBoxReading(kanaBox);
}

void guardIbusRepeatedCommits() {
    static bool installed = false;
    if (installed || !qApp || qEnvironmentVariable("QT_IM_MODULE") != QLatin1String("ibus")) return;
    installed = true;
    qApp->installEventFilter(new IbusRepeatedCommits);
}
