// 電子メール送信 of the direct-mail menu against real servers on 127.0.0.1: an
// SMTP and a POP3 server (tests/mail/mailservers.py) started here, with STARTTLS
// and STLS from a certificate made for the run, and msmtp as the mail program.
// What the servers saw, in order, is the test's evidence.
#include "common/globals.h"
#include "common/screen.h"
#include "common/widgets.h"
#include "mail/contracts.h"
#include "mail/frmDMMenu.h"
#include "mail/mailsend.h"
#include "mail/mailtexts.h"
#include "platform/mailtransport.h"
#include "settings/mailsecret.h"
#include "support/heldwork.h"
#include "support/testsupport.h"

#include "mail/dmfixture.h"
#include "mail/modaldialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kShop = QStringLiteral("shop@example.jp");

// The two servers, from start() until the object goes.
class MailServers {
public:
    // Starts the script and blocks until it has printed its ports, so the servers can be used as
    // soon as the constructor returns. The expected line has four words, the ports second and
    // fourth; with anything else both ports stay 0, which startServers() checks. The password
    // contains a blank, so the log-in has to pass it on unsplit.
    MailServers(const QString& dir, const QStringList& options) : m_log(dir + "/events.log") {
        m_process.setProgram(kPython);
        m_process.setArguments(QStringList{LUMISALO_TESTS_DIR "/mail/mailservers.py", "--log",
                                           m_log, "--user", "salon", "--password", "pa ss"} +
                               options);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        // Waits for the line the servers print once they listen.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(20000)) {
        }
        const QStringList words = QString::fromLatin1(m_process.readLine()).split(' ');
        if (words.size() == 4) {
            smtp = words[1].toInt();
            pop3 = words[3].toInt();
        }
    }
    ~MailServers() {
        // Asks the process to end and kills it after 10 seconds; the last wait sees it gone before
        // its QProcess is destroyed.
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) m_process.kill();
        m_process.waitForFinished();
    }
    // Every event so far, in order.
    QList<QJsonObject> events() const {
        // The log is read afresh on each call, one JSON object a line. A log that cannot be opened
        // gives an empty list, the same as no events.
        QFile f(m_log);
        QList<QJsonObject> out;
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty()) out << QJsonDocument::fromJson(line).object();
        return out;
    }
    // The kinds of the events, with the address for MAIL and RCPT.
    QStringList trail() const {
        QStringList out;
        for (const QJsonObject& e : events()) {
            QString s = e["ev"].toString();
            if (e.contains("address")) s += " " + e["address"].toString();
            if (e["refused"].toBool()) s += " refused";
            out << s;
        }
        return out;
    }
    QList<QJsonObject> messages() const {
        QList<QJsonObject> out;
        for (const QJsonObject& e : events())
            if (e["ev"] == "smtp-message") out << e;
        return out;
    }
    int smtp = 0, pop3 = 0;

private:
    QString m_log;
    QProcess m_process;
};

// A port of 127.0.0.1 taken and never listened at: a connection to it is refused.
struct ClosedPort {
    // Binding to port 0 lets the system choose a free port, and getsockname() reads which one it
    // was. Without listen() connections are refused, while the open descriptor keeps other
    // programs from taking the port. A failure leaves port at 0.
    ClosedPort() : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), size) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            port = ntohs(a.sin_port);
    }
    ~ClosedPort() {
        if (fd >= 0) ::close(fd);
    }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int fd;
    int port = 0;
};

// Adds the customer, then writes the staff name into the same row by its id, so the row must exist
// first. A null staff stands for a customer without one.
void customer(int id, const QString& name, const QVariant& mail, const QVariant& staff) {
    addDm({.id = id, .name = name, .mail = mail});
    gcnDB->exec("UPDATE WrkSurch SET WSurch_Tantou = ? WHERE WSurch_ID = ?", {staff, id});
}

}  // namespace

