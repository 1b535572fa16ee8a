/*
 * Checks a POP3 log-in, sends messages over a reusable SMTP connection, and hands messages to a
 * local program. Both libcurl paths run curlReady, take a fresh easy handle, set commonOptions on
 * it, add their own options and run a blocking transfer; failureOf turns a bad result code into a
 * MailFailure, while an empty optional means success. The certificate file and the mail program
 * are process-wide settings held in function-local statics, read at each use, so a change reaches
 * only handles and processes made after it. An SMTP session keeps its handle between messages so
 * that libcurl can reuse the connection.
 */
#include "platform/mailtransport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>

#include <curl/curl.h>
#include <sodium.h>

namespace {

QString& caFile() {
    static QString path;
    return path;
}

MailProgram& mailProgram() {
    static MailProgram program;
    return program;
}

// The static initialiser runs once however often this is called, and must come before the first
// curl_easy_init. A failed initialisation is not reported here.
void curlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}

// Claims every byte as taken, because libcurl treats a smaller count as a write error. Without a
// write function it would print server replies to standard output.
size_t discard(char*, size_t size, size_t n, void*) { return size * n; }

// A read position in a message it does not own; the bytes must outlive the transfer.
struct Upload {
    const QByteArray* bytes;
    qsizetype at = 0;
};

// Copies as much as fits and moves on. With a 100-byte message and room for 64, calls return 64,
// then 36, then 0, which libcurl takes as the end of the data.
size_t readUpload(char* buffer, size_t size, size_t n, void* user) {
    auto* u = static_cast<Upload*>(user);
    const size_t left = size_t(u->bytes->size() - u->at);
    const size_t take = std::min(left, size * n);
    memcpy(buffer, u->bytes->constData() + u->at, take);
    u->at += qsizetype(take);
    return take;
}

// What every connection to the shop's servers is set to: TLS when offered, with
// the certificate and the host name checked; only the one protocol; quiet.
void commonOptions(CURL* h, const char* protocol, char* errors) {
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errors);
    // Keeps libcurl from using signals for its timeouts, which would disturb other threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocol);
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile().isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, QFile::encodeName(caFile()).constData());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);
}

// Prefers the detailed text libcurl left in the buffer and falls back to the general text for the
// code when the buffer is blank. The buffer must have been emptied before the transfer, or older
// text could be shown.
MailFailure failureOf(CURLcode code, const char* errors) {
    const QString text = QString::fromUtf8(errors).trimmed();
    return {long(code), text.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : text};
}

QByteArray url(const char* scheme, const MailServer& s, const QByteArray& path = {}) {
    return QByteArray(scheme) + "://" + s.host.toLatin1() + ':' + QByteArray::number(s.port) + '/' +
           path;
}

// The name this machine greets an SMTP server with.
QByteArray greetingName() {
    // The name becomes the path of a URL, so one with other characters, such as "till_1", or an
    // empty one gives "localhost".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9.-]+$"));
    const QString name = QSysInfo::machineHostName();
    return plain.match(name).hasMatch() ? name.toLatin1() : QByteArray("localhost");
}

// Uses sodium_memzero because a plain memset just before the release may be optimised away. data()
// detaches a shared array first, so only this object's own bytes are overwritten.
void wipe(QByteArray& b) {
    if (!b.isEmpty()) sodium_memzero(b.data(), size_t(b.size()));
    b.clear();
}

// The size is in bytes, two for each QChar: 8 characters clear 16 bytes.
void wipe(QString& s) {
    if (!s.isEmpty()) sodium_memzero(s.data(), size_t(s.size()) * sizeof(QChar));
    s.clear();
}

}  // namespace

QString setMailCaFile(const QString& path) { return std::exchange(caFile(), path); }

MailProgram setMailProgram(const MailProgram& program) {
    return std::exchange(mailProgram(), program);
}

std::optional<MailFailure> pop3LogIn(const MailServer& server, const QString& user,
                                     QString& password) {
    curlReady();
    QByteArray secret = password.toUtf8();
    // Wiped before anything can fail, so each return below leaves the caller's string empty. From
    // here on only the UTF-8 copy is used.
    wipe(password);
    CURL* h = curl_easy_init();
    if (!h) {
        wipe(secret);
        return MailFailure{long(CURLE_OUT_OF_MEMORY), QStringLiteral("Out of memory")};
    }
    char errors[CURL_ERROR_SIZE] = {};
    commonOptions(h, "pop3", errors);
    const QByteArray address = url("pop3", server);
    const QByteArray name = user.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    curl_easy_setopt(h, CURLOPT_USERNAME, name.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, secret.constData());
    // Replaces the LIST that libcurl would send for a POP3 address without a message number.
    // NOBODY goes with it, since the reply to NOOP has no body to wait for.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 300L);
    const CURLcode code = curl_easy_perform(h);
    wipe(secret);
    std::optional<MailFailure> failure;
    if (code != CURLE_OK) failure = failureOf(code, errors);
    curl_easy_cleanup(h);
    return failure;
}

