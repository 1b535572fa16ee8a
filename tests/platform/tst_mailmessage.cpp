// What goes on the wire for one e-mail: the address and server checks, the
// encoded subject and the MIME message.
#include "platform/mailmessage.h"

#include <QTest>
#include <QTimeZone>

namespace {
// The text of encoded words as a reader decodes them.
QString decodedWords(const QByteArray& header) {
    QByteArray utf8;
    // Folded lines are expected with their CRLF already removed, so the encoded words are parted
    // by single spaces.
    for (QByteArray word : header.split(' ')) {
        word = word.trimmed();
        if (!word.startsWith("=?UTF-8?B?") || !word.endsWith("?=")) return QStringLiteral("<bad>");
        // The opening "=?UTF-8?B?" has 10 characters and the closing "?=" has 2, so the payload is
        // size - 12 long. "=?UTF-8?B?SGVsbG8=?=" has 20 characters, and mid(10, 8) gives
        // "SGVsbG8=", which is "Hello".
        const auto bytes = QByteArray::fromBase64Encoding(word.mid(10, word.size() - 12),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes) return QStringLiteral("<bad>");
        // Each word decodes to whole characters on its own.
        if (QString::fromUtf8(*bytes).toUtf8() != *bytes) return QStringLiteral("<split>");
        utf8 += *bytes;
    }
    return QString::fromUtf8(utf8);
}
}  // namespace