// A typical test starts the servers, stores the settings (which need the servers' ports), a text
// and the customers, then calls send() and compares what the servers logged. Most members are made
// anew in init() and taken down in cleanup(). dir, the certificates and mailKey last for the whole
// run, so a test that changes mailKey has to put it back.
class MailSendTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString cert, key, otherCert;
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<MailServers> servers;
    MemoryMailKey mailKey;
    QList<int> pauses;
    QPointer<frmDMMenu> menu;
    std::unique_ptr<HeldWork> held;

    void startServers(const QStringList& options, bool tls = true) {
        servers = std::make_unique<MailServers>(
            dir.path(), tls ? QStringList{"--cert", cert, "--key", key} + options : options);
        QVERIFY(servers->smtp > 0 && servers->pop3 > 0);
    }
    // The shop's settings, the servers by their ports; the password sealed.
    void settings(const QString& password = "pa ss") {
        // Comes after startServers(), whose ports it stores; without servers it stores the usual
        // 25 and 110, enough for tests that stop before connecting. The sealed password goes into
        // System_MailPath. A log-in works only if mailKey hands out the key used for sealing here.
        gcnDB->exec("UPDATE TblSystem SET System_ShopName = 'サロン・ルミ', System_ShopMail = ?, "
                    "System_SMTP = ?, System_POP3 = ?, System_MailUser = 'salon', "
                    "System_MailPath = ?",
                    {kShop, QString("127.0.0.1:%1").arg(servers ? servers->smtp : 25),
                     QString("127.0.0.1:%1").arg(servers ? servers->pop3 : 110),
                     protectMailPassword(password, QByteArray(32, '\x5a'))});
    }
    void storeText(const QString& title, const QString& body) {
        gcnDB->exec("INSERT INTO TblMail (Mail_ID, Mail_Title, Mail_Text) VALUES (1, ?, ?)",
                    {title, body});
    }
    // 電子メール送信, the method, the first mail text and 決定; the question answered Yes.
    // chosen, when given, is called once the text is chosen, before the sending.
    void send(int method, const std::function<void()>& chosen = {}) {
        // The drivers are set before the click, because the click opens the dialogs and they are
        // worked from inside it. With the key to hand the click returns when the run is over, so
        // tests look at the servers straight after. A second send() in one test needs the first
        // menu deleted.
        msgs->answer(vbYes);
        // Method 1 talks to the servers directly and 2 goes through the mail program. The drivers
        // capture by value, since they stay in dialogs after send() has returned.
        dialogs->drive["frmMailer"] = [method](Screen* s) {
            click(s, method == 1 ? "cmdF1" : "cmdF2");
        };
        dialogs->drive["frmMailBunSelect"] = [chosen](Screen* s) {
            click(s, "lblName", 1);
            QTest::keyClick(s, Qt::Key_F1);
            if (chosen) chosen();
        };
        menu = new frmDMMenu;
        menu->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(menu));
        click(menu, "cmdMail");
    }
    QStringList boxes() const { return msgs->texts().mid(1); }  // after the question
    // The servers' greetings of kind ("pop3" or "smtp") kept back until releaseGreetings().
    QStringList heldGreetings(const QString& kind) const {
        // Extra arguments for startServers(). The file named here is the signal to let the
        // greetings go; releaseGreetings() creates it, and its content does not matter.
        return {"--hold", kind, "--release", dir.filePath("released")};
    }
    void releaseGreetings() {
        QFile f(dir.filePath("released"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The sending looked at once its window says line, the greetings let go then; for send().
    std::function<void()> heldUntilShown(const QString& line) {
        // Returns a function for send() to call, because HeldWork needs the menu and its key, and
        // send() creates the menu only after this has been evaluated.
        return [this, line] {
            held = std::make_unique<HeldWork>(menu, ctl(menu, "cmdMail"),
                                              [this](QStringList&) { releaseGreetings(); });
            held->line = line;
        };
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        cert = dir.filePath("cert.pem");
        key = dir.filePath("key.pem");
        otherCert = dir.filePath("other.pem");
        // The servers' certificate, and another one that vouches for nothing here.
        for (const auto& [k, c] :
             {std::pair{key, cert}, {dir.filePath("otherkey.pem"), otherCert}}) {
            QProcess openssl;
            openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                                      "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", k,
                                      "-out", c, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                      "subjectAltName=IP:127.0.0.1"});
            QVERIFY(openssl.waitForFinished(30000));
            QCOMPARE(openssl.exitCode(), 0);
        }
    }
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        dialogs = std::make_unique<Dialogs>();
        // The hooks set here are global to the program and point at members of this object, so
        // cleanup() has to take them out again.
        setMailKeySource(&mailKey);
        setMailCaFile(cert);
        pauses.clear();
        mailKey.fetches = 0;
        // dir lasts from test to test. A leftover release file would let held greetings go at
        // once, and an old log would mix earlier events into trail().
        QFile::remove(dir.filePath("released"));
        setMailPause([this](int ms) { pauses << ms; });
        giTenpoCD = 1;
        glDMFilter = 0;
        QFile::remove(dir.filePath("events.log"));
    }
    void cleanup() {
        // held goes first, as it was built on the menu. The menu then goes before the servers, the
        // scripted messages and dialogs and the database folder that it works with.
        held.reset();
        if (menu) delete menu;
        servers.reset();
        setMailPause(nullptr);
        setMailCaFile(QString());
        setMailProgram(MailProgram{});
        setRasHangUp(nullptr);
        setMailKeySource(nullptr);
        dialogs.reset();
        msgs.reset();
        folder.reset();
    }

    void theLogInComesFirstThenEachCustomerGetsOneMessage() {
        // The trail expected below has the whole POP3 session before the first SMTP connection,
        // since the log-in is what opens the way for sending. Each SMTP connection shows two
        // EHLOs, because SMTP wants the greeting repeated once STARTTLS has switched to TLS.
        startServers(QStringList{"--refuse", "kenji@example.jp"} + heldGreetings("pop3"));
        settings();
        // A full stop alone on a line ends a message in SMTP, so this body arrives whole only if
        // the client doubles the stop on the way.
        storeText("(お客様名)様へ　(店舗名)より",
                  "(お客様名)様\r\n担当の(担当者名)です。\r\n.\r\n(店舗名)");
        // Customer 1 is ordinary, 2 has a line break and a further header in the address, 3 is
        // refused by the server, and 4 has a name that looks like a placeholder and blanks round
        // the address, which must be trimmed.
        customer(1, "山田 花子", "hanako@example.jp", "佐藤");
        customer(2, "鈴木 一郎", "ichiro@example.jp\r\nBcc: evil@example.jp", "佐藤");
        customer(3, "田中 健二", "kenji@example.jp", QVariant());
        customer(4, "(店舗名)", " four@example.jp ", QVariant());
        QStringList progress;  // the window as each box finds it
        // The question comes before the window exists and adds nothing here; the two boxes after
        // it add one entry each.
        msgs->onShow = [&](const Message&) {
            if (auto* s = findScreen("frmSplash"))
                progress << controlText(s, "lblNow") + "/" + controlText(s, "lblTotal") + " " +
                                controlText(s, "lblMsg2");
        };
        send(1, heldUntilShown("ＰＯＰサーバにログインしています"));

        QCOMPARE(msgs->texts().first(), QString("4 名のお客様が送信可能です。送信しますか？"));
        // The bad address never reaches the server; the refused one is told and passed.
        QCOMPARE(boxes().size(), 2);
        QCOMPARE(boxes()[0], QString("553   メールアドレスが正しくありません。\r\n鈴木 一郎"));
        QVERIFY2(boxes()[1].startsWith("55   ") && boxes()[1].endsWith("550\r\n田中 健二"),
                 qPrintable(boxes()[1]));
        // After a refusal the client opens a fresh connection, with TLS again.
        QCOMPARE(servers->trail(), (QStringList{"pop3-connect",
                                                "pop3-stls",
                                                "pop3-user",
                                                "pop3-pass",
                                                "pop3-noop",
                                                "pop3-quit",
                                                "smtp-connect",
                                                "smtp-ehlo",
                                                "smtp-ehlo",
                                                "smtp-mail shop@example.jp",
                                                "smtp-rcpt hanako@example.jp",
                                                "smtp-message",
                                                "smtp-mail shop@example.jp",
                                                "smtp-rcpt kenji@example.jp refused",
                                                "smtp-connect",
                                                "smtp-ehlo",
                                                "smtp-ehlo",
                                                "smtp-mail shop@example.jp",
                                                "smtp-rcpt four@example.jp",
                                                "smtp-message"}));
        // The indexes follow the trail: 2 is pop3-user and 3 is pop3-pass, both after pop3-stls,
        // so the name and the password travelled encrypted.
        const QList<QJsonObject> ev = servers->events();
        QCOMPARE(ev[2]["user"].toString(), QString("salon"));
        QVERIFY(ev[2]["tls"].toBool() && ev[3]["ok"].toBool() && ev[3]["tls"].toBool());

        const QList<QJsonObject> m = servers->messages();
        QCOMPARE(m.size(), 2);
        QVERIFY(m[0]["tls"].toBool());
        QCOMPARE(m[0]["rcpt_tos"].toArray(), QJsonArray{"hanako@example.jp"});
        QCOMPARE(m[0]["sender"].toString(), kShop);
        QCOMPARE(m[0]["to"].toString(), QString("hanako@example.jp"));
        QCOMPARE(m[0]["subject"].toString(), QString("山田 花子様へ　サロン・ルミより"));
        QCOMPARE(m[0]["body"].toString(),
                 QString("山田 花子様\r\n担当の佐藤です。\r\n.\r\nサロン・ルミ"));
        QCOMPARE(m[0]["content_type"].toString(), QString("text/plain"));
        QCOMPARE(m[0]["charset"].toString(), QString("utf-8"));
        QCOMPARE(m[0]["mime"].toString(), QString("1.0"));
        QVERIFY(!m[0]["date"].toString().isEmpty() && m[0]["date"] != "None");
        const QString data = m[0]["data"].toString();
        QVERIFY(data.contains("\r\nSubject: =?UTF-8?B?"));
        QVERIFY(!data.contains(QRegularExpression("[^\r]\n")));  // CRLF throughout
        // A name that reads like a placeholder is not replaced again; no staff is nothing.
        QCOMPARE(m[1]["subject"].toString(), QString("(店舗名)様へ　サロン・ルミより"));
        QCOMPARE(m[1]["body"].toString(),
                 QString("(店舗名)様\r\n担当のです。\r\n.\r\nサロン・ルミ"));
        // A refused recipient is passed over without a pause or a second try; those are kept for
        // the first message.
        QVERIFY(pauses.isEmpty());
        // Customer 2 of 4 gives 50 % and 3 of 4 gives 75 %: the window already counts the customer
        // whose box is up.
        QCOMPARE(progress, (QStringList{"2/4  50% 完了しました", "3/4  75% 完了しました"}));
        QVERIFY(!findScreen("frmSplash"));
        QCOMPARE(mailKey.fetches, 1);
    }

    // While the sending runs its window shows, 電子メール送信 is greyed and the menu keeps
    // its picture; a bad address's box shows mid-run (real, with the ordinary pointer, the
    // window at that customer) and, answered, the sending goes on to the last.
    void aBoxMidRunIsAnsweredAndTheSendingGoesOn() {
        startServers(heldGreetings("pop3"));
        settings();
        storeText("お知らせ", "本文");
        customer(1, "山田 花子", "hanako@example.jp", "佐藤");
        customer(2, "鈴木 一郎", "ichiro@example.jp\r\nBcc: evil@example.jp", "佐藤");
        customer(3, "田中 健二", "kenji@example.jp", QVariant());
        QImage began;
        MessageService* scripted = nullptr;
        QStringList atTheBox;
        QTimer look;
        look.setInterval(10);
        QElapsedTimer waited;
        // The box is modal and runs its own event loop inside send(), so a timer has to find and
        // answer it. It looks every 10 ms and gives up after 60 seconds, leaving atTheBox empty
        // for the comparison below to report.
        connect(&look, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box && waited.elapsed() < 60000) return;
            look.stop();
            if (!box) return;
            atTheBox << box->text().remove('\n');
            if (Screen* w = findScreen("frmSplash"); w && w->isVisible())
                atTheBox << controlText(w, "lblNow") + "/" + controlText(w, "lblTotal") + " " +
                                controlText(w, "lblMsg2");
            const QCursor* c = QApplication::overrideCursor();
            atTheBox << (c && c->shape() == Qt::WaitCursor ? "busy pointer" : "ordinary pointer");
            if (!ctl(menu, "cmdMail")->isEnabled()) atTheBox << "key greyed";
            if (shownPicture(menu) == began) atTheBox << "picture kept";
            // The run waits for this click; without it send() would not return.
            QTest::mouseClick(box->defaultButton(), Qt::LeftButton);
        });
        send(1, [&] {
            held = std::make_unique<HeldWork>(menu, ctl(menu, "cmdMail"), [&](QStringList&) {
                began = shownPicture(menu);
                releaseGreetings();
            });
            // The question has been answered through the script by now, so taking the script out
            // affects only the boxes of the run itself. The old service is kept and put back after
            // send().
            scripted = setMessageService(nullptr);  // the boxes from here on are real
            waited.start();
            look.start();
        });
        setMessageService(scripted);
        QCOMPARE(held->seen, (QStringList{"shown メール送信中 ＰＯＰサーバにログインしています",
                                          "busy pointer", "key greyed", "picture kept"}));
        QCOMPARE(atTheBox, (QStringList{"553   メールアドレスが正しくありません。鈴木 一郎",
                                        "2/3  67% 完了しました", "ordinary pointer", "key greyed",
                                        "picture kept"}));
        QCOMPARE(servers->messages().size(), 2);
        QCOMPARE(servers->messages()[1]["to"].toString(), QString("kenji@example.jp"));
        QVERIFY(!findScreen("frmSplash"));
        QVERIFY(ctl(menu, "cmdMail")->isEnabled());
    }

    // A slow server is waited for under the window from its first half second: the log-in,
    // then the connect, each saying so, 電子メール送信 greyed and the menu's picture kept while
    // the screens are seen to; the sending goes on when the server answers.
    void aSlowServerIsWaitedForUnderTheWindow_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("POP3 log-in") << "pop3"
                                     << "ＰＯＰサーバにログインしています";
        QTest::newRow("SMTP connect") << "smtp"
                                      << "ＳＭＴＰサーバに接続しています";
    }
    void aSlowServerIsWaitedForUnderTheWindow() {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        startServers(heldGreetings(kind));
        settings();
        storeText("お知らせ", "本文");
        customer(1, "山田 花子", "hanako@example.jp", "佐藤");
        send(1, heldUntilShown(line));
        // The line comes from the row, so the window has to name the very step that is being held:
        // the log-in while POP3 is silent, the connect while SMTP is.
        QCOMPARE(held->seen, (QStringList{"shown メール送信中 " + line, "busy pointer",
                                          "key greyed", "picture kept"}));
        QVERIFY(boxes().isEmpty());
        QCOMPARE(servers->messages().size(), 1);
        QVERIFY(!findScreen("frmSplash"));
        QVERIFY(ctl(menu, "cmdMail")->isEnabled());
    }

    // The key may come late: the menu stays usable, a second sending is refused
    // meanwhile, and the log-in goes ahead once the key is there.
    void aLateKeyHoldsTheSendingBack() {
        startServers({});
        settings();
        storeText("お知らせ", "本文");
        customer(1, "山田 花子", "hanako@example.jp", "佐藤");
        // With the key deferred, send() returns before a connection is made. The second click gets
        // as far as frmMailer and is turned away there, without another question or a text to
        // choose.
        mailKey.setDeferred(true);
        send(1);
        click(menu, "cmdMail");
        QCOMPARE(dialogs->opened, (QStringList{"frmMailer", "frmMailBunSelect", "frmMailer"}));
        QCOMPARE(msgs->texts().size(), 1);
        QVERIFY(servers->events().isEmpty());
        // The waiting run goes on from here and is finished when release() returns, since the
        // message is counted straight after.
        mailKey.release();
        // mailKey is shared by the tests and init() resets only its counter, so the deferral has
        // to be undone here.
        mailKey.setDeferred(false);
        QCOMPARE(servers->messages().size(), 1);
        QCOMPARE(mailKey.fetches, 1);
    }

    void theFirstMessageIsTriedAgainAfterAPause_data() {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<int>("pausesAsked");
        QTest::addColumn<int>("delivered");
        // Two refusals cost two pauses and the third attempt gets through. With six, five pauses
        // lie between the six attempts, and the run ends without reaching the second customer.
        QTest::newRow("two refusals") << 2 << 2 << 2;
        QTest::newRow("six refusals end the run") << 6 << 5 << 0;
    }
    void theFirstMessageIsTriedAgainAfterAPause() {
        QFETCH(int, refusals);
        QFETCH(int, pausesAsked);
        QFETCH(int, delivered);
        // A server without TLS: spoken to in the clear, as before.
        startServers({"--fail-first", QString::number(refusals)}, false);
        settings();
        storeText("お知らせ", "本文");
        customer(1, "山田 花子", "hanako@example.jp", "佐藤");
        customer(2, "鈴木 一郎", "ichiro@example.jp", "佐藤");
        // Makes hanging up fail, which puts up a box when the run gets that far: expected after a
        // delivery, absent when the run broke off.
        setRasHangUp([] { return false; });
        send(1);

        QCOMPARE(pauses, QList<int>(pausesAsked, 1000));
        const QList<QJsonObject> m = servers->messages();
        QCOMPARE(m.size(), delivered);
        // Each attempt is a MAIL command; only the first customer is tried again.
        QStringList tried;
        for (const QString& t : servers->trail())
            if (t.startsWith("smtp-mail") || t.startsWith("smtp-rcpt")) tried << t;
        QStringList expected(std::min(refusals, 6), "smtp-mail shop@example.jp refused");
        if (delivered)
            expected << "smtp-mail shop@example.jp"
                     << "smtp-rcpt hanako@example.jp"
                     << "smtp-mail shop@example.jp"
                     << "smtp-rcpt ichiro@example.jp";
        QCOMPARE(tried, expected);
        if (delivered) {
            QVERIFY(!m[0]["tls"].toBool());
            QCOMPARE(boxes(), QStringList{"ダイヤルアップの切断に失敗しました。"});
        } else {
            // One box, no customer named, the window closed, the line not hung up.
            QCOMPARE(boxes().size(), 1);
            // A customer's name would follow on a line of its own, so a text without a line break
            // names nobody.
            QVERIFY2(boxes()[0].contains("451") && !boxes()[0].contains("\r\n"),
                     qPrintable(boxes()[0]));
        }
        QVERIFY(!findScreen("frmSplash"));
    }

    void aFailedLogInOrConnectSendsNothing_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("smtpAnswers");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("trail");
        // The number is how the box's text begins, and the trail shows how far the conversation
        // got. With a wrong password it ends at the PASS command and no SMTP connection is made.
        QTest::newRow("wrong password")
            << "wrong" << true << true << "67   "
            << QStringList{"pop3-connect", "pop3-stls", "pop3-user", "pop3-pass"};
        // A certificate nobody vouches for: the password never leaves.
        QTest::newRow("unknown certificate")
            << "pa ss" << false << true << "60   " << QStringList{"pop3-connect", "pop3-stls"};
        // The POP3 log-in succeeds here, so the trail goes on to pop3-noop and the failure comes
        // from the closed SMTP port.
        QTest::newRow("no SMTP server")
            << "pa ss" << true << false << "7   "
            << QStringList{"pop3-connect", "pop3-stls", "pop3-user", "pop3-pass", "pop3-noop"};
    }
    // The box is the work's own, 電子メール送信 greyed under it; after it the menu is as before.
    void aFailedLogInOrConnectSendsNothing() {
        QFETCH(QString, password);
        QFETCH(bool, trusted);
        QFETCH(bool, smtpAnswers);
        QFETCH(QString, number);
        QFETCH(QStringList, trail);
        startServers({});
        settings(password);
        if (!trusted) setMailCaFile(otherCert);
        // Made in each row though only one uses it, and kept to the end of the test so that no
        // other program can start listening at the port during send().
        const ClosedPort closed;
        if (!smtpAnswers)
            gcnDB->exec("UPDATE TblSystem SET System_SMTP = ?",
                        {QString("127.0.0.1:%1").arg(closed.port)});
        storeText("お知らせ", "本文");
        customer(1, "山田 花子", "hanako@example.jp", "佐藤");
        QStringList greyed;
        // Runs for the question as well as for the box, hence two entries: 電子メール送信 is still usable
        // at the first and greyed at the second.
        msgs->onShow = [&](const Message&) {
            greyed << QString(menu && !ctl(menu, "cmdMail")->isEnabled() ? "greyed" : "usable");
        };
        send(1);
        QCOMPARE(boxes().size(), 1);
        QVERIFY2(boxes()[0].startsWith(number), qPrintable(boxes()[0]));
        QVERIFY(!boxes()[0].contains(password));
        QCOMPARE(greyed, (QStringList{"usable", "greyed"}));  // the question, then the box
        QStringList seen = servers->trail();
        // The closing QUIT is taken out before comparing, so the rows leave open whether the
        // client still sends one after a failure.
        seen.removeAll("pop3-quit");
        QCOMPARE(seen, trail);
        QVERIFY(!findScreen("frmSplash"));
        // A menu left with its updates off would no longer repaint although its keys work, hence
        // the last condition.
        QVERIFY(ctl(menu, "cmdMail")->isEnabled() && menu->updatesEnabled());
    }

    // Without the installation's key the sealed password cannot be opened: no log-in.
    void aKeyThatCannotBeHadSendsNothing() {
        // The servers run although nothing may reach them, so the empty event list below means
        // that no connection was even tried.
        startServers({});
        settings();
        storeText("お知らせ", "本文");
        customer(1, "山田 花子", "hanako@example.jp", "佐藤");
        mailKey.setAvailable(false);
        send(1);
        // The next test uses the same mailKey, and init() does not make it available again.
        mailKey.setAvailable(true);
        QCOMPARE(boxes(), QStringList{"メールのパスワードを読み出せません。\r\n"
                                      "システムマスタでパスワードを入力し直してください。"});
        QVERIFY(servers->events().isEmpty());
    }

    void whatMustBeSetBeforeAnythingGoes_data() {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("box");
        // The direct way and the mail program have different wordings. Each row spoils one column
        // of otherwise complete settings, so the box can only be due to that column.
        const QString direct = "店名もしくはメールの設定がされていません。";
        const QString program = "店名もしくはメールアドレスの設定がされていません。";
        QTest::newRow("no POP3") << 1 << "System_POP3" << QVariant() << direct;
        QTest::newRow("no password") << 1 << "System_MailPath" << QVariant("") << direct;
        QTest::newRow("a sender with a header")
            << 1 << "System_ShopMail" << QVariant("shop@example.jp\r\nBcc: x@example.jp") << direct;
        QTest::newRow("a server name with a path")
            << 1 << "System_SMTP" << QVariant("mail.example.jp/x?y") << direct;
        QTest::newRow("two senders")
            << 2 << "System_ShopMail" << QVariant("a@example.jp,b@example.jp") << program;
        QTest::newRow("no shop name") << 2 << "System_ShopName" << QVariant() << program;
    }
    void whatMustBeSetBeforeAnythingGoes() {
        QFETCH(int, method);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, box);
        settings();
        // A column's name cannot be bound as a parameter, so it is put into the statement itself;
        // it comes from the rows above.
        gcnDB->exec(QString("UPDATE TblSystem SET %1 = ?").arg(column), {value});
        storeText("お知らせ", "本文");
        customer(1, "山田 花子", "hanako@example.jp", "佐藤");
        send(method);
        // The question is asked even so, and boxes() leaves it out. The run stops at this box, so
        // frmMailBunSelect does not open and the key is not fetched.
        QCOMPARE(boxes(), QStringList{box});
        QCOMPARE(msgs->shown.last().title, QString("メール設定無し"));
        QCOMPARE(dialogs->opened, QStringList{"frmMailer"});
        QCOMPARE(mailKey.fetches, 0);
    }

    void noRecipientOrNoTextSendsNothing() {
        settings();
        customer(1, "山田 花子", "no-at-sign.example.jp", "佐藤");
        send(1);
        QCOMPARE(msgs->texts().first(), QString("お客様が選択されていません。"));
        delete menu;

        // An empty slot chosen: nothing more is shown or fetched.
        gcnDB->exec("UPDATE WrkSurch SET WSurch_Mail = 'hanako@example.jp'");
        // The first service is destroyed before the second is built; assigning without the reset
        // would do it the other way round.
        msgs.reset();
        msgs = std::make_unique<ScriptedMessages>();
        // No text was stored in this test, so the slot send() picks is empty, and choosing it ends
        // the run without a box.
        send(1);
        QCOMPARE(msgs->texts(), QStringList{"1 名のお客様が送信可能です。送信しますか？"});
        QCOMPARE(mailKey.fetches, 0);
    }

    void theMailProgramGetsTheSameMessage() {
        startServers({});
        settings();
        // The shop's own server settings are cleared to show that this way does without them;
        // msmtp takes host and port from its own configuration file.
        gcnDB->exec("UPDATE TblSystem SET System_SMTP = NULL, System_POP3 = NULL");
        const QString conf = dir.filePath("msmtprc");
        QFile f(conf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QString("defaults\ntls on\ntls_starttls on\ntls_trust_file %1\n"
                        "account default\nhost 127.0.0.1\nport %2\nfrom %3\nauth off\n")
                    .arg(cert)
                    .arg(servers->smtp)
                    .arg(kShop)
                    .toUtf8());
        // Closed so that the text is written out before msmtp reads it. msmtp is strict about a
        // configuration file others can read, hence the owner-only rights.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        setMailProgram({"/usr/bin/msmtp", {"-C", conf}});
        storeText("(お客様名)様", "(担当者名)より");
        customer(1, "山田 花子", "hanako@example.jp", "佐藤");
        customer(2, "鈴木 一郎", "ichiro@@example.jp", "佐藤");
        customer(3, "田中 健二", "kenji@example.jp", "高橋");
        bool menuHidden = false;
        // The box for customer 2 comes mid-run, and the menu has to be hidden at that moment; the
        // check after send() sees it back.
        msgs->onShow = [&](const Message&) {
            if (menu && !menu->isVisible()) menuHidden = true;
        };
        send(2);

        QCOMPARE(boxes(), QStringList{"553   メールアドレスが正しくありません。\r\n鈴木 一郎"});
        QVERIFY(menuHidden);
        QVERIFY(menu->isVisible());
        const QList<QJsonObject> m = servers->messages();
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[0]["rcpt_tos"].toArray(), QJsonArray{"hanako@example.jp"});
        // The header carries the customer's name here, where the direct way writes the bare
        // address; the envelope recipient is the address alone in both.
        QCOMPARE(m[0]["to"].toString(), QString("山田 花子 <hanako@example.jp>"));
        QCOMPARE(m[0]["subject"].toString(), QString("山田 花子様"));
        QCOMPARE(m[1]["rcpt_tos"].toArray(), QJsonArray{"kenji@example.jp"});
        QCOMPARE(m[1]["body"].toString(), QString("高橋より"));
        QVERIFY(m[1]["tls"].toBool());
        for (const QString& t : servers->trail()) QVERIFY(!t.startsWith("pop3"));
    }
};

// Makes a QApplication, which the screens, the timers and the real message boxes need.
QTEST_MAIN(MailSendTest)
#include "tst_mailsend.moc"
