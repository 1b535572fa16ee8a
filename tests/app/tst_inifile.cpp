// The settings file: reading and writing one key at a time, byte for byte.
#include "app/inifile.h"
#include "common/cp932.h"
#include "data/connection.h"
#include "platform/filecopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace {
// The settings file holds CP932 bytes, so rows with Japanese text convert their Unicode literals
// here. Rows that need exact or broken bytes spell them out as a QByteArray.
QByteArray sj(const QString& text) { return toCp932(text); }

// The marker text keeps a file that can't be opened distinct from an empty one, since both would
// otherwise compare as an empty array.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
}  // namespace

// Checks the settings file at two levels. The reads and writes slots run their tables through
// functions that take and return bytes, so no disk is involved. The last two tests go through real
// files in a temporary folder and inject errors at single steps of a save. Qt Test calls each
// _data slot before the test of the same name, which then runs once per row.
class IniFileTest : public QObject {
    Q_OBJECT
private slots:
    void reads_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString s = QStringLiteral("AppTitle"), k = QStringLiteral("Name");
        QTest::newRow("plain") << sj("[AppTitle]\r\nName=サロン花\r\n") << s << k << "サロン花";
        QTest::newRow("names ignore case") << sj("[apptitle]\r\nNAME=x\r\n") << s << k << "x";
        // Spaces, tabs and the vertical tab are trimmed around section, key and value, while the
        // space between x and y stays.
        QTest::newRow("blanks around everything")
            << QByteArray("  [ AppTitle\t]  \r\n \t Name \t= \v x y \t\r\n") << s << k << "x y";
        QTest::newRow("caller's spaces") << QByteArray("[AppTitle]\r\nName=x\r\n") << " AppTitle "
                                         << " Name "
                                         << "x";
        // U+3000 is not one of the blanks trimmed from a value, unlike in trimSpaces further down.
        QTest::newRow("full-width spaces stay")
            << sj("[AppTitle]\r\nName=　花　\r\n") << s << k << "　花　";
        // Blanks outside the quotes go first, then the pair of quotes. What stood inside is not
        // trimmed again, so " a " keeps its spaces.
        QTest::newRow("double quotes")
            << QByteArray("[AppTitle]\r\nName=  \" a \"  \r\n") << s << k << " a ";
        QTest::newRow("single quotes") << QByteArray("[AppTitle]\r\nName='a'\r\n") << s << k << "a";
        QTest::newRow("outer quotes only")
            << QByteArray("[AppTitle]\r\nName=\"'a'\"\r\n") << s << k << "'a'";
        QTest::newRow("unequal quotes")
            << QByteArray("[AppTitle]\r\nName=\"a'\r\n") << s << k << "\"a'";
        // A lone quote is both the first and the last character of the value, so a pair needs at
        // least two characters before it is stripped.
        QTest::newRow("one quote") << QByteArray("[AppTitle]\r\nName=\"\r\n") << s << k << "\"";
        QTest::newRow("empty quotes") << QByteArray("[AppTitle]\r\nName=\"\"\r\n") << s << k << "";
        QTest::newRow("missing key") << QByteArray("[AppTitle]\r\nColor=255\r\n") << s << k << "";
        QTest::newRow("missing section") << QByteArray("[Other]\r\nName=x\r\n") << s << k << "";
        QTest::newRow("empty file") << QByteArray() << s << k << "";
        QTest::newRow("before any section")
            << QByteArray("Name=x\r\n[AppTitle]\r\n") << s << k << "";
        QTest::newRow("later section")
            << QByteArray("[Other]\r\nName=x\r\n[AppTitle]\r\nName=y") << s << k << "y";
        // The search stops at the first section that matches. It has no Name, so the result is
        // empty although the second one has it.
        QTest::newRow("only the first equal section")
            << QByteArray("[AppTitle]\r\nColor=1\r\n[AppTitle]\r\nName=x\r\n") << s << k << "";
        QTest::newRow("first equal key")
            << QByteArray("[AppTitle]\r\nName=a\r\nname=b\r\n") << s << k << "a";
        QTest::newRow("comment") << QByteArray("[AppTitle]\r\n  ;Name=x\r\n") << s << k << "";
        QTest::newRow("no equal sign") << QByteArray("[AppTitle]\r\nName\r\n") << s << k << "";
        // A semicolon starts a comment only as the first non-blank character of a line.
        QTest::newRow("semicolon inside the value")
            << QByteArray("[AppTitle]\r\nName=a ;b\r\n") << s << k << "a ;b";
        QTest::newRow("CR line ends")
            << QByteArray("[Other]\rName=z\r[AppTitle]\rName=x\r") << s << k << "x";
        QTest::newRow("LF line ends")
            << QByteArray("[AppTitle]\nColor=1\nName=x\n") << s << k << "x";
        QTest::newRow("no closing bracket")
            << QByteArray("[AppTitle\r\nName=x\r\n") << s << k << "x";
        QTest::newRow("text after the bracket")
            << QByteArray("[AppTitle] x=y\r\nName=x\r\n") << s << k << "x";
        QTest::newRow("double-byte section")
            << sj("[ゾーン]\r\nName=x\r\n") << "ゾーン" << k << "x";
        // The explicit length keeps the embedded NUL in the array, and the minus one drops only
        // the literal's own terminator.
        static const char withNul[] = "[AppTitle]\r\nName=ab\0cd\r\n";
        QTest::newRow("ends at NUL") << QByteArray(withNul, sizeof withNul - 1) << s << k << "ab";
        // 0x82 and 0x81 are CP932 lead bytes. If the one in B took the line feed as its second
        // byte, Name would no longer start a line and would not be found. The one left alone at
        // the end of the value decodes to U+FFFD.
        QTest::newRow("a broken character before a line break")
            << QByteArray("[AppTitle]\r\nA=\x82\r\nB=\x82\nName=x\x81\r\n") << s << k << "x\uFFFD";
        QTest::newRow("1023 bytes") << QByteArray("[AppTitle]\r\nName=") + QByteArray(1030, 'a')
                                    << s << k << QString(1023, QLatin1Char('a'));
        // U+3042 takes two bytes, so 600 of them make 1200. The limit of 1023 would cut the 512th
        // in half, so 511 characters (1022 bytes) remain.
        QTest::newRow("1023 bytes in whole characters")
            << QByteArray("[AppTitle]\r\nName=") + sj(QString(600, QChar(0x3042))) << s << k
            << QString(511, QChar(0x3042));
    }
    void reads() {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(iniValue(file, section, key), expected);
    }

    void writes_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file") << QByteArray() << "Name"
                                  << "ルミサロ" << sj("[AppTitle]\r\nName=ルミサロ\r\n");
        // The value is written without trimming or quoting, although reading trims plain spaces at
        // its ends.
        QTest::newRow("value as given") << QByteArray() << "Name"
                                        << "  花  " << sj("[AppTitle]\r\nName=  花  \r\n");
        QTest::newRow("empty value") << QByteArray() << "Name"
                                     << "" << QByteArray("[AppTitle]\r\nName=\r\n");
        // The wave dash and the full-width tilde both become 81 60. The expected literal is split
        // because b is a hex digit and would otherwise be read as part of the \x60 escape.
        QTest::newRow("CP932 of mapped characters")
            << QByteArray() << "Name" << QStringLiteral("a〜b～")
            << QByteArray("[AppTitle]\r\nName=a\x81\x60"
                          "b\x81\x60\r\n");
        QTest::newRow("key added after the last one")
            << QByteArray("[AppTitle]\r\nName=a\r\n") << "Color"
            << "255" << QByteArray("[AppTitle]\r\nName=a\r\nColor=255\r\n");
        // Everything up to and including the equal sign is kept, indentation and spelling too.
        // Only what follows it is replaced, so the blank before "old" goes.
        QTest::newRow("key keeps its place and spelling")
            << QByteArray("[AppTitle]\r\n NAME = old\r\nColor=1\r\n") << "Name"
            << "new" << QByteArray("[AppTitle]\r\n NAME =new\r\nColor=1\r\n");
        // A new key goes after the last non-blank line of its section, which keeps the blank line
        // as the gap before [Other].
        QTest::newRow("key before the blank lines of its section")
            << QByteArray("[AppTitle]\r\nName=a\r\n\r\n[Other]\r\nk=v\r\n") << "Color"
            << "1" << QByteArray("[AppTitle]\r\nName=a\r\nColor=1\r\n\r\n[Other]\r\nk=v\r\n");
        QTest::newRow("section added at the end")
            << QByteArray("[Other]\r\nk=v\r\n") << "Name"
            << "x" << QByteArray("[Other]\r\nk=v\r\n[AppTitle]\r\nName=x\r\n");
        QTest::newRow("last line without a break, new key")
            << QByteArray("[AppTitle]\r\nName=a") << "Color"
            << "1" << QByteArray("[AppTitle]\r\nName=a\r\nColor=1\r\n");
        // A replaced last line gains a CRLF if it had no break. One that has a break keeps its own
        // kind, as the LF row below shows.
        QTest::newRow("last line without a break, replaced")
            << QByteArray("[AppTitle]\r\nName=a") << "Name"
            << "b" << QByteArray("[AppTitle]\r\nName=b\r\n");
        QTest::newRow("file without a break, new section")
            << QByteArray("[Other]\r\nk=v") << "Name"
            << "x" << QByteArray("[Other]\r\nk=v\r\n[AppTitle]\r\nName=x\r\n");
        QTest::newRow("other lines keep their bytes")
            << QByteArray("; note\n[Other]\nk = v\n[apptitle]\nName=a\nColor=1\n") << "Name"
            << "b" << QByteArray("; note\n[Other]\nk = v\n[apptitle]\nName=b\nColor=1\n");
        QTest::newRow("a comment is no key")
            << QByteArray("[AppTitle]\r\n;Name=old\r\n") << "Name"
            << "x" << QByteArray("[AppTitle]\r\n;Name=old\r\nName=x\r\n");
        // A line holding just the name reads as empty, but writing treats it as the key and
        // completes it instead of adding a second line.
        QTest::newRow("a key without value") << QByteArray("[AppTitle]\r\nName\r\n") << "Name"
                                             << "x" << QByteArray("[AppTitle]\r\nName=x\r\n");
        // The first character lies outside the BMP and takes two UTF-16 units, yet it must give a
        // single geta mark, 81 AC.
        QTest::newRow("geta for what CP932 cannot hold")
            << QByteArray("[AppTitle]\r\nName=a\r\n") << "Name" << QStringLiteral("𠮷田")
            << QByteArray("[AppTitle]\r\nName=\x81\xAC\x93\x63\r\n");
        QTest::newRow("unchanged value") << QByteArray("[AppTitle]\r\nName=a\n") << "Name"
                                         << "a" << QByteArray("[AppTitle]\r\nName=a\n");
    }
    void writes() {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QCOMPARE(iniWithValue(before, QStringLiteral("AppTitle"), key, value), after);
    }

    void styleValues() {
        QCOMPARE(iniColour("255"), std::optional<quint32>(255));
        // 0xFFFFFF is the largest colour accepted, so 16777216 below is refused. Surrounding
        // blanks are allowed and a fraction is cut off, 12.5 giving 12.
        QCOMPARE(iniColour(" 16777215 "), std::optional<quint32>(0xFFFFFF));
        QCOMPARE(iniColour("12.5"), std::optional<quint32>(12));
        for (const char* bad : {"", "abc", "-1", "16777216"}) QVERIFY2(!iniColour(bad), bad);
        QCOMPARE(iniFontSize("50.25"), std::optional<double>(50.25));
        for (const char* bad : {"", "0", "-3", "x"}) QVERIFY2(!iniFontSize(bad), bad);
        QCOMPARE(iniFlag("1"), std::optional<bool>(true));
        QCOMPARE(iniFlag("1.0"), std::optional<bool>(true));
        QCOMPARE(iniFlag("0"), std::optional<bool>(false));
        // A number other than one counts as false, while text that is not a number gives no value
        // at all, so callers can tell "off" from "not set".
        QCOMPARE(iniFlag("2"), std::optional<bool>(false));
        QVERIFY(!iniFlag(""));
        QVERIFY(!iniFlag("yes"));
        QCOMPARE(iniFontSizeText(50.25), QStringLiteral("50.25"));
        QCOMPARE(iniFontSizeText(9), QStringLiteral("9"));
        QCOMPARE(iniFontSizeText(10.1), QStringLiteral("10.1"));
        // Plain and full-width spaces are trimmed, tabs are not. From the right, the full-width
        // space goes and the tab stops the trimming, which protects the space before it.
        QCOMPARE(trimSpaces(QStringLiteral("　 花 \t　")), QStringLiteral("花 \t"));
    }

    // The steps build on each other: the file written first is the one that the later failed write
    // must leave unchanged.
    void fileRules() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Lumisalo.ini");
        QCOMPARE(mfunGetIni("AppTitle", "Name", path), QString());
        QCOMPARE(mprcPutIni("AppTitle", "Name", "花", path), 0);
        QCOMPARE(mprcPutIni("AppTitle", "Color", "255", path), 0);
        QCOMPARE(readAll(path), sj("[AppTitle]\r\nName=花\r\nColor=255\r\n"));
        // Several keys in one replacement, as the same keys one by one would write them.
        const QString many = dir.filePath("many.ini");
        // The pairs apply in order, so the second Name replaces the first in place and Color stays
        // after it. The result is 1 because of the character CP932 can't hold, even though its
        // value is overwritten within the same call.
        QCOMPARE(mprcPutIni("AppTitle", {{"Name", "𠮷"}, {"Color", "255"}, {"Name", "花"}}, many),
                 1);
        QCOMPARE(readAll(many), readAll(path));
        // Removed so that the folder listing below finds just the one file.
        QVERIFY(QFile::remove(many));
        QCOMPARE(mfunGetIni("apptitle", "name", path), QStringLiteral("花"));

        // A failed write leaves the file as it was, and nothing beside it.
        setFileFaults(
            [](FileStep step, const QString&) { return step == FileStep::Write ? ENOSPC : 0; });
        // Without this flag the test would also pass if the write threw nothing, as the catch
        // block would be skipped.
        bool threw = false;
        try {
            mprcPutIni("AppTitle", "Name", "新", path);
        } catch (const Failure& e) {
            threw = true;
            // ENOSPC arrives as code 61, whereas the EIO faults of the next test arrive as 57.
            QCOMPARE(e.code(), 61);
        }
        // The fault function stays installed until it is cleared, and would make the later writes
        // fail for the wrong reason.
        setFileFaults(nullptr);
        QVERIFY(threw);
        QCOMPARE(readAll(path), sj("[AppTitle]\r\nName=花\r\nColor=255\r\n"));
        // Hidden files are listed too, so a leftover temporary file with a leading dot would show
        // up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Lumisalo.ini"});

        // A save does not create missing parent folders. It fails, and the folder is still absent
        // afterwards.
        QVERIFY_THROWS_EXCEPTION(
            Failure, mprcPutIni("AppTitle", "Name", "x", dir.filePath("no/Lumisalo.ini")));
        QVERIFY(!QFile::exists(dir.filePath("no")));
        QVERIFY(QDir().mkdir(dir.filePath("folder.ini")));
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 mprcPutIni("AppTitle", "Name", "x", dir.filePath("folder.ini")));
        QVERIFY(QFileInfo(dir.filePath("folder.ini")).isDir());
        // Reading a path that is a folder gives an empty value, as a missing file does, where
        // writing to it throws.
        QCOMPARE(mfunGetIni("AppTitle", "Name", dir.filePath("folder.ini")), QString());
    }

    // An error at a step before the new file is in place fails the save and leaves the
    // old file; one at the folder's sync after the rename does not: the new file is
    // there, whole, and the save is done.
    void aSaveFailsOnlyWithoutItsNewFile_data() {
        QTest::addColumn<FileStep>("step");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("the write") << FileStep::Write << 57 << "花";
        QTest::newRow("the file's sync") << FileStep::SyncFile << 57 << "花";
        QTest::newRow("the rename") << FileStep::Rename << 57 << "花";
        // Code 0 stands for no exception, and the new value must be readable.
        QTest::newRow("the folder's sync") << FileStep::SyncFolder << 0 << "新";
    }
    void aSaveFailsOnlyWithoutItsNewFile() {
        QFETCH(FileStep, step);
        QTemporaryDir dir;
        const QString path = dir.filePath("Lumisalo.ini");
        // Saved before the fault is installed, so there is an old value to fall back to.
        mprcPutIni("AppTitle", "Name", "花", path);
        // The function returns an errno value for the chosen step and 0 to let the others proceed.
        setFileFaults([step](FileStep s, const QString&) { return s == step ? EIO : 0; });
        int told = 0;
        try {
            mprcPutIni("AppTitle", "Name", "新", path);
        } catch (const Failure& e) {
            told = e.code();
        }
        setFileFaults(nullptr);
        // QTEST compares with the named column of the current row, so these need no QFETCH.
        QTEST(told, "code");
        QTEST(mfunGetIni("AppTitle", "Name", path), "name");
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Lumisalo.ini"});
    }
};

// The appless main creates no application object. The .moc include after it is needed because a
// class with Q_OBJECT is defined in this source file.
QTEST_APPLESS_MAIN(IniFileTest)
#include "tst_inifile.moc"
