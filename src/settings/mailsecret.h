#pragma once
// The mail password of the settings, kept protected: System_MailPath holds
// "LSP1:" + base64(nonce | secretbox), sealed with a random key of this
// installation. The key lives in the desktop's secret service where one runs,
// otherwise in a file only the user can read. A stored value without that form
// is a plain value of an earlier installation, read as is.
// The clear text is never logged and never written to a file. No widget header.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// The installation's key, or none when it cannot be had now.
struct MailKey {
    bool ok = false;
    QByteArray key;  // 32 bytes when ok
};

// Where the key comes from. fetch() answers once, on the user-interface thread,
// perhaps before it returns and perhaps much later (the secret service may ask
// the user to unlock it); the answer is dropped when context is gone by then.
class MailKeySource {
public:
    virtual ~MailKeySource() = default;
    virtual void fetch(QObject* context, std::function<void(const MailKey&)> done) = 0;
};

// The source in use; setMailKeySource(nullptr) puts back the desktop's.
MailKeySource& mailKeySource();
void setMailKeySource(MailKeySource* source);

// A key held in memory (tests, and whoever needs no secret service). Deferred,
// it answers only on release(); unavailable, it answers "no key".
class MemoryMailKey : public MailKeySource {
public:
    explicit MemoryMailKey(QByteArray key = QByteArray(32, '\x5a'));
    void fetch(QObject* context, std::function<void(const MailKey&)> done) override;
    void setDeferred(bool on) { m_deferred = on; }
    void setAvailable(bool on) { m_available = on; }
    // Answers the fetches kept waiting.
    void release();
    int fetches = 0;

private:
    QByteArray m_key;
    bool m_deferred = false;
    bool m_available = true;
    QList<QPair<QPointer<QObject>, std::function<void(const MailKey&)>>> m_waiting;
};

enum class StoredForm { Empty, Plain, Protected };
// What a stored System_MailPath holds. A plain password is at most 50 units,
// the protected form always longer, so the two cannot be mistaken.
StoredForm storedForm(const QString& stored);

// The protected form of a password; a new nonce each time. Throws Failure on a bad key.
QString protectMailPassword(const QString& plain, const QByteArray& key);
// The password of a protected value; none when it does not open with this key.
std::optional<QString> unprotectMailPassword(const QString& stored, const QByteArray& key);

// The password as the mail log-in and the settings screen use it: a plain value
// as is, a protected one opened with the key; none when it cannot be read.
std::optional<QString> readableMailPassword(const QString& stored, const MailKey& key);

// The key file of the fallback store: read it, or make it (mode 0600) when
// missing. Answers an empty array on failure. Used by the desktop source.
QByteArray readOrCreateKeyFile(const QString& path);
// Where the desktop source keeps its key file when no secret service runs.
QString mailKeyFilePath();
