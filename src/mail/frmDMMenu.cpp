/*
 * Lays out the direct-mail menu from one table of buttons and runs the output chosen. The print
 * buttons pass printerThere() first, the label buttons go through labels() to the sheet chooser,
 * and mail() asks for a method and hands it to a replaceable sender. Choices travel between
 * screens in globals such as gbTackRenmei and glDlgResult. When the menu unloads it shows the
 * search screen again.
 */
#include "mail/frmDMMenu.h"

#include "common/globals.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "mail/contracts.h"
#include "mail/dmoutputs.h"
#include "mail/frmDMMenu_Sub.h"
#include "mail/mailsend.h"
#include "search/contracts.h"

#include <QListWidget>

namespace {

// A function-local static, built at first use and handed out by reference so that
// setDmMailSender() can swap it.
DmMailSender& mailSender() {
    static DmMailSender sender = [](int method) {
        if (method == 1)
            gprcMailSend();
        else
            mprcMapiSend();
    };
    return sender;
}

bool printerThere() {
    if (gfunPrinterExists()) return true;
    msgBox(QStringLiteral("プリンタが存在しません。"), vbOKOnly);
    return false;
}

}  // namespace

// An empty sender is accepted: mail() then still asks for the method but sends nothing.
DmMailSender setDmMailSender(DmMailSender sender) {
    DmMailSender old = std::move(mailSender());
    mailSender() = std::move(sender);
    return old;
}

// Read from the open search screen at the moment of the call; without that screen or its list the
// result is empty.
QStringList searchConditionLines() {
    QStringList lines;
    Screen* search = findScreen(frmKokyakuSurchContract::screen);
    if (!search) return lines;
    if (auto* list = ctl<QListWidget>(search, frmKokyakuSurchContract::lstJyouken))
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

frmDMMenu::frmDMMenu() {
    using C = frmDMMenuContract;
    setObjectName(screen);
    setWindowTitle(QStringLiteral("DM発行"));
    setChecksCanUnload(true);
    placeFixedSize(this, twips(8145), twips(6675));

    QLabel* title = placeLabel(this, QStringLiteral("lblTitle"),
                               QRect(twips(60), twips(480), twips(8055), twips(375)),
                               Qt::AlignHCenter, QStringLiteral("D　M　発　行"));
    QFont f = ownType(title);
    f.setPointSizeF(18);
    setType(title, f);
    for (int k = 0; k < 2; ++k) {
        // A count's line is set down as far as its row needs to show it whole.
        QLabel* l = placeLabel<FigureLabel>(
            this, k == 0 ? QString(C::lblSentaku1) : QString(C::lblSentaku2),
            QRect(twips(2760), twips(1320 + 240 * k), twips(4335), twips(240)), Qt::AlignRight);
        QFont lf = ownType(l);
        lf.setPointSizeF(11.25);
        setType(l, lf);
    }

    const struct {
        Control name;
        const char* caption;
        int left, top;
        std::function<void()> action;
    } buttons[] = {
        {C::cmdHagaki, "はがき宛名印刷（個別）", 840, 1920,
         [] {
             if (printerThere()) gprcHagakiPrint();
         }},
        {C::cmdTack, "タックシール印刷（個別）", 3960, 1920, [this] { labels(false); }},
        {C::cmdMail, "電子メール送信", 840, 2760, [this] { mail(); }},
        {C::cmdItiran, "一覧表印刷", 3960, 2760,
         [] {
             if (printerThere()) gprcUserItiranPrint(searchConditionLines());
         }},
        {C::cmdCSVKensaku, "　　　　CSVファイル作成　　　　（検索結果）", 840, 3600,
         [] { writeCustomerCsv(false); }},
        {C::cmdCSVKokyaku, "　　　　CSVファイル作成　　　（顧客情報）", 3960, 3600,
         [] { writeCustomerCsv(true); }},
        {C::Command1, "はがき宛名印刷（連名）", 840, 4440,
         [] {
             if (printerThere()) gprcRenmeiHagakiPrint();
         }},
        {C::Command2, "タックシール印刷（連名）", 3960, 4440, [this] { labels(true); }},
        {{"cmdCancel", Control::Button}, "戻　　る", 3960, 5280, [this] { leave(); }},
    };
    for (const auto& b : buttons) {
        QPushButton* button =
            functionButton(this, b.name, QString::fromUtf8(b.caption),
                           QRect(twips(b.left), twips(b.top), twips(3135), twips(855)));
        // The action is copied into the handler because buttons[] ends with the constructor. The
        // focus leaves the button before the action runs.
        connect(button, &QPushButton::clicked, this, [this, action = b.action] {
            focusHolder()->setFocus(Qt::OtherFocusReason);
            action();
        });
    }
    // The search hid itself to open the menu; it comes back with its result as it was.
    connect(this, &Screen::unloaded, this, [] {
        if (Screen* search = findScreen(frmKokyakuSurchContract::screen)) search->show();
    });
}

// The flag is set before the chooser is created, so it already holds while the chooser is being
// built. The menu hides only once there is a chooser; if creating it fails, the menu stays on
// screen.
void frmDMMenu::labels(bool joint) {
    gbTackRenmei = joint;
    Screen* chooser = nullptr;
    guarded([&] { chooser = createScreen(QStringLiteral("frmTackSelect")); });
    if (!chooser) return;
    hide();
    chooser->showModeless();
}

// glDlgResult is borrowed for the answer and put back afterwards. Zeroing it first makes a dialog
// closed without a button count as a cancel, not as a leftover 1 or 2.
void frmDMMenu::mail() {
    const qint32 kept = glDlgResult;
    glDlgResult = 0;
    (new frmMailer)->showModal();
    const qint32 method = glDlgResult;
    glDlgResult = kept;
    if ((method == 1 || method == 2) && mailSender()) mailSender()(method);
}
