/*
 * Seals the mail password for storage, opens it again, and obtains the key both steps need. Key
 * requests queue in the source while one lookup runs, and finish() answers the waiters together
 * and caches a usable key. An existing key file comes first, then the secret service; a new key is
 * made only when the service has no entry, or when the file store is used and holds no file. The
 * password functions take the key as an argument, so a caller fetches it before sealing or
 * opening.
 */
#include "settings/mailsecret.h"

#include "common/failures.h"

#include "data/connection.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <qt6keychain/keychain.h>
#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPrefix = QStringLiteral("LSP1:");
constexpr int kKeyBytes = crypto_secretbox_KEYBYTES;
constexpr int kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr int kMacBytes = crypto_secretbox_MACBYTES;
// Padding hides the password's length to within a block.
constexpr int kBlock = 16;

const QString kService = QStringLiteral("Lumisalo");
const QString kEntry = QStringLiteral("mail-password-key");

// sodium_init() returns 0 the first time and 1 when already initialised, so only a negative result
// is a failure. The static keeps the first result, so a failure also lasts for the rest of the
// run.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void ensureSodium() {
    if (!sodiumReady()) throw Failure(51, QStringLiteral("暗号化ライブラリを初期化できません。"));
}

// The sealed bytes of a value in the protected form; empty when it has none.
QByteArray sealedBytes(const QString& stored) {
    // Both tests must hold: a plain password of up to 50 units that happens to begin with the
    // prefix still counts as plain.
    if (!stored.startsWith(kPrefix) || stored.size() <= 50) return {};
    // Strict decoding makes a stray character fail the whole value; the default would skip it and
    // yield other bytes.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return {};
    const QByteArray& b = *decoded;
    // What remains after the 24-byte nonce and 16-byte tag must be whole padded blocks. The
    // shortest valid value is therefore 24 + 16 + 16 = 56 bytes; 57 bytes would leave a body of 17
    // and is refused.
    const qsizetype body = b.size() - kNonceBytes - kMacBytes;
    if (body < kBlock || body % kBlock != 0) return {};
    return b;
}

// Keeps a buffer's clear bytes from outliving their use.
struct Wiped {
    QByteArray bytes;
    explicit Wiped(qsizetype n) : bytes(n, '\0') {}
    // Runs on every way out of the owning scope, early returns and exceptions included.
    // sodium_memzero is used because a plain memset before destruction may be optimised away.
    ~Wiped() { sodium_memzero(bytes.data(), size_t(bytes.size())); }
    unsigned char* data() { return reinterpret_cast<unsigned char*>(bytes.data()); }
};

// ---- the desktop's source: secret service, else a key file ----

class DesktopMailKey : public MailKeySource {
public:
    // With a cached key the callback runs before fetch() returns. Otherwise the request is queued,
    // and only the first one starts a lookup; later ones share its answer.
    void fetch(QObject* context, std::function<void(const MailKey&)> done) override {
        if (!m_cached.isEmpty()) {
            done(MailKey{true, m_cached});
            return;
        }
        m_waiting.append({context, context != nullptr, std::move(done)});
        if (!m_running) start();
    }

private:
    struct Waiting {
        QPointer<QObject> context;
        // A null QPointer alone cannot tell a context that was destroyed from one that was never
        // given, so this remembers which it was.
        bool hadContext;
        std::function<void(const MailKey&)> done;
    };

    void start() {
        m_running = true;
        // A key file left from a run without a secret service stays the key, so
        // what it sealed can still be read.
        if (QFileInfo::exists(mailKeyFilePath())) {
            finish(readOrCreateKeyFile(mailKeyFilePath()));
            return;
        }
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setAutoDelete(true);
        // Without this setting's refusal, QtKeychain could fall back to storing the secret in
        // plain text settings.
        job->setInsecureFallback(false);
        job->setKey(kEntry);
        // m_guard is the receiver, so the connection ends with this source and the lambda cannot
        // run on a destroyed object.
        QObject::connect(job, &QKeychain::Job::finished, &m_guard, [this](QKeychain::Job* j) {
            onRead(static_cast<QKeychain::ReadPasswordJob*>(j));
        });
        job->start();
    }

