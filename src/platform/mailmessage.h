#pragma once
// What goes on the wire for one e-mail: the address checks, the server names of
// the settings, and the MIME message itself (UTF-8 text, the subject always as
// encoded words, CRLF line ends). No widget header.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The address as it is sent: surrounding blanks trimmed. None unless it is one
// plain address: exactly one "@" with something on both sides, and no blank,
// line break, control character, ",", ";", "<" or ">" (any of these could add a
// recipient, an SMTP command or a header).
std::optional<QString> singleMailAddress(const QString& address);

// A server of the settings, "host" or "host:port" ("[v6]:port" for an IPv6
// address), with the port defaulting. None when the host holds anything but
// letters, digits, ".", "-" and "_" (it becomes part of a URL), or the port is
// not 1 to 65535.
struct MailServer {
    QString host;
    int port = 0;
};
std::optional<MailServer> mailServer(const QString& setting, int defaultPort);

// The subject as encoded words ("=?UTF-8?B?…?="), each at most 75 characters,
// folded onto continuation lines; never a character split across two words.
QByteArray encodedSubject(const QString& subject);

// RFC 5322's date: "Tue, 15 Dec 2026 23:30:00 +0900".
QByteArray mailDate(const QDateTime& when);

struct MailMessage {
    QString from;    // a checked address
    QString to;      // a checked address
    QString toName;  // shown beside the address when not empty (encoded)
    QString subject;
    QString body;  // any line ends; sent with CRLF
    QDateTime date;
    QByteArray messageId;  // "<…@…>", none when empty
};
// The whole message, headers and base64 body, each line ended by CRLF.
QByteArray mimeMessage(const MailMessage& m);