// libcurl keeps the pointer to the error buffer, so the buffer lives beside the handle at a fixed
// heap address for as long as the handle does.
struct SmtpSession::Handle {
    CURL* curl = nullptr;
    MailServer server;
    char errors[CURL_ERROR_SIZE] = {};
};

SmtpSession::SmtpSession(const MailServer& server) : m_h(std::make_unique<Handle>()) {
    curlReady();
    m_h->server = server;
}

SmtpSession::~SmtpSession() { disconnect(); }

// Starts over with a new handle, dropping an earlier connection. After a failed greeting the
// handle stays, so the next send skips this method and libcurl opens a connection by itself.
std::optional<MailFailure> SmtpSession::connect() {
    disconnect();
    m_h->curl = curl_easy_init();
    if (!m_h->curl) return MailFailure{long(CURLE_OUT_OF_MEMORY), QStringLiteral("Out of memory")};
    CURL* h = m_h->curl;
    commonOptions(h, "smtp", m_h->errors);
    // The path of an SMTP address is the name we greet with.
    const QByteArray address = url("smtp", m_h->server, greetingName());
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 300L);
    m_h->errors[0] = '\0';
    const CURLcode code = curl_easy_perform(h);
    // Puts the default request back, so that NOOP does not carry over into the transfers send
    // makes on this handle.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);
    if (code != CURLE_OK) return failureOf(code, m_h->errors);
    return std::nullopt;
}

// Connects first when there is no handle, so calling connect beforehand is optional. The sender,
// recipient and upload options are set anew for each message, on the same handle.
std::optional<MailFailure> SmtpSession::send(const QString& from, const QString& to,
                                             const QByteArray& message, long timeout) {
    if (!m_h->curl) {
        if (auto f = connect()) return f;
    }
    CURL* h = m_h->curl;
    const QByteArray sender = '<' + from.toUtf8() + '>';
    const QByteArray recipient = '<' + to.toUtf8() + '>';
    curl_slist* rcpt = curl_slist_append(nullptr, recipient.constData());
    if (!rcpt) return MailFailure{long(CURLE_OUT_OF_MEMORY), QStringLiteral("Out of memory")};
    Upload upload{&message};
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, sender.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, timeout);
    // The buffer outlives a single message; emptying it keeps an earlier failure's text out of
    // this one's.
    m_h->errors[0] = '\0';
    const CURLcode code = curl_easy_perform(h);
    // libcurl does not copy the recipient list or the upload state. Both pointers are taken back
    // before the list is freed and the local goes out of scope, as the handle lives on.
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(h, CURLOPT_READDATA, nullptr);
    curl_slist_free_all(rcpt);
    if (code != CURLE_OK) return failureOf(code, m_h->errors);
    return std::nullopt;
}

// Does nothing without a handle, so it may be called repeatedly and again by the destructor.
void SmtpSession::disconnect() {
    if (!m_h->curl) return;
    curl_easy_cleanup(m_h->curl);  // sends QUIT on a connection still open
    m_h->curl = nullptr;
}

std::optional<MailFailure> sendThroughMailProgram(const QByteArray& message, int timeout) {
    const MailProgram& p = mailProgram();
    QProcess process;
    process.setProgram(p.program);
    // "-oi" keeps a line holding a single dot from ending the message early.
    process.setArguments(p.arguments + QStringList{QStringLiteral("-t"), QStringLiteral("-oi")});
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(timeout * 1000))
        return MailFailure{0, p.program + QStringLiteral(": ") + process.errorString(), true};
    process.write(message);
    // Closing the input tells the program that the message is complete; without it, a program
    // reading to the end would wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeout * 1000)) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        process.waitForFinished();
        return MailFailure{long(QProcess::Timedout), p.program + QStringLiteral(": timed out")};
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return MailFailure{long(QProcess::Crashed), p.program + QStringLiteral(": crashed")};
    // The exit code becomes the failure's number and the first line of the error output its text,
    // or the program's path when it said nothing. stopsRun stays false, so such a failure concerns
    // this message only.
    if (process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return MailFailure{long(process.exitCode()),
                           said.isEmpty() ? p.program : said.section(QLatin1Char('\n'), 0, 0)};
    }
    return std::nullopt;
}