    static bool noService(QKeychain::Error e) {
        return e == QKeychain::NoBackendAvailable || e == QKeychain::NotImplemented ||
               e == QKeychain::OtherError;
    }

    void onRead(QKeychain::ReadPasswordJob* job) {
        const QKeychain::Error e = job->error();
        if (e == QKeychain::NoError) {
            const QByteArray key = job->binaryData();
            // An entry of the wrong length gives "no key" and is left in place; a new key written
            // over it could not open what was sealed before.
            finish(key.size() == kKeyBytes ? key : QByteArray());
        } else if (e == QKeychain::EntryNotFound) {
            create();
        } else if (noService(e)) {
            finish(readOrCreateKeyFile(mailKeyFilePath()));
        } else {
            finish({});  // refused: ask again next time
        }
    }

    // Makes a key and answers with it only after the service has stored it. A key handed out
    // before that could seal a password that nothing could open after a restart.
    void create() {
        if (!sodiumReady()) {
            finish({});
            return;
        }
        QByteArray key(kKeyBytes, '\0');
        randombytes_buf(key.data(), size_t(key.size()));
        auto* job = new QKeychain::WritePasswordJob(kService);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(kEntry);
        job->setBinaryData(key);
        QObject::connect(job, &QKeychain::Job::finished, &m_guard, [this, key](QKeychain::Job* j) {
            // Only a key that was kept may seal anything.
            if (j->error() == QKeychain::NoError)
                finish(key);
            else if (noService(j->error()))
                finish(readOrCreateKeyFile(mailKeyFilePath()));
            else
                finish({});
        });
        job->start();
    }

    void finish(const QByteArray& key) {
        m_running = false;
        if (key.size() == kKeyBytes) m_cached = key;
        const MailKey answer{key.size() == kKeyBytes, key.size() == kKeyBytes ? key : QByteArray()};
        // The running flag, the cache and the queue are all settled before the first callback. A
        // callback may thus call fetch() again: it gets the cached key or starts a new lookup, and
        // the loop's own list does not change under it.
        const QList<Waiting> waiting = std::exchange(m_waiting, {});
        for (const Waiting& w : waiting)
            if (!w.hadContext || w.context) w.done(answer);
    }

    QObject m_guard;
    QByteArray m_cached;
    bool m_running = false;
    QList<Waiting> m_waiting;
};

// Not owned: whoever sets a source keeps it alive until another one, or null, is set.
MailKeySource* g_source = nullptr;

}  // namespace

MailKeySource& mailKeySource() {
    if (g_source) return *g_source;
    static DesktopMailKey desktop;
    return desktop;
}

void setMailKeySource(MailKeySource* source) { g_source = source; }

// ---- MemoryMailKey ----

MemoryMailKey::MemoryMailKey(QByteArray key) : m_key(std::move(key)) {}

// Counts every call, deferred or not. Whether a key is available is decided when the answer is
// given, so a deferred fetch follows the setting in force at release().
void MemoryMailKey::fetch(QObject* context, std::function<void(const MailKey&)> done) {
    ++fetches;
    if (m_deferred) {
        m_waiting.append({QPointer<QObject>(context), std::move(done)});
        return;
    }
    done(m_available ? MailKey{true, m_key} : MailKey{});
}

void MemoryMailKey::release() {
    // The queue is emptied first, so a fetch made from a callback waits for the next release().
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto& w : waiting)
        if (w.first) w.second(m_available ? MailKey{true, m_key} : MailKey{});
}

// ---- the protected form ----

StoredForm storedForm(const QString& stored) {
    if (stored.isEmpty()) return StoredForm::Empty;
    return sealedBytes(stored).isEmpty() ? StoredForm::Plain : StoredForm::Protected;
}

