#pragma once
// Fills a kana box with the reading of what the input method commits into its
// name box, in the form the capture's conversion code asks for.
#include "common/kanaconv.h"

#include <QList>

class QLineEdit;

// The pieces of a name, each with its reading, in the name's order: how a capture
// knows where in the reading a piece put into the name goes. No widget.
class NameReading {
public:
    struct Piece {
        QString name;
        QString reading;
        bool operator==(const Piece&) const = default;
    };
    // Each character of a text that is its own reading (isReadingText), with its
    // reading in the form the conversion code asks for.
    static QList<Piece> ownPieces(const QString& text, qint32 conversion);
    // A converted name and its reading (in the form the conversion code asks for): the
    // kana at either end of the name that the reading ends the same way is its own
    // reading, a piece a character (佐藤ゆい, ｻﾄｳﾕｲ: 佐藤 ｻﾄｳ, ゆ ﾕ, い ｲ), so that deleting
    // it takes it out of the reading; the rest one piece with the rest of the reading.
    static QList<Piece> convertedPieces(const QString& name, const QString& reading,
                                        qint32 conversion);

    // A name and its reading whose pieces are not known (a loaded record): a piece a
    // character where each character is its own reading, else as a conversion.
    void reset(const QString& name, const QString& reading, qint32 conversion);
    // The name's characters from at, removed of them, replaced by pieces. A piece that
    // loses some of its characters keeps its reading; one that loses all, loses it, but
    // to new pieces of no reading (pasted over it).
    // Put inside a piece, new pieces follow its reading (which part of a reading a
    // kanji has is not known).
    void replaceName(int at, int removed, const QList<Piece>& pieces);
    // The reading changed by hand: from at, removed characters replaced by inserted;
    // the piece whose reading the change falls in takes it.
    void replaceReading(int at, int removed, const QString& inserted);
    // The piece that ends where the name's character at starts gives up the end of its
    // reading where it is reading (a conversion whose first piece took all of it, and
    // whose later piece brings its own); whether it did.
    bool giveBack(int at, const QString& reading);

    QString name() const;
    QString reading() const;
    const QList<Piece>& pieces() const { return m_pieces; }

private:
    QList<Piece> m_pieces;
};

// Where two texts differ: from at, removed characters of the first replaced by inserted.
// A change starts no later than from (the caret before it; -1: anywhere), as where a
// character is repeated a diff alone cannot tell.
struct TextChange {
    int at = 0;
    int removed = 0;
    QString inserted;
};
TextChange textChange(const QString& before, const QString& after, int from = -1);

// Attaches the capture to a name box and its kana box with its own conversion code
// (vbNarrow, vbWide); once per pair: calling it again for the same name box changes
// nothing. Attached after the name box's typed-length limit (limitTyped), it sees a
// commit before the limit cuts it, and the box's change after.
void gprcImeCapture(QLineEdit* nameBox, QLineEdit* kanaBox, qint32 conversion);

// A kana box takes readings only: an input-method commit that cannot stand in a reading
// (a kanji conversion) goes in as the kana typed for it. Once per box.
void takeReadingsOnly(QLineEdit* kanaBox);

// Keeps Qt's ibus plugin from committing a text twice: on a click while the ibus input
// method composes, and on a focus move the program makes while it handles a commit;
// nothing under other input methods.
void guardIbusRepeatedCommits();
