#include "mail/mailsend.h"

#include "common/globals.h"
#include "common/helpers.h"
#include "common/longwork.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "mail/frmDMMenu.h"
#include "mail/frmMailBunSelect.h"
#include "mail/mailtexts.h"
#include "mail/recipients.h"
#include "platform/mailtransport.h"
#include "search/contracts.h"
#include "settings/mailsecret.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QThread>

#include <memory>

namespace {

// The number a refused address shows with, as a server would refuse it.
constexpr long kBadAddress = 553;
const QString kBadAddressText = QStringLiteral("メールアドレスが正しくありません。");
constexpr int kFirstAttempts = 6;
constexpr int kRetryPause = 1000;

MailPause& retryPause() {
    static MailPause p;
    return p;
}

std::function<bool()>& hangUp() {
    static std::function<bool()> h;
    return h;
}

// One sending at a time: a click while the key is awaited or the progress window
// lets input through is ignored.
bool g_sending = false;
struct Sending {
    Sending() { g_sending = true; }
    ~Sending() { g_sending = false; }
    Sending(const Sending&) = delete;
};

void failureBox(const MailFailure& f, const QString& customer = QString()) {
    QString text = QString::number(f.number) + QStringLiteral("   ") + f.description;
    if (!customer.isNull()) text += QStringLiteral("\r\n") + customer;
    msgBox(text, vbOKOnly);
}

struct Recipient {
    QString name, staff, mail;
};

struct MailSettings {
    QString shopName, shopMail, smtp, pop3, user, password;
};

// Steps shared by both ways: the recipients, the question, the settings (checked
// by the caller) and the chooser. Empty when the sending ends here.
std::optional<QVector<Recipient>> recipients() {
    const Recordset rs = dmRecipients(*gcnDB, giTenpoCD, glDMFilter, DmOutput::Mail);
    QVector<Recipient> list;
    list.reserve(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r)
        list.append({gfunNullToEmpty(rs.value(r, QStringLiteral("WSurch_Name"))),
                     gfunNullToEmpty(rs.value(r, QStringLiteral("WSurch_Tantou"))),
                     gfunNullToEmpty(rs.value(r, QStringLiteral("WSurch_Mail")))});
    if (list.isEmpty()) {
        msgBox(QStringLiteral("お客様が選択されていません。"), vbOKOnly,
               QStringLiteral("お客様選択"));
        return std::nullopt;
    }
    if (msgBox(QString::number(list.size()) +
                   QStringLiteral(" 名のお客様が送信可能です。送信しますか？"),
               vbYesNo, QStringLiteral("送信確認")) != vbYes)
        return std::nullopt;
    return list;
}

MailSettings readSettings() {
    const Recordset rs = gcnDB->query(
        QStringLiteral("SELECT System_ShopName, System_ShopMail, System_SMTP, System_POP3, "
                       "System_MailUser, System_MailPath FROM TblSystem"));
    MailSettings s;
    if (rs.recordCount() == 0) return s;
    s.shopName = gfunNullToEmpty(rs.value(0, 0));
    s.shopMail = gfunNullToEmpty(rs.value(0, 1));
    s.smtp = gfunNullToEmpty(rs.value(0, 2));
    s.pop3 = gfunNullToEmpty(rs.value(0, 3));
    s.user = gfunNullToEmpty(rs.value(0, 4));
    s.password = gfunNullToEmpty(rs.value(0, 5));
    return s;
}

// The recipients, the question and the settings; false when the sending ends here.
bool begin(std::optional<QVector<Recipient>>& list, MailSettings& s) {
    try {
        list = recipients();
        if (!list) return false;
        s = readSettings();
        return true;
    } catch (const Failure& e) {
        failureBox({e.code(), e.message()});
        return false;
    }
}

bool chooseText() {
    gsMailTitle.clear();
    gsMailText.clear();
    (new frmMailBunSelect)->showModal();
    return !gsMailTitle.isEmpty();
}

// How far the sending has come: before the message n of count (0 before the first).
void told(LongWork& work, qint64 n, qint64 count) {
    work.progress(n, count, mailProgressText(n, count));
    work.seeNow();
}

QByteArray messageId(const QString& from, qint64 n) {
    const QString domain = from.section(QLatin1Char('@'), 1);
    return "<" + now().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1() + '.' +
           QByteArray::number(n) + '.' +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36) + '@' +
           domain.toUtf8() + '>';
}

