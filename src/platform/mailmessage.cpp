/*
 * Checks mail settings and builds a plain text message as bytes. mimeMessage writes the headers
 * with the help of mailDate and encodedSubject, then the body in base64. The address and server
 * checks stand apart: they answer nullopt for what they refuse, and mimeMessage takes its
 * addresses as given without calling them.
 */
#include "platform/mailmessage.h"

#include "common/vbformat.h"

#include <QRegularExpression>
#include <QTimeZone>

std::optional<QString> singleMailAddress(const QString& address) {
    const QString a = trimBlanks(address);
    if (a.count(QLatin1Char('@')) != 1) return std::nullopt;
    const qsizetype at = a.indexOf(QLatin1Char('@'));
    if (at == 0 || at == a.size() - 1) return std::nullopt;
    for (const QChar c : a) {
        const char16_t u = c.unicode();
        // Control characters and line breaks would upset a header line; a comma, semicolon or
        // angle bracket would make the text a list or a named address instead of one bare address.
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || c.isSpace() || u == ',' ||
            u == ';' || u == '<' || u == '>')
            return std::nullopt;
    }
    return a;
}

std::optional<MailServer> mailServer(const QString& setting, int defaultPort) {
    // An address with colons needs brackets to keep it apart from the port: "[::1]:25" gives host
    // "[::1]" and port 25, while a bare "::1" does not match.
    static const QRegularExpression form(
        QStringLiteral(R"(^(?:([A-Za-z0-9._-]+)|\[([0-9A-Fa-f:.]+)\])(?::([0-9]{1,5}))?$)"));
    const QRegularExpressionMatch m = form.match(trimBlanks(setting));
    if (!m.hasMatch()) return std::nullopt;
    MailServer s;
    s.host = m.captured(1).isEmpty() ? QLatin1Char('[') + m.captured(2) + QLatin1Char(']')
                                     : m.captured(1);
    s.port = m.captured(3).isEmpty() ? defaultPort : m.captured(3).toInt();
    // Five digits fit an int but can reach 99999, so the range is tested here, for the default
    // port too.
    if (s.port < 1 || s.port > 65535) return std::nullopt;
    return s;
}

QByteArray encodedSubject(const QString& subject) {
    // 45 bytes make 60 base64 characters: with "=?UTF-8?B?" and "?=" a word of 72.
    constexpr qsizetype kChunk = 45;
    const QByteArray utf8 = subject.toUtf8();
    if (utf8.isEmpty()) return {};
    QByteArray out;
    qsizetype start = 0;
    while (start < utf8.size()) {
        // Each word must decode by itself, so no character may be split. With 44 ASCII letters and
        // then "ä", byte 45 is a continuation byte, so end drops to 44 and "ä" opens the next
        // word.
        qsizetype end = std::min(start + kChunk, utf8.size());
        // Back off to the start of a character (a byte that is no continuation byte).
        while (end < utf8.size() && end > start && (uchar(utf8[end]) & 0xc0) == 0x80) --end;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    return out;
}

// The date must be valid, as its weekday and month less one index the tables. The names are fixed
// English, whatever the locale.
QByteArray mailDate(const QDateTime& when) {
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = when.date();
    const QTime t = when.time();
    const int offset = when.offsetFromUtc() / 60;
    // Sign and size are parted so that the division works on a positive number: -210 minutes gives
    // "-0330".
    const int a = offset < 0 ? -offset : offset;
    return QStringLiteral("%1, %2 %3 %4 %5:%6:%7 %8%9%10")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.year())
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1Char(offset < 0 ? '-' : '+'))
        .arg(a / 60, 2, 10, QLatin1Char('0'))
        .arg(a % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

QByteArray mimeMessage(const MailMessage& m) {
    QString body = m.body;
    // Pairs go first; otherwise the lone "\r" step would turn one "\r\n" into two line breaks.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));

    QByteArray to = m.to.toUtf8();
    if (!m.toName.isEmpty()) to = encodedSubject(m.toName) + " <" + to + ">";
    QByteArray out;
    out += "Date: " + mailDate(m.date) + "\r\n";
    out += "From: " + m.from.toUtf8() + "\r\n";
    out += "To: " + to + "\r\n";
    out += "Subject: " + encodedSubject(m.subject) + "\r\n";
    if (!m.messageId.isEmpty()) out += "Message-ID: " + m.messageId + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "\r\n";
    const QByteArray encoded = body.toUtf8().toBase64();
    // Base64 lines hold at most 76 characters; an empty body adds none.
    for (qsizetype i = 0; i < encoded.size(); i += 76) out += encoded.mid(i, 76) + "\r\n";
    return out;
}
