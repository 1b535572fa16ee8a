// The protected form of the mail password, the key file, the in-memory key.
#include "settings/mailsecret.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
// Both keys are 32 bytes, the length a key file holds, so a failure with kOther comes from its
// content and not from its size.
const QByteArray kKey(32, '\x11');
const QByteArray kOther(32, '\x22');

// Keeps only the permission bits. A path that can't be read gives -1, which equals no mode, so a
// missing file fails the comparison.
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
}  // namespace

class MailSecretTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("ascii") << "s3cret!";
        QTest::newRow("japanese") << "パスワード漢字";
        QTest::newRow("fifty units") << QString(50, 'x');
    }
    // The same password and key must give two different texts that both belong to the protected
    // form. Opening needs the right key: another key, or a default MailKey that is not ok, gives
    // no value instead of a wrong password.
    void roundTrip() {
        QFETCH(QString, password);
        const QString a = protectMailPassword(password, kKey);
        const QString b = protectMailPassword(password, kKey);
        QVERIFY(a.startsWith("LSP1:"));
        QVERIFY(!a.contains(password));
        QVERIFY(a != b);  // a new nonce each time
        QCOMPARE(storedForm(a), StoredForm::Protected);
        QCOMPARE(unprotectMailPassword(a, kKey), std::optional<QString>(password));
        QCOMPARE(readableMailPassword(a, MailKey{true, kKey}), std::optional<QString>(password));
        QVERIFY(!unprotectMailPassword(a, kOther));
        QVERIFY(!readableMailPassword(a, MailKey{}));
    }

    void lengthIsHiddenWithinABlock() {
        // One and eleven characters give texts of equal length, so the stored value does not tell
        // how long such a short password is.
        QCOMPARE(protectMailPassword("a", kKey).size(),
                 protectMailPassword("abcdefghijk", kKey).size());
    }

    void tamperedValueDoesNotOpen() {
        QString v = protectMailPassword("pw", kKey);
        // Base64 ends in at most two padding signs, so the third character from the end carries
        // data. It becomes 'A', or 'B' if it was 'A' already, so the value changes and still reads
        // as Base64.
        const int i = v.size() - 3;
        v[i] = v[i] == 'A' ? 'B' : 'A';
        QVERIFY(!unprotectMailPassword(v, kKey));
    }

    void storedForms_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("form");
        QTest::newRow("empty") << "" << int(StoredForm::Empty);
        QTest::newRow("plain") << "oldpass" << int(StoredForm::Plain);
        // The prefix alone doesn't make a value protected. A plain password that happens to begin
        // with it must still be usable as typed.
        QTest::newRow("plain with the prefix") << "LSP1:abc" << int(StoredForm::Plain);
        QTest::newRow("prefix but no base64")
            << "LSP1:" + QString(80, '*') << int(StoredForm::Plain);
        QTest::newRow("protected") << protectMailPassword("x", kKey) << int(StoredForm::Protected);
    }
    void storedForms() {
        QFETCH(QString, stored);
        QFETCH(int, form);
        QCOMPARE(int(storedForm(stored)), form);
        // A value of an earlier installation reads as it is, with or without a key.
        if (form == int(StoredForm::Plain)) {
            QCOMPARE(readableMailPassword(stored, MailKey{}), std::optional<QString>(stored));
        }
    }

    // Takes one key file through creation, rereading, wrong permissions and damage. The steps
    // build on each other, since each one starts from the file the last one left.
    void keyFileIsMadeOnceForTheUserOnly() {
        QTemporaryDir dir;
        const QString path = dir.filePath("conf/Lumisalo/mail.key");
        const QByteArray key = readOrCreateKeyFile(path);
        QCOMPARE(key.size(), 32);
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(modeOf(dir.filePath("conf/Lumisalo")), 0700);
        QCOMPARE(readOrCreateKeyFile(path), key);  // read, not made again

        // A key file that others could read is closed to them before use.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadOther));
        QCOMPARE(readOrCreateKeyFile(path), key);
        QCOMPARE(modeOf(path), 0600);

        // A damaged key file is not replaced (what it sealed would be lost): no key.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("short");
        f.close();
        QVERIFY(readOrCreateKeyFile(path).isEmpty());
        // Still the five bytes of "short", so the failed read wrote nothing.
        QCOMPARE(QFile(path).size(), 5);
    }

    // The desktop's own source where no secret service answers: the key file, made
    // once, reached without blocking the caller.
    void desktopSourceFallsBackToTheKeyFile() {
        QTemporaryDir dir;
        // Both variables must be set before the source is asked: the first puts the key file in
        // the temporary folder, the second names a socket that doesn't exist there, so no secret
        // service can be reached.
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.filePath("no-bus").toUtf8());
        setMailKeySource(nullptr);
        QVERIFY(mailKeyFilePath().startsWith(dir.path()));
        QObject context;
        std::optional<MailKey> got;
        mailKeySource().fetch(&context, [&](const MailKey& k) { got = k; });
        // The first answer may come through the event loop, which QTRY_VERIFY keeps running while
        // it waits. The second fetch below is checked without waiting, so it must answer from the
        // key already found.
        QTRY_VERIFY(got.has_value());
        QVERIFY(got->ok);
        QCOMPARE(modeOf(mailKeyFilePath()), 0600);
        QCOMPARE(readOrCreateKeyFile(mailKeyFilePath()), got->key);
        // Later callers get the same key at once.
        std::optional<MailKey> again;
        mailKeySource().fetch(&context, [&](const MailKey& k) { again = k; });
        QVERIFY(again && again->key == got->key);
    }

    // With deferral on, callers wait until release(). A caller whose context object was deleted
    // meanwhile is dropped, because its callback could reach things that no longer exist.
    void memoryKeyAnswersOnceAndDropsGoneCallers() {
        MemoryMailKey source(kKey);
        source.setDeferred(true);
        int answered = 0;
        QByteArray got;
        auto* gone = new QObject;
        QObject stays;
        source.fetch(gone, [&](const MailKey&) { ++answered; });
        source.fetch(&stays, [&](const MailKey& k) {
            ++answered;
            got = k.key;
        });
        QCOMPARE(answered, 0);
        delete gone;
        source.release();
        // Two callers asked but only the living one is answered. The second release() finds nobody
        // waiting, so the count stays at 1.
        QCOMPARE(answered, 1);
        QCOMPARE(got, kKey);
        source.release();
        QCOMPARE(answered, 1);
    }
};

QTEST_MAIN(MailSecretTest)
#include "tst_mailsecret.moc"