// Pads, encrypts and encodes; the result is laid out as nonce, tag, ciphertext. An 8-byte password
// pads to 16 bytes, seals to 24 + 16 + 16 = 56, becomes 76 base64 characters and, with the prefix,
// 81 units, which is above the 50 that sealedBytes() requires.
QString protectMailPassword(const QString& plain, const QByteArray& key) {
    ensureSodium();
    if (key.size() != kKeyBytes) throw vbFailure(5);
    const QByteArray utf8 = plain.toUtf8();
    // sodium_pad always adds between 1 and 16 bytes, so one extra block is always enough: 16 bytes
    // of text grow to 32.
    Wiped clear(utf8.size() + kBlock);
    memcpy(clear.data(), utf8.constData(), size_t(utf8.size()));
    size_t padded = 0;
    if (sodium_pad(&padded, clear.data(), size_t(utf8.size()), kBlock,
                   size_t(clear.bytes.size())) != 0)
        throw vbFailure(5);
    QByteArray out(kNonceBytes + kMacBytes + qsizetype(padded), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, kNonceBytes);
    crypto_secretbox_easy(nonce + kNonceBytes, clear.data(), padded, nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return kPrefix + QString::fromLatin1(out.toBase64());
}

std::optional<QString> unprotectMailPassword(const QString& stored, const QByteArray& key) {
    if (!sodiumReady()) return std::nullopt;
    const QByteArray sealed = sealedBytes(stored);
    if (sealed.isEmpty() || key.size() != kKeyBytes) return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    const qsizetype cipherLen = sealed.size() - kNonceBytes;
    Wiped clear(cipherLen - kMacBytes);
    // The tag is checked before any text is given out, so a wrong key or an altered value ends
    // here with no password.
    if (crypto_secretbox_open_easy(clear.data(), nonce + kNonceBytes, size_t(cipherLen), nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return std::nullopt;
    size_t len = 0;
    if (sodium_unpad(&len, clear.data(), size_t(clear.bytes.size()), kBlock) != 0)
        return std::nullopt;
    return QString::fromUtf8(clear.bytes.constData(), qsizetype(len));
}

// The key matters only for the protected form; empty and plain values are answered even when the
// key could not be had.
std::optional<QString> readableMailPassword(const QString& stored, const MailKey& key) {
    switch (storedForm(stored)) {
    case StoredForm::Empty: return QString();
    case StoredForm::Plain: return stored;
    case StoredForm::Protected: break;
    }
    if (!key.ok) return std::nullopt;
    return unprotectMailPassword(stored, key.key);
}

// ---- the key file ----

QString mailKeyFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Lumisalo/mail.key");
}

namespace {

// The checks are made on the open descriptor, so they concern the very file that is then read. It
// must be a regular file of the effective user with exactly the key's length. Group or other
// permissions are removed first: 0644 & 077 is 044, so the mode becomes 0600, and if that fails
// the key is not used.
QByteArray readKeyFd(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        st.st_size != kKeyBytes)
        return {};
    if ((st.st_mode & 077) != 0 && fchmod(fd, 0600) != 0) return {};
    QByteArray key(kKeyBytes, '\0');
    qsizetype got = 0;
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, size_t(key.size() - got));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the whole key was read; a partial key is never
        // returned.
        if (n <= 0) return {};
        got += n;
    }
    return key;
}

QByteArray readKeyFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray key = readKeyFd(fd);
    ::close(fd);
    return key;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

}  // namespace

QByteArray readOrCreateKeyFile(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    // An existing file is only read, never replaced, even when it turns out unusable and the
    // answer is empty.
    if (QFileInfo::exists(path)) return readKeyFile(file);

    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) return {};
    ::chmod(QFile::encodeName(dir).constData(), 0700);

    if (!sodiumReady()) return {};
    QByteArray key(kKeyBytes, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    const QByteArray tmp = file + ".tmp" + QByteArray::number(qint64(::getpid()));
    const int fd =
        ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    // The contents are complete and synced before link() gives them the final name, so no other
    // process finds a half-written key there.
    const bool written = fchmod(fd, 0600) == 0 && writeAll(fd, key) && fsync(fd) == 0;
    ::close(fd);
    // link() never replaces: a key that appeared meanwhile wins.
    const bool linked = written && ::link(tmp.constData(), file.constData()) == 0;
    // Saved at once, because the unlink() that follows may change errno.
    const int linkErr = errno;
    ::unlink(tmp.constData());
    // EEXIST means another process created the file first; its key is read back so that both use
    // the same one.
    if (!linked) return written && linkErr == EEXIST ? readKeyFile(file) : QByteArray();
    const int dfd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        // Syncs the directory so that the new name itself survives a crash; the key is returned
        // whether or not this succeeds.
        fsync(dfd);
        ::close(dfd);
    }
    return key;
}