// One customer's message to the checked address.
QByteArray messageFor(const Recipient& r, const QString& to, const QString& shop,
                      const QString& from, qint64 n, bool named) {
    return mimeMessage({.from = from,
                        .to = to,
                        .toName = named ? r.name : QString(),
                        .subject = replaceMailPlaceholders(gsMailTitle, r.name, shop, r.staff),
                        .body = replaceMailPlaceholders(gsMailText, r.name, shop, r.staff),
                        .date = now(),
                        .messageId = messageId(from, n)});
}

// The customer's address as sent; a bad one is told with the customer's name.
std::optional<QString> checkedAddress(const Recipient& r) {
    std::optional<QString> to = singleMailAddress(r.mail);
    if (!to) failureBox({kBadAddress, kBadAddressText}, r.name);
    return to;
}

void repaintScreen(const QString& name) {
    if (Screen* s = findScreen(name)) s->repaint();
}

// ---- directly ----

void sendDirectly(const QVector<Recipient>& list, const MailSettings& s, const QString& from,
                  const MailServer& pop3, const MailServer& smtpServer, QString password) {
    // The menu and the search under it drawn whole after the dialogs that covered them.
    repaintScreen(frmDMMenu::screen);
    repaintScreen(frmKokyakuSurchContract::screen);
    {
        Screen* menu = findScreen(frmDMMenu::screen);
        LongWork work(
            QStringLiteral("メール送信中"), 500,
            {.key = menu ? ctl(menu, QStringLiteral("cmdMail")) : nullptr, .screen = menu});
        // A slow or unreachable server is waited for under the window, the log-in first
        // as the server asks.
        std::optional<MailFailure> f;
        work.progress(0, 0, QStringLiteral("ＰＯＰサーバにログインしています"));
        work.beside([&] { f = pop3LogIn(pop3, s.user, password); });
        if (f) {
            failureBox(*f);
            return;
        }
        SmtpSession smtp(smtpServer);
        work.progress(0, 0, QStringLiteral("ＳＭＴＰサーバに接続しています"));
        work.beside([&] { f = smtp.connect(); });
        if (f) {
            failureBox(*f);
            return;
        }
        const qint64 count = list.size();
        told(work, 0, count);
        // Until one message has gone to the server, a refusal may be the line or the
        // server just waking: the first one is tried again after a pause.
        bool first = true;
        for (qint64 n = 1; n <= count; ++n) {
            const Recipient& r = list[n - 1];
            told(work, n, count);
            const std::optional<QString> to = checkedAddress(r);
            if (!to) continue;
            const QByteArray message = messageFor(r, *to, s.shopName, from, n, false);
            f.reset();
            const auto send = [&] { work.beside([&] { f = smtp.send(from, *to, message); }); };
            if (!first) {
                send();
                if (f) failureBox(*f, r.name);
                continue;
            }
            first = false;
            for (int attempt = 1;; ++attempt) {
                send();
                if (!f) break;
                if (attempt == kFirstAttempts) {
                    failureBox(*f);
                    // Its QUIT too waits on the server, beside the screens.
                    work.beside([&] { smtp.disconnect(); });
                    return;
                }
                if (retryPause())
                    retryPause()(kRetryPause);
                else
                    work.beside([] { QThread::msleep(kRetryPause); });
            }
        }
        work.beside([&] { smtp.disconnect(); });
    }
    if (!gfunRasHangUp())
        msgBox(QStringLiteral("ダイヤルアップの切断に失敗しました。"), vbOKOnly,
               QStringLiteral("切断失敗"));
}

}  // namespace

