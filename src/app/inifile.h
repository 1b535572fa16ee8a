#pragma once
// The settings file in the Windows profile format, read and written one key at a
// time as the profile-string calls did. No widget header.
//
// - Lines end with CR LF, CR or LF; the text is CP932.
// - "[name]" opens a section; blanks before "[" and around the name do not count,
//   and the name ends at the first "]" (or the line's end). Lines before the first
//   section belong to none. Only the first of two equal sections is read.
// - "key=value": blanks (space, tab, vertical tab) around the key and the value do
//   not count; a line whose key starts with ";" is a comment. Section and key names
//   compare without regard to case; the first equal key counts.
// - A value enclosed in a pair of equal quotes (' or ") loses them. At most 1023
//   bytes come back, in whole characters, up to the first NUL.
// - Writing replaces the key's value in place (the key keeps its spelling), adds a
//   missing key after the last line of its section, and a missing section at the
//   end; the value is written as given; new lines end with CR LF; every other line
//   keeps its bytes.
//   Characters CP932 cannot hold are written as 〓 and counted.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <optional>

// A settings file decoded and parsed once, for reading several keys.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QByteArray& bytes);
    // The file at path; an empty one when it is missing or unreadable.
    static IniFile read(const QString& path);

    // The value of a key; "" when the section or the key is missing.
    QString value(const QString& section, const QString& key) const;
    // Writes a key; answers the characters written as 〓.
    int setValue(const QString& section, const QString& key, const QString& value);
    const QByteArray& bytes() const { return m_bytes; }

    // One line: where its bytes and its decoded text are, and what it is.
    struct Line {
        enum Kind : quint8 { Blank, Section, Key, Comment };
        Kind kind = Blank;
        qsizetype start = 0;  // its bytes in [start, end), its line break in [end, next)
        qsizetype end = 0;
        qsizetype next = 0;
        qsizetype text = 0;  // its decoded text in [text, textEnd) of the decoded file
        qsizetype textEnd = 0;
        qsizetype name = 0;  // the section's or the key's name in [name, nameEnd)
        qsizetype nameEnd = 0;
        qsizetype eq = -1;  // where "=" is in the decoded file; -1 when there is none
        bool hasBreak() const { return next > end; }
    };

private:
    void parse();
    QStringView textOf(const Line& l) const;
    QStringView nameOf(const Line& l) const;
    // The lines [first, last) of the first section of that name; first < 0 when there is none.
    void findSection(const QString& section, int& first, int& last) const;
    QByteArray m_bytes;
    QString m_text;  // the bytes decoded
    QVector<Line> m_lines;
};

// The value of a key in the file's bytes; "" when the section or the key is missing.
QString iniValue(const QByteArray& file, const QString& section, const QString& key);
// The file's bytes after writing the key (an empty file for a missing one).
QByteArray iniWithValue(const QByteArray& file, const QString& section, const QString& key,
                        const QString& value);

// The value of a key; "" when the file, the section or the key is missing or unreadable.
QString mfunGetIni(const QString& section, const QString& key, const QString& path);

// Writes a key, creating the file and the section when they are missing. The file
// is replaced whole and synced, so a failure leaves it as it was. Throws a Failure
// when the file cannot be read or written (a folder of that name among them).
// Answers the characters written as 〓.
int mprcPutIni(const QString& section, const QString& key, const QString& value,
               const QString& path);
// Writes several keys of a section in this order, in one replacement of the file.
int mprcPutIni(const QString& section, const QList<QPair<QString, QString>>& values,
               const QString& path);

// The settings file beside the program.
QString iniPath();

// Trim as the title uses it: half-width and full-width spaces at both ends.
QString trimSpaces(const QString& text);

// The title's style values as the settings file holds them; empty when the text is
// missing, empty or not a number (the label then keeps that part of its look).
std::optional<quint32> iniColour(const QString& text);   // 0 .. &HFFFFFF
std::optional<double> iniFontSize(const QString& text);  // above 0
std::optional<bool> iniFlag(const QString& text);        // set when the number equals 1
// The font size as written: a single-precision number with at most seven digits.
QString iniFontSizeText(double points);