class MailMessageTest : public QObject {
    Q_OBJECT
private slots:
    void addresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("sent");  // "-" when refused
        QTest::newRow("plain") << "hanako@example.jp"
                               << "hanako@example.jp";
        // One of the leading blanks is the full-width space of Japanese input, which has to be
        // trimmed like an ordinary one.
        QTest::newRow("blanks around") << " 　a.b@example.jp "
                                       << "a.b@example.jp";
        QTest::newRow("two at signs") << "a@b@example.jp"
                                      << "-";
        QTest::newRow("nothing before") << "@example.jp"
                                        << "-";
        QTest::newRow("nothing after") << "hanako@"
                                       << "-";
        // A line break taken over into the header would start a second one and add a recipient, so
        // such an address is refused rather than shortened.
        QTest::newRow("a header after") << "a@example.jp\r\nBcc: b@example.jp"
                                        << "-";
        // The same with a bare line feed, which could begin a new command in the SMTP dialogue.
        QTest::newRow("a command after") << "a@example.jp\nRCPT TO:<b@x.jp>"
                                         << "-";
        QTest::newRow("blank inside") << "a b@example.jp"
                                      << "-";
        QTest::newRow("tab inside") << "a\t@example.jp"
                                    << "-";
        QTest::newRow("two by comma") << "a@example.jp,b"
                                      << "-";
        QTest::newRow("two by semicolon") << "a@example.jp;b"
                                          << "-";
        QTest::newRow("angle brackets") << "<a@example.jp>"
                                        << "-";
        // The hex escape ends at the @, which is no hex digit, so the string holds the one control
        // character between "a" and "@".
        QTest::newRow("control character") << QString("a\x01@example.jp") << "-";
        QTest::newRow("no dot is still one address") << "a@localhost"
                                                     << "a@localhost";
    }
    void addresses() {
        QFETCH(QString, address);
        QFETCH(QString, sent);
        QCOMPARE(singleMailAddress(address).value_or("-"), sent);
    }

    void servers_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("host");  // "-" when refused
        QTest::addColumn<int>("port");
        // The setting names no port, so the 25 comes from the second argument of mailServer.
        QTest::newRow("name") << "mail.example.jp"
                              << "mail.example.jp" << 25;
        QTest::newRow("name and port") << " smtp.example.jp:587 "
                                       << "smtp.example.jp" << 587;
        QTest::newRow("address") << "127.0.0.1:2525"
                                 << "127.0.0.1" << 2525;
        // The colons inside the brackets belong to the address; the port begins after the closing
        // bracket. The host keeps its brackets.
        QTest::newRow("IPv6") << "[::1]:25"
                              << "[::1]" << 25;
        QTest::newRow("a path") << "mail.example.jp/x"
                                << "-" << 0;
        QTest::newRow("a user") << "me@mail.example.jp"
                                << "-" << 0;
        QTest::newRow("a scheme") << "smtp://mail.example.jp"
                                  << "-" << 0;
        // Ports run from 1 to 65535. This row and the next lie just outside either end.
        QTest::newRow("port 0") << "mail.example.jp:0"
                                << "-" << 0;
        QTest::newRow("port too big") << "mail.example.jp:65536"
                                      << "-" << 0;
        QTest::newRow("empty") << ""
                               << "-" << 0;
    }
    void servers() {
        QFETCH(QString, setting);
        QFETCH(QString, host);
        QFETCH(int, port);
        const auto s = mailServer(setting, 25);
        QCOMPARE(s ? s->host : QString("-"), host);
        // For a refused setting there is no port to compare, so the 0 in those rows is just a
        // filler.
        if (s) QCOMPARE(s->port, port);
    }

    void subjects_data() {
        QTest::addColumn<QString>("subject");
        QTest::newRow("ascii") << "Hello";
        // The line break is legitimate text here: base64 hides it, so the subject decodes
        // unchanged without starting a header of its own.
        QTest::newRow("a header inside") << "Sale\r\nBcc: x@example.jp";
        QTest::newRow("long Japanese")
            << QString("冬のキャンペーンのお知らせ　ご来店お待ちしております").repeated(3);
        // 𠮷 takes two UTF-16 units and four UTF-8 bytes. Cutting the text between words at any of
        // these inner borders would yield "<split>" or a wrong text.
        QTest::newRow("beyond the basic plane") << QString("𠮷野家の𠮷").repeated(8);
    }
    void subjects() {
        QFETCH(QString, subject);
        QByteArray h = encodedSubject(subject);
        // Removing the CRLF undoes the folding; the space that begins each continued line stays
        // and parts the words.
        QCOMPARE(decodedWords(h.replace("\r\n", "")), subject);
        for (const QByteArray& line : encodedSubject(subject).split('\n')) {
            // An encoded word may have at most 75 characters. Trimming takes off the folding space
            // and the CR at the end of the line.
            QVERIFY(line.trimmed().size() <= 75);
            // What is left after trimming must hold no CR, so no stray one stands within a line.
            QVERIFY(!line.trimmed().contains('\r'));
        }
    }

    void theMessage() {
        const QDateTime when(QDate(2026, 12, 15), QTime(9, 5, 7), QTimeZone(9 * 3600));
        // The body mixes all three line endings: LF, CRLF and a lone CR. In the middle, "\r\n\r"
        // counts as two breaks, so an empty line is expected there.
        const QByteArray m = mimeMessage({.from = "shop@example.jp",
                                          .to = "hanako@example.jp",
                                          .toName = "山田 花子",
                                          .subject = "お知らせ",
                                          .body = "一行目\n二行目\r\n\r三行目",
                                          .date = when,
                                          .messageId = "<1@example.jp>"});
        const qsizetype split = m.indexOf("\r\n\r\n");
        QVERIFY(split > 0);
        // Splitting at LF leaves the CR on each header but the last, because left(split) ends
        // before the CRLF that closes that one. The expected list follows this.
        const QList<QByteArray> headers = m.left(split).split('\n');
        QCOMPARE(headers, (QList<QByteArray>{
                              "Date: Tue, 15 Dec 2026 09:05:07 +0900\r",
                              "From: shop@example.jp\r",
                              "To: " + encodedSubject("山田 花子") + " <hanako@example.jp>\r",
                              "Subject: " + encodedSubject("お知らせ") + "\r",
                              "Message-ID: <1@example.jp>\r",
                              "MIME-Version: 1.0\r",
                              "Content-Type: text/plain; charset=UTF-8\r",
                              "Content-Transfer-Encoding: base64",
                          }));
        // Skips the four characters of the CRLF pair that ends the headers.
        const QByteArray body = m.mid(split + 4);
        QVERIFY(body.endsWith("\r\n"));
        // fromBase64 by default passes over characters outside its alphabet, so the line breaks
        // within the body need no removal.
        QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(body)),
                 QString("一行目\r\n二行目\r\n\r\n三行目"));
        // 76 characters of base64, the limit in MIME, plus the CR that stays after splitting at
        // LF.
        for (const QByteArray& line : body.split('\n')) QVERIFY(line.size() <= 77);
        // A negative offset.
        QCOMPARE(
            mailDate(QDateTime(QDate(2026, 1, 4), QTime(23, 0), QTimeZone(-(3 * 3600 + 1800)))),
            QByteArray("Sun, 4 Jan 2026 23:00:00 -0330"));
    }
};

QTEST_APPLESS_MAIN(MailMessageTest)
#include "tst_mailmessage.moc"
