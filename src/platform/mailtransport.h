#pragma once
// The shop's mail servers through libcurl, and the system's mail program.
// TLS (STLS, STARTTLS) is used whenever a server offers it, with the server's
// certificate checked; a server that offers none is spoken to in the clear.
// Nothing here logs: no verbose transfer, no debug callback. No widget header.
#include "platform/mailmessage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A failure as the sender shows it: "number   description".
struct MailFailure {
    long number = 0;
    QString description;
    bool stopsRun = false;  // the way itself failed (no mail program): nothing more can go
};

// Logs in to the POP3 server and out again (CAPA, STLS when offered, USER,
// PASS, NOOP, QUIT). The password is wiped before this returns, whatever happened.
std::optional<MailFailure> pop3LogIn(const MailServer& server, const QString& user,
                                     QString& password);

// One SMTP connection, kept open from connect() over every send() until
// disconnect() or the end of the session. No SMTP log-in.
class SmtpSession {
public:
    explicit SmtpSession(const MailServer& server);
    ~SmtpSession();
    SmtpSession(const SmtpSession&) = delete;
    SmtpSession& operator=(const SmtpSession&) = delete;

    // Greets the server (EHLO, STARTTLS when offered, NOOP).
    std::optional<MailFailure> connect();
    // One message to one recipient, both addresses already checked; timeout in seconds.
    std::optional<MailFailure> send(const QString& from, const QString& to,
                                    const QByteArray& message, long timeout = 300);
    // Says goodbye (QUIT) and closes the connection.
    void disconnect();

private:
    struct Handle;
    std::unique_ptr<Handle> m_h;
};

// The certificates that vouch for the servers: empty for the system's own store.
// Answers the file it replaces (tests trust a certificate of their own).
QString setMailCaFile(const QString& path);

// The mail program: the system's sendmail interface, run without a shell as
// program, arguments, "-t", "-oi", fed the message on its input; it reads the
// recipients from the message's To line.
struct MailProgram {
    QString program = QStringLiteral("/usr/sbin/sendmail");
    QStringList arguments;
};
MailProgram setMailProgram(const MailProgram& program);
// Hands one message over; waits at most timeout seconds for the program.
// A program that cannot be started at all stops the run.
std::optional<MailFailure> sendThroughMailProgram(const QByteArray& message, int timeout = 300);