bool gfunRasHangUp() { return hangUp() ? hangUp()() : true; }

std::function<bool()> setRasHangUp(std::function<bool()> h) {
    return std::exchange(hangUp(), std::move(h));
}

MailPause setMailPause(MailPause p) { return std::exchange(retryPause(), std::move(p)); }

void gprcMailSend() {
    if (g_sending) return;
    auto sending = std::make_shared<Sending>();
    std::optional<QVector<Recipient>> list;
    MailSettings s;
    if (!begin(list, s)) return;
    const std::optional<QString> from = singleMailAddress(s.shopMail);
    const std::optional<MailServer> pop3 = mailServer(s.pop3, 110);
    const std::optional<MailServer> smtp = mailServer(s.smtp, 25);
    if (s.shopName.isEmpty() || s.user.isEmpty() || s.password.isEmpty() || !from || !pop3 ||
        !smtp) {
        msgBox(QStringLiteral("店名もしくはメールの設定がされていません。"), vbOKOnly,
               QStringLiteral("メール設定無し"));
        return;
    }
    if (!chooseText()) return;

    // The password is opened only now, for the log-in, and kept nowhere after it.
    auto withKey = [sending, list = *list, s, from = *from, pop3 = *pop3,
                    smtp = *smtp](const MailKey& key) mutable {
        std::optional<QString> password = readableMailPassword(s.password, key);
        s.password.clear();
        if (!password || password->isEmpty()) {
            msgBox(QStringLiteral("メールのパスワードを読み出せません。") +
                       QStringLiteral("\r\nシステムマスタでパスワードを入力し直してください。"),
                   vbOKOnly, QStringLiteral("メール設定無し"));
            return;
        }
        QString clear = std::move(*password);
        password.reset();
        sendDirectly(list, s, from, pop3, smtp, std::move(clear));
    };
    if (storedForm(s.password) != StoredForm::Protected) {
        withKey(MailKey{});
        return;
    }
    // The key may take a while (the desktop's secret service may ask to be
    // unlocked); the menu stays usable meanwhile and the answer is dropped when
    // the menu has gone.
    auto* context = new QObject(findScreen(frmDMMenu::screen));
    mailKeySource().fetch(context, [context, withKey](const MailKey& key) mutable {
        context->deleteLater();
        withKey(key);
    });
}

void mprcMapiSend() {
    if (g_sending) return;
    Sending sending;
    std::optional<QVector<Recipient>> list;
    MailSettings s;
    if (!begin(list, s)) return;
    const std::optional<QString> from = singleMailAddress(s.shopMail);
    if (s.shopName.isEmpty() || !from) {
        msgBox(QStringLiteral("店名もしくはメールアドレスの設定がされていません。"), vbOKOnly,
               QStringLiteral("メール設定無し"));
        return;
    }
    if (!chooseText()) return;

    QPointer<Screen> menu = findScreen(frmDMMenu::screen);
    if (menu) menu->hide();
    {
        LongWork work(QStringLiteral("メール作成中"));
        const qint64 count = list->size();
        told(work, 0, count);
        for (qint64 n = 1; n <= count; ++n) {
            const Recipient& r = list->at(n - 1);
            told(work, n, count);
            const std::optional<QString> to = checkedAddress(r);
            if (!to) continue;
            const QByteArray message = messageFor(r, *to, s.shopName, *from, n, true);
            std::optional<MailFailure> f;
            work.beside([&] { f = sendThroughMailProgram(message); });
            if (f) {
                if (f->stopsRun) {
                    failureBox(*f);
                    break;
                }
                failureBox(*f, r.name);
            }
        }
    }
    if (menu) menu->show();
}
