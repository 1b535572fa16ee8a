/*
 * Edits the first row of TblSystem on ten pages that share one area, one page showing at a time.
 * The constructor builds all controls before load() fills them. Choices made with buttons live in
 * members, which readForm() joins with the box texts; save() has that form checked, and store()
 * writes it in one transaction and then passes the stored values to applySettingsValues(). The
 * mail password goes its own way: its box stays shut until onMailKey() brings a usable key, and
 * mailValue() decides what the save does with the stored value.
 */
#include "settings/frmSystem.h"

#include "common/inputmode.h"
#include "common/services.h"
#include "settings/systemrecord.h"
#include "common/basTidewell.h"
#include "common/gridnavigator.h"
#include "common/commandrow.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/typedlimit.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "data/transaction.h"
#include "platform/drives.h"
#include "settings/systemrecord.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QColor kChosen = vbColor(0xFFFF00);
const QColor kOptionChosen = vbColor(0xFFFFC0);
const QColor kWhite = vbColor(0xFFFFFF);
const QColor kGrey = vbColor(0xE0E0E0);

// Changes a copy of the widget's own palette, so that its other colour roles stay as they are.
void paintBase(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

QLabel* caption(QWidget* parent, const QString& text, int x, int y, int w, int h = 24) {
    auto* l = new QLabel(text, parent);
    place(l, x, y, w, h);
    return l;
}

// Enter's checks of the boxes; a failure shows its message.
std::function<bool()> lengthCheck(const QLineEdit* box, int limit) {
    // The box is captured as a pointer and read when Enter is pressed, so the check sees the
    // current text; the box has to live as long as the navigator that holds the check.
    return [box, limit] {
        if (gfunCheckByteLen(box->text(), 0, limit)) return true;
        msgBox(QStringLiteral("入力文字が長すぎます。"), vbOKOnly | vbCritical,
               QStringLiteral("文字数エラー"));
        return false;
    };
}

// emptyPasses lets an empty box through before the range is tested. Without it,
// gfunCheckNumRange() decides about the empty text as about any other. Both limits are handed on
// unchanged.
std::function<bool()> numberCheck(const QLineEdit* box, double lo, double hi, bool emptyPasses) {
    return [box, lo, hi, emptyPasses] {
        const QString t = box->text();
        if ((emptyPasses && t.isEmpty()) || gfunCheckNumRange(t, lo, hi)) return true;
        msgBox(QStringLiteral("正しい値を入力してください。"), vbOKOnly | vbCritical,
               QStringLiteral("入力値エラー"));
        return false;
    };
}

QFont bigger(QFont f) {
    f.setPointSize(11);
    return f;
}

}  // namespace

frmSystem::frmSystem() {
    setObjectName(QStringLiteral("frmSystem"));
    setWindowTitle(QStringLiteral("システムマスタ"));
    placeFixedSize(this, 800, 600);
    setType(this, bigger(ownType(this)));
    // Has to come before load(), which writes straight into the widgets created here.
    build();
    load();
}

// ---- layout ----

void frmSystem::build() {
    auto* head = new QPushButton(QStringLiteral("設定項目選択"), this);
    head->setObjectName(QStringLiteral("Command2"));
    place(head, 20, 8, 760, 28);
    head->setEnabled(false);

    // Index 0 is unused, so that the page numbers 1 to 10 index this table, m_tab and m_page
    // alike.
    static const char* const tabs[] = {"",
                                       "店舗情報",
                                       "消費税・ポイント",
                                       "e-Mail",
                                       "バックアップ",
                                       "自由設定項目",
                                       "サイクル設定",
                                       "指名設定",
                                       "値引率",
                                       "売上日報",
                                       ""};
    for (int n = 1; n <= 10; ++n) {
        auto* tab = new LabelButton(this, controlName(QStringLiteral("lblBunrui"), n),
                                    controlName(QStringLiteral("lblBunruiKubomi"), n),
                                    QString::fromUtf8(tabs[n]));
        // Five tabs to a row: n = 7 gives column 1 and row 1, so x = 20 + 152 = 172 and y = 42 +
        // 36 = 78.
        place(tab, 20 + (n - 1) % 5 * 152, 42 + (n - 1) / 5 * 36, 148, 32);
        connect(tab, &LabelButton::clicked, this, [this, n] { showPage(n); });
        m_tab[n] = tab;

        auto* page = new QFrame(this);
        page->setObjectName(controlName(QStringLiteral("picFrame"), n));
        page->setFrameStyle(QFrame::Box | QFrame::Plain);
        // All pages get the same rectangle and start hidden; showPage() brings one up and hides
        // the rest.
        place(page, 20, 122, 760, 380);
        page->hide();
        m_page[n] = page;
    }
    // Nothing shows the time notation's page: its tab has no caption and is off.
    m_tab[10]->setEnabled(false);

    // Makes a box on a page and files it in m_box under its object name. load(), readForm() and
    // showPage() look boxes up by that name, and save() searches for the name a failed check
    // gives, so a box can only be renamed together with all of them. The event filter is what lets
    // eventFilter() notice that the box is left.
    auto box = [this](int page, const char* name, int x, int y, int w, int maxChars, InputMode ime,
                      bool right = false) {
        auto* e = new QLineEdit(m_page[page]);
        e->setObjectName(QLatin1String(name));
        place(e, x, y, w, 26);
        e->setMaxLength(maxChars);
        filterTypedText(e);
        if (right) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setInputMode(e, ime);
        e->installEventFilter(this);
        m_box.insert(QLatin1String(name), e);
        return e;
    };

    // Page 1: the shop.
    {
        const int x = 200;
        caption(m_page[1], QStringLiteral("店名"), 40, 30, 150);
        box(1, "txtName", x, 30, 440, 40, InputMode::Hiragana);
        caption(m_page[1], QStringLiteral("住所１"), 40, 75, 150);
        box(1, "txtAddress1", x, 75, 520, 50, InputMode::Hiragana);
        caption(m_page[1], QStringLiteral("住所２"), 40, 120, 150);
        box(1, "txtAddress2", x, 120, 520, 50, InputMode::Hiragana);
        caption(m_page[1], QStringLiteral("ＴＥＬ"), 40, 165, 150);
        box(1, "txtTel", x, 165, 180, 13, InputMode::Off);
        caption(m_page[1], QStringLiteral("ＦＡＸ"), 40, 210, 150);
        box(1, "txtFax", x, 210, 180, 13, InputMode::Off);
        caption(m_page[1], QStringLiteral("メールアドレス"), 40, 255, 150);
        box(1, "txtMail", x, 255, 440, 50, InputMode::Off);
    }
    // Page 2: tax, points and how reports show amounts.
    {
        caption(m_page[2], QStringLiteral("消費税率"), 40, 30, 150);
        box(2, "txtTax", 200, 30, 70, 4, InputMode::Digits, true);
        caption(m_page[2], QStringLiteral("％"), 276, 30, 40);
        caption(m_page[2], QStringLiteral("ポイント換算"), 40, 75, 150);
        box(2, "txtPoint", 200, 75, 110, 7, InputMode::Digits, true);
        caption(m_page[2], QStringLiteral("円で１点"), 316, 75, 100);
        caption(m_page[2], QStringLiteral("集計表表示"), 40, 130, 150);
        static const char* const printK[] = {"", "税込", "税抜"};
        for (int i = 1; i <= 2; ++i) {
            auto* b = new LabelButton(m_page[2], controlName(QStringLiteral("lblPrintK"), i),
                                      controlName(QStringLiteral("lblPrintKKubomi"), i),
                                      QString::fromUtf8(printK[i]));
            place(b, 200 + (i - 1) * 130, 124, 120, 34);
            connect(b, &LabelButton::clicked, this, [this, i] { choosePrintK(i); });
            m_printK[i] = b;
        }
        // An old frame nothing reads or writes.
        auto* taxK = new QFrame(m_page[2]);
        taxK->setObjectName(QStringLiteral("fraTaxK"));
        place(taxK, 40, 190, 500, 140);
        caption(taxK, QStringLiteral("登録時消費税計算"), 8, 4, 200);
        static const char* const rows[] = {"分類１", "分類２", "値引き"};
        for (int r = 0; r < 3; ++r) {
            caption(taxK, QString::fromUtf8(rows[r]), 8, 34 + r * 32, 100);
            caption(taxK, QStringLiteral("行う"), 120, 34 + r * 32, 80);
            caption(taxK, QStringLiteral("行わない"), 210, 34 + r * 32, 100);
        }
        taxK->setEnabled(false);
        taxK->hide();
    }
    // Page 3: the mail server.
    {
        const int x = 220;
        caption(m_page[3], QStringLiteral("ＰＯＰサーバ名"), 40, 30, 170);
        box(3, "txtPOP3", x, 30, 300, 50, InputMode::Off);
        caption(m_page[3], QStringLiteral("ＳＭＴＰサーバ名"), 40, 75, 170);
        box(3, "txtSMTP", x, 75, 300, 50, InputMode::Off);
        caption(m_page[3], QStringLiteral("メールアカウント"), 40, 120, 170);
        box(3, "txtMailUser", x, 120, 300, 50, InputMode::Off);
        caption(m_page[3], QStringLiteral("メールパスワード"), 40, 165, 170);
        QLineEdit* pw = box(3, "txtMailPath", x, 165, 300, 50, InputMode::Locked);
        pw->setEchoMode(QLineEdit::Password);
        // 42 is the character code of "*", which stands in for each typed character.
        pw->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        pw->setContextMenuPolicy(Qt::NoContextMenu);
        // textEdited comes from the user's typing and not from setText(), so the values that
        // load() and onMailKey() put into the box do not count as an edit. mailValue() relies on
        // this to keep a sealed password nobody retyped.
        connect(pw, &QLineEdit::textEdited, this, [this] { m_mailEdited = true; });
        static const char* const help[] = {
            "お使いのメールソフトのアカウントの設定通りに入力してください。",
            "例：Outlook Expressの場合",
            "１．ツールメニューの中のアカウントをクリック",
            "２．メールタブをクリック",
            "３．プロパティボタンをクリック",
            "４．サーバタブをクリックして表示される内容"};
        for (int i = 0; i < 6; ++i)
            caption(m_page[3], QString::fromUtf8(help[i]), 40, 215 + i * 26, 680);
    }
    // Page 4: the backup drive.
    {
        caption(m_page[4], QStringLiteral("バックアップ先のドライブ"), 40, 30, 300);
        m_drives = new QComboBox(m_page[4]);
        m_drives->setObjectName(QStringLiteral("BkDrive"));
        place(m_drives, 40, 65, 520, 30);
    }
    // Page 5: the titles of the customers' free items.
    {
        caption(m_page[5], QStringLiteral("顧客登録自由設定項目"), 40, 30, 300);
        static const char* const names[] = {"txtFree1", "txtFree2", "txtFree3"};
        static const char* const caps[] = {"項目１", "項目２", "項目３"};
        for (int i = 0; i < 3; ++i) {
            caption(m_page[5], QString::fromUtf8(caps[i]), 60, 75 + i * 45, 100);
            box(5, names[i], 170, 75 + i * 45, 150, 5, InputMode::Hiragana);
        }
        caption(m_page[5], QStringLiteral("※顧客検索時に検索条件として設定できます"), 40, 230, 600);
    }
    // Page 6: the visit-cycle width.
    {
        caption(m_page[6], QStringLiteral("サイクル幅"), 40, 30, 150);
        box(6, "txtCycle", 200, 30, 50, 2, InputMode::Digits, true);
        caption(m_page[6], QStringLiteral("日"), 256, 30, 40);
        placeLabel<CaptionLabel>(
            m_page[6], QString(), QRect(40, 80, 680, 50), Qt::AlignLeft,
            QStringLiteral(
                "※来店サイクルでの顧客検索時に検索条件（来店サイクル）の前後に幅を持たせます。"));
    }
    // Page 7: the default designations.
    {
        // Builds one row of two radio buttons in a frame of its own. The separate frame and group
        // keep the two rows independent, so a choice in one does not clear the other.
        auto pair = [this](const char* frameName, const char* name, const QString& heading, int y,
                           QRadioButton*(&out)[2]) {
            caption(m_page[7], heading, 40, y + 8, 150);
            auto* frame = new QFrame(m_page[7]);
            frame->setObjectName(QLatin1String(frameName));
            frame->setFrameStyle(QFrame::NoFrame);
            place(frame, 200, y, 300, 40);
            auto* group = new QButtonGroup(frame);
            static const char* const caps[] = {"フリー", "指名"};
            // The position is also the value of the setting: 0 for フリー and 1 for 指名, as load() and
            // readForm() use it.
            for (int i = 0; i < 2; ++i) {
                auto* o = new QRadioButton(QString::fromUtf8(caps[i]), frame);
                o->setObjectName(controlName(QLatin1String(name), i));
                place(o, i * 140, 4, 130, 32);
                // A radio button does not fill its background by default, and without this the
                // Window colour set by chooseOption() would not show.
                o->setAutoFillBackground(true);
                group->addButton(o, i);
                out[i] = o;
                // out is a reference to the member array m_syu or m_koumoku, so the captured
                // reference names that member and not something local to this lambda.
                connect(o, &QRadioButton::clicked, this, [this, &out, i] { chooseOption(out, i); });
            }
        };
        pair("fraSyuTanSimei", "optSyuTanSimei", QStringLiteral("主担当"), 30, m_syu);
        pair("fraKoumokuTanSimei", "optKoumokuTanSimei", QStringLiteral("メニュー担当"), 90,
             m_koumoku);
    }
    // Page 8: the standard discount and the shop's rounding.
    {
        caption(m_page[8], QStringLiteral("標準値引率"), 40, 30, 150);
        box(8, "txtNebikiritu", 200, 30, 50, 2, InputMode::Digits);
        caption(m_page[8], QStringLiteral("％"), 256, 30, 40);
        caption(m_page[8], QStringLiteral("端数処理"), 40, 80, 150);
        m_hasuuList = new QComboBox(m_page[8]);
        m_hasuuList->setObjectName(QStringLiteral("cboHasuu"));
        place(m_hasuuList, 200, 78, 100, 28);
        // The form carries the index and not the text, so the order of the entries must agree with
        // what hasuuIndexOf() returns.
        for (const char* e : kHasuuEntries) m_hasuuList->addItem(QString::fromUtf8(e));
        caption(m_page[8], QStringLiteral("円以下"), 306, 80, 80);
        caption(m_page[8], QStringLiteral("端数処理"), 40, 135, 150);
        static const char* const modes[] = {"切り捨て", "四捨五入", "切り上げ"};
        // Counts from 0, unlike the pairs of buttons on the other pages, because the index itself
        // is the value kept in miNebikiSyori.
        for (int i = 0; i <= 2; ++i) {
            auto* b = new LabelButton(m_page[8], controlName(QStringLiteral("lblHasuu"), i),
                                      controlName(QStringLiteral("lblHasuuKubomi"), i),
                                      QString::fromUtf8(modes[i]));
            place(b, 200 + i * 130, 129, 120, 34);
            connect(b, &LabelButton::clicked, this, [this, i] { chooseHasuu(i); });
            m_hasuu[i] = b;
        }
    }
    // Page 9: the daily report.
    {
        caption(m_page[9], QStringLiteral("スタッフ数"), 40, 30, 150);
        box(9, "txtStaff", 200, 30, 50, 2, InputMode::Digits, true);
        caption(m_page[9], QStringLiteral("人"), 256, 30, 40);
        caption(m_page[9], QStringLiteral("技術者数"), 40, 75, 150);
        box(9, "txtGizyutusya", 200, 75, 50, 2, InputMode::Digits, true);
        caption(m_page[9], QStringLiteral("人"), 256, 75, 40);
        caption(m_page[9], QStringLiteral("締め日"), 40, 120, 150);
        // Stays empty here; load() fills it and selects the entry.
        m_simebiList = new QComboBox(m_page[9]);
        m_simebiList->setObjectName(QStringLiteral("cboSimebi"));
        place(m_simebiList, 200, 118, 100, 28);
        caption(m_page[9], QStringLiteral("新規再来"), 40, 175, 150);
        static const char* const use[] = {"", "使用する", "使用しない"};
        for (int i = 1; i <= 2; ++i) {
            auto* b = new LabelButton(m_page[9], controlName(QStringLiteral("lblSairai"), i),
                                      controlName(QStringLiteral("lblSairaiKubomi"), i),
                                      QString::fromUtf8(use[i]));
            place(b, 200 + (i - 1) * 130, 169, 120, 34);
            connect(b, &LabelButton::clicked, this, [this, i] { chooseSairai(i); });
            m_sairai[i] = b;
        }
        caption(m_page[9], QStringLiteral("過去の来店回数　　１回 ～ "), 200, 220, 230);
        box(9, "txtRaitenKaisuu", 430, 220, 50, 2, InputMode::Digits, true);
        caption(m_page[9], QStringLiteral("回"), 486, 220, 40);
    }
    // Page 10: the time notation.
    {
        caption(m_page[10], QStringLiteral("時間表記"), 40, 30, 150);
        static const char* const caps[] = {"", "AM/PM表記", "24時間表記"};
        for (int i = 1; i <= 2; ++i) {
            auto* b = new LabelButton(m_page[10], controlName(QStringLiteral("lblTimeK"), i),
                                      controlName(QStringLiteral("lblTimeKKubomi"), i),
                                      QString::fromUtf8(caps[i]));
            place(b, 200 + (i - 1) * 130, 24, 120, 34);
            connect(b, &LabelButton::clicked, this, [this, i] { chooseTimeK(i); });
            m_timeK[i] = b;
        }
    }

    // The shop code the save stores; never shown.
    auto* tenpo = new QLineEdit(QStringLiteral("1"), this);
    tenpo->setObjectName(QStringLiteral("txtTenpoID"));
    tenpo->hide();
    // Filed like the visible boxes, so that readForm() fetches the shop code in the same way.
    // load() does not touch it, so the form carries the "1" set here.
    m_box.insert(QStringLiteral("txtTenpoID"), tenpo);

    const CommandRow keys(
        this, {.first = QRect(20, 530, 148, 56), .pitch = 152, .bold = false, .labelHeight = 18},
        {{"ESC", QStringLiteral("登録して戻　　る")},
         {"F1"},
         {"F2"},
         {"F3"},
         {"F4", QStringLiteral("登録せず戻　　る")}});
    // Leaving with ESC is the saving way out: save() closes the screen only once store() has gone
    // through, and a failed check keeps it open.
    connect(keys.button("ESC"), &QPushButton::clicked, this, [this] { save(); });
    // Leaves without asking; whatever was typed or chosen since load() is dropped with the screen.
    connect(keys.button("F4"), &QPushButton::clicked, this, [this] {
        mrsSystem = Recordset();
        unload();
    });

    // Enter checks a field and goes on round the fields of its page. Up and Down go
    // round them too on the shop, tax and mail pages, stop at the ends of the free
    // items, and are left to the boxes and lists of the discount and report pages.
    // Enter in the cycle width neither checks nor moves.
    auto b = [this](const char* n) { return m_box.value(QLatin1String(n)); };
    const GridRules ring{.enterWraps = true, .upDownWraps = true};
    // Makes one navigator per call, so each list of fields is a ring of its own. The limits repeat
    // the maximum lengths given to box() above, and the two have to be changed together.
    auto lengths = [&](std::initializer_list<std::pair<const char*, int>> fields) {
        auto* grid = new GridNavigator(this, ring);
        for (const auto& [name, limit] : fields)
            grid->addField(b(name), lengthCheck(b(name), limit));
    };
    lengths({{"txtName", 40},
             {"txtAddress1", 50},
             {"txtAddress2", 50},
             {"txtTel", 13},
             {"txtFax", 13},
             {"txtMail", 50}});
    lengths({{"txtPOP3", 50}, {"txtSMTP", 50}, {"txtMailUser", 50}, {"txtMailPath", 50}});

    // Neither field lets an empty text skip the range test, unlike the discount and report numbers
    // below.
    auto* tax = new GridNavigator(this, ring);
    tax->addField(b("txtTax"), numberCheck(b("txtTax"), 0, 99, false));
    tax->addField(b("txtPoint"), numberCheck(b("txtPoint"), 0, 999999, false));

    // The titles are added without a check, so Enter moves on whatever they hold.
    auto* frees = new GridNavigator(this, {.enterWraps = true});
    for (const char* name : {"txtFree1", "txtFree2", "txtFree3"}) frees->addField(b(name));

    const GridRules enterOnly{.enterWraps = true, .upDown = false};
    auto* discount = new GridNavigator(this, enterOnly);
    discount->addField(b("txtNebikiritu"), numberCheck(b("txtNebikiritu"), 0, 99, true));
    discount->addField(m_hasuuList);

    // The visit count is passed over while the split is not used.
    auto* report = new GridNavigator(this, enterOnly);
    report->addField(b("txtStaff"), numberCheck(b("txtStaff"), 0, 99, true));
    report->addField(b("txtGizyutusya"), numberCheck(b("txtGizyutusya"), 0, 99, true));
    report->addField(m_simebiList);
    report->addField(b("txtRaitenKaisuu"), numberCheck(b("txtRaitenKaisuu"), 0, 99, true));
}

// ---- load ----

void frmSystem::load() {
    // While this is set, chooseOption() leaves the focus alone; otherwise filling the screen would
    // move it as a click does.
    mbLoading = true;
    // The record set is kept after loading, because store() takes the System_ID of the row to
    // update from it.
    mrsSystem = gcnDB->query(QStringLiteral("SELECT * FROM TblSystem"));
    mrsSystem.moveFirst();
    const Recordset& rs = mrsSystem;
    // text gives Null as an empty string and zero gives Null as 0, so the lines below need no Null
    // handling of their own.
    auto text = [&rs](const char* column) { return gfunNullToEmpty(rs[QLatin1String(column)]); };
    auto zero = [&rs](const char* column) {
        return gfunNullToZero(rs[QLatin1String(column)]).toLongLong();
    };
    auto set = [this](const char* box, const QString& t) {
        m_box.value(QLatin1String(box))->setText(t);
    };

    set("txtName", text("System_ShopName"));
    set("txtAddress1", text("System_ShopAddress1"));
    set("txtAddress2", text("System_ShopAddress2"));
    set("txtTel", text("System_ShopTEL"));
    set("txtFax", text("System_ShopFAX"));
    set("txtMail", text("System_ShopMail"));
    set("txtTax", text("System_Tax"));
    {
        const QVariant p = rs[QStringLiteral("System_PointKansan")];
        set("txtPoint", gfunNullToEmpty(p).isEmpty() ? QString() : formatNumber(p.toDouble()));
    }
    set("txtPOP3", text("System_POP3"));
    set("txtSMTP", text("System_SMTP"));
    set("txtMailUser", text("System_MailUser"));

    // The password: a plain value of an earlier installation reads at once; a
    // protected one waits for the key, and the box stays shut until it came.
    m_mailStored = text("System_MailPath");
    // The form is determined once, from the value as stored; onMailKey() and mailValue() both go
    // by it, whatever the box holds by then.
    m_mailForm = storedForm(m_mailStored);
    QLineEdit* pw = m_box.value(QStringLiteral("txtMailPath"));
    pw->setText(m_mailForm == StoredForm::Plain ? m_mailStored : QString());
    pw->setEnabled(false);
    m_keyPending = true;

    set("txtNebikiritu", text("System_NebikiDefault"));
    set("txtFree1", text("System_FreeName1"));
    set("txtFree2", text("System_FreeName2"));
    set("txtFree3", text("System_FreeName3"));
    set("txtCycle", text("System_Cycle"));

    m_hasuuList->setCurrentIndex(hasuuIndexOf(zero("System_NebikiKeta")));

    // No control made in build() changes this value; it is carried from here to the form so that
    // the save has it.
    mbPointPrint = rs[QStringLiteral("System_PointPrint")].toBool();
    mbTimeK = rs[QStringLiteral("System_TimeK")].toBool();
    miPrintTaxK = quint8(zero("System_PrintTaxK"));
    miNebikiSyori = quint8(zero("System_NebikiSyori"));

    // A value other than 0 or 1 checks neither button. readForm() asks only whether the first one
    // is checked, so it then reports 1.
    chooseOption(m_syu, int(zero("System_UriageSimei")));
    chooseOption(m_koumoku, int(zero("System_UMeisaiSimei")));

    // The path is passed on as stored, because fillDrives() tells an empty one from a drive that
    // is not there at the moment.
    fillDrives(text("System_BackUp"));

    set("txtStaff", zero("System_Staff") == 0 ? QString() : text("System_Staff"));
    set("txtGizyutusya", zero("System_Gizyutusya") == 0 ? QString() : text("System_Gizyutusya"));

    // One column holds both the switch and the count: 0 means the split is off, and another value
    // turns it on and is the count itself. A stored 3 marks 使用する and puts "3" into the box, while
    // 0 marks 使用しない and leaves the box empty and shut.
    const qint64 sairai = zero("System_Sairai");
    mbSairai = sairai != 0;
    m_sairai[mbSairai ? 1 : 2]->setChosen(true, kChosen);
    set("txtRaitenKaisuu", mbSairai ? QString::number(sairai) : QString());
    paintRaitenKaisuu();

    m_simebiList->clear();
    for (const char* e : kSimebiEntries) m_simebiList->addItem(QString::fromUtf8(e));
    // As with the rounding list, the form takes the index, so simebiIndexOf() has to follow the
    // order of kSimebiEntries.
    m_simebiList->setCurrentIndex(simebiIndexOf(zero("System_Simebi")));

    m_timeK[mbTimeK ? 1 : 2]->setChosen(true, kChosen);
    // 0 marks button 1 (税込) and clears button 2; 1 marks button 1 + 1 = 2 (税抜) and clears button 2
    // - 1 = 1. Any larger value marks neither and stays in the member until a button is clicked.
    // The rounding mode below is treated alike, with 0 to 2 as its range.
    if (miPrintTaxK <= 1) {
        m_printK[miPrintTaxK + 1]->setChosen(true, kChosen);
        m_printK[2 - miPrintTaxK]->setChosen(false);
    }
    if (miNebikiSyori <= 2)
        for (int i = 0; i <= 2; ++i) m_hasuu[i]->setChosen(i == miNebikiSyori, kChosen);
    mbLoading = false;

    // Asked for last, so that even an immediate answer finds the boxes filled and m_mailForm set,
    // both of which onMailKey() depends on.
    mailKeySource().fetch(this, [this](const MailKey& key) { onMailKey(key); });
}

// Lists the drives present now and selects the stored one. miBkDrive is the position counted from
// 1, with 0 for none, while the list counts from 0: a match on the second drive gives miBkDrive 2
// and index 1, and nothing stored gives index -1. Each entry carries its path as item data, which
// is what store() saves; the caption is only for show.
void frmSystem::fillDrives(const QString& stored) {
    m_drives->clear();
    miBkDrive = 0;
    const QList<Drive> drives = backupDrives(programFolder());
    for (int i = 0; i < drives.size(); ++i) {
        m_drives->addItem(driveCaption(drives[i]), drives[i].root);
        // The first match wins, since a set miBkDrive ends the comparing. A stored text that is
        // not an absolute path matches no drive and ends up as the unconnected entry below.
        // Cleaning both sides evens out doubled and trailing slashes, so "/media/usb/" matches
        // "/media/usb".
        if (miBkDrive == 0 && !stored.isEmpty() && QDir::isAbsolutePath(stored) &&
            QDir::cleanPath(drives[i].root) == QDir::cleanPath(stored))
            miBkDrive = qint16(i + 1);
    }
    // A backup drive that is not plugged in now stays the target unless the user
    // picks another: saving some other setting must not move the backups.
    if (miBkDrive == 0 && !stored.isEmpty()) {
        m_drives->insertItem(0, stored + QStringLiteral("（未接続）"), stored);
        // The entry went in at the top, so its position counted from 1 is 1. No recorded position
        // shifts, because this branch runs only when no drive matched.
        miBkDrive = 1;
    }
    // None stored: none shown, so that saving stores no drive nobody chose (the first in the
    // list may be another account's stick).
    m_drives->setCurrentIndex(miBkDrive > 0 ? miBkDrive - 1 : -1);
}

// Receives the answer to the request made at the end of load(). The key is stored even when it is
// not ok, because mailValue() looks at m_key.ok during the save. A plain password is already in
// the box, so only a protected one has to be opened here; with a usable key the box is enabled in
// both cases, even if the opening fails.
void frmSystem::onMailKey(const MailKey& key) {
    m_keyPending = false;
    m_key = key;
    if (!key.ok) return;  // without the key nothing new can be sealed: the box stays shut
    QLineEdit* pw = m_box.value(QStringLiteral("txtMailPath"));
    if (m_mailForm == StoredForm::Protected)
        // Sealed elsewhere (a database from another machine): an empty box, and the
        // stored value stays unless a new password is typed.
        pw->setText(unprotectMailPassword(m_mailStored, key.key).value_or(QString()));
    pw->setEnabled(true);
}

// ---- the tab switch and the choices ----

void frmSystem::showPage(int n) {
    if (n < 1 || n > 10) return;
    // Names the box that gets the focus on each page. Pages 4, 7 and 10 have none and take the
    // second branch below.
    static const char* const first[] = {nullptr,         "txtName",  "txtTax",   "txtPOP3",
                                        nullptr,         "txtFree1", "txtCycle", nullptr,
                                        "txtNebikiritu", "txtStaff", nullptr};
    // The new page is shown before the focus moves and before the old page is hidden. A box on a
    // hidden page could not take the focus yet, and hiding the page that holds it first would make
    // Qt pass it to some other widget.
    m_page[n]->show();
    QWidget* focused = QApplication::focusWidget();
    if (first[n]) {
        m_box.value(QLatin1String(first[n]))->setFocus(Qt::OtherFocusReason);
    } else if (focused && focused->window() == this && !m_page[n]->isAncestorOf(focused)) {
        // A field keeps no focus once its page is hidden; the holder takes it, so no
        // key reaches a box nobody sees, nor the next button in the tab order.
        for (int i = 1; i <= 10; ++i)
            if (i != n && m_page[i]->isAncestorOf(focused)) {
                focusHolder()->setFocus(Qt::OtherFocusReason);
                break;
            }
    }
    // Hides the other nine pages and marks the one tab, whichever was open before, so no current
    // page number has to be remembered.
    for (int i = 1; i <= 10; ++i) {
        if (i != n) m_page[i]->hide();
        m_tab[i]->setChosen(i == n, kChosen);
    }
}

// Button 1 (税込) stands for 0 and button 2 (税抜) for 1, the reverse of the miPrintTaxK + 1 in
// load().
void frmSystem::choosePrintK(int index) {
    miPrintTaxK = quint8(index == 1 ? 0 : 1);
    for (int i = 1; i <= 2; ++i) m_printK[i]->setChosen(i == index, kChosen);
}

// The index is stored without an offset, as these buttons count from 0.
void frmSystem::chooseHasuu(int index) {
    miNebikiSyori = quint8(index);
    for (int i = 0; i <= 2; ++i) m_hasuu[i]->setChosen(i == index, kChosen);
}

// Turning the split off shuts the count box but leaves its text, so turning it on again brings the
// count back. Only save() empties the box.
void frmSystem::chooseSairai(int index) {
    mbSairai = index == 1;
    for (int i = 1; i <= 2; ++i) m_sairai[i]->setChosen(i == index, kChosen);
    paintRaitenKaisuu();
}

// Button 1 (AM/PM表記) stands for true and button 2 (24時間表記) for false, as load() reads the column.
void frmSystem::chooseTimeK(int index) {
    mbTimeK = index == 1;
    for (int i = 1; i <= 2; ++i) m_timeK[i]->setChosen(i == index, kChosen);
}

// Derives both the enabled state and the colour from mbSairai, so it has to run after every change
// of that member; load() and chooseSairai() do so.
void frmSystem::paintRaitenKaisuu() {
    QLineEdit* e = m_box.value(QStringLiteral("txtRaitenKaisuu"));
    e->setEnabled(mbSairai);
    paintBase(e, mbSairai ? kWhite : kGrey);
}

// Serves both designation rows; taking the array by reference keeps its size of two in the type. A
// click also moves the focus off the button to the focus holder. Only the chosen button is set,
// because the exclusive group unchecks the other, but both are recoloured, since the colour does
// not follow the checked state by itself.
void frmSystem::chooseOption(QRadioButton* (&pair)[2], int index) {
    if (!mbLoading) focusHolder()->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < 2; ++i) {
        if (i == index) pair[i]->setChecked(true);
        QPalette p = pair[i]->palette();
        p.setColor(QPalette::Window, i == index ? kOptionChosen : kWhite);
        pair[i]->setPalette(p);
    }
}

// ---- keys and leaving a field ----

bool frmSystem::eventFilter(QObject* obj, QEvent* event) {
    // Reacts to the boxes made by box() when they lose the focus. Both ways out return false, so
    // the box still gets the event and does its own work on it.
    if (event->type() == QEvent::FocusOut) {
        auto* e = qobject_cast<QLineEdit*>(obj);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A box or another program taking the window's focus is no leaving.
        if (!e || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // The range check has to stay in front, because the result of parseNumber() is
        // dereferenced at once. A text outside 0 to 999999 is left just as typed.
        if (e->objectName() == QLatin1String("txtPoint")) {
            if (gfunCheckNumRange(e->text(), 0, 999999))
                e->setText(formatNumber(*parseNumber(e->text())));
        } else if (e->parentWidget() == m_page[1] || e->parentWidget() == m_page[3]) {
            // Putting the cursor back to the start makes a text longer than its box show its
            // beginning again, instead of the end where typing stopped.
            e->deselect();
            e->setCursorPosition(0);
        }
    }
    return false;
}

// ---- save ----

SystemForm frmSystem::readForm() const {
    // Takes everything in one go, so that the check and the storing work on the same values. The
    // texts go in untrimmed and unconverted, the two lists as their index, which is -1 when
    // nothing is selected.
    auto t = [this](const char* box) { return m_box.value(QLatin1String(box))->text(); };
    SystemForm f;
    f.name = t("txtName");
    f.address1 = t("txtAddress1");
    f.address2 = t("txtAddress2");
    f.tel = t("txtTel");
    f.fax = t("txtFax");
    f.mail = t("txtMail");
    f.tax = t("txtTax");
    f.point = t("txtPoint");
    f.printTaxK = miPrintTaxK;
    f.pop3 = t("txtPOP3");
    f.smtp = t("txtSMTP");
    f.mailUser = t("txtMailUser");
    f.mailPath = t("txtMailPath");
    f.tenpoID = t("txtTenpoID");
    f.nebikiritu = t("txtNebikiritu");
    f.hasuu = m_hasuuList->currentIndex();
    f.nebikiSyori = miNebikiSyori;
    f.free1 = t("txtFree1");
    f.free2 = t("txtFree2");
    f.free3 = t("txtFree3");
    f.cycle = t("txtCycle");
    f.staff = t("txtStaff");
    f.gizyutusya = t("txtGizyutusya");
    f.simebi = m_simebiList->currentIndex();
    f.sairai = mbSairai;
    f.raitenKaisuu = t("txtRaitenKaisuu");
    f.timeK = mbTimeK;
    f.pointPrint = mbPointPrint;
    // Asks the first button only: checked gives 0 (フリー), anything else 1 (指名).
    f.syuTanSimei = m_syu[0]->isChecked() ? 0 : 1;
    f.koumokuTanSimei = m_koumoku[0]->isChecked() ? 0 : 1;
    return f;
}

// Has three answers: no value at all leaves the stored password alone, a Null QVariant clears it,
// and a text is the newly sealed password. A plain stored password is sealed by the next save with
// a key even if nobody touched it, because the test on m_mailEdited applies to protected values
// only.
std::optional<QVariant> frmSystem::mailValue(const QString& text) const {
    // Without the key the box could not be changed: what is stored stays.
    if (!m_key.ok) return std::nullopt;
    // A sealed value nobody retyped stays as it is, also one this machine cannot open.
    if (m_mailForm == StoredForm::Protected && !m_mailEdited) return std::nullopt;
    // An empty text gets this far only if the stored value was not protected or the user emptied
    // the box, so a sealed password that could not be opened is not cleared by accident.
    if (text.isEmpty()) return QVariant();
    return QVariant(protectMailPassword(text, m_key.key));
}

void frmSystem::save() {
    // Moving the focus away first makes the current box run its leaving steps in eventFilter(), so
    // a points value still being typed is reformatted before readForm() takes it.
    focusHolder()->setFocus(Qt::OtherFocusReason);
    const SystemForm form = readForm();
    if (const auto fail = checkSystemForm(form)) {
        msgBox(fail->text, vbOKOnly | vbCritical, fail->title);
        // The page comes first, since its control cannot take the focus while hidden. showPage()
        // focuses the page's first box, and the line at the end then moves on to the failing one.
        // The control named by the check must carry an object name given in build().
        showPage(fail->page);
        QWidget* w = findChild<QWidget*>(fail->control);
        // The count box may be shut because the split is off, and a disabled box takes no focus.
        // It stays open until paintRaitenKaisuu() next runs.
        if (fail->control == QLatin1String("txtRaitenKaisuu")) w->setEnabled(true);
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Empties the box only: the form was read earlier and still carries the old text, next to
    // sairai as false.
    if (!mbSairai) m_box.value(QStringLiteral("txtRaitenKaisuu"))->clear();
    guardedSave([&] { store(form); });
}

// The change of the shop code, the update and the reading back share one transaction. The loaded
// row is given up and the screen closed only after the commit, so an exception before it leaves
// the screen with its System_ID ready for another try.
void frmSystem::store(const SystemForm& form) {
    // Stays without a value when no drive is selected, which systemColumns() can tell apart from a
    // chosen path.
    std::optional<QString> backUp;
    if (m_drives->currentIndex() >= 0) backUp = m_drives->currentData().toString();
    const ColumnValues columns = systemColumns(form, mailValue(form.mailPath), backUp);

    // The placeholders are matched by position, so sets and params must grow together. Two columns
    // A and B give "A = ?, B = ?" with their two values in the same order.
    QStringList sets;
    Params params;
    qint16 newCode = 0;
    for (const auto& c : columns) {
        sets << c.first + QStringLiteral(" = ?");
        params << c.second;
        // Picked from the very list that is written, so gprcChangeShopCode() gets the code the
        // update stores. It stays 0 if the list has no such column.
        if (c.first == QLatin1String("System_Tenpo")) newCode = qint16(c.second.toInt());
    }
    const QVariant id = mrsSystem.value(0, QStringLiteral("System_ID"));
    // Added after the loop, because the "?" of the WHERE clause follows those of the SET list.
    params << id;

    Transaction t(*gcnDB);
    // Read from the table and not from mrsSystem, which still holds the values of load(). It has
    // to happen before the update, which can overwrite the old code that gprcChangeShopCode()
    // needs.
    const qint16 oldCode = qint16(
        gcnDB
            ->scalar(QStringLiteral("SELECT System_Tenpo FROM TblSystem WHERE System_ID = ?"), {id})
            .toInt());
    gprcChangeShopCode(*gcnDB, oldCode, newCode);
    gcnDB->exec(QStringLiteral("UPDATE TblSystem SET ") + sets.join(QStringLiteral(", ")) +
                    QStringLiteral(" WHERE System_ID = ?"),
                params);
    // Read before the commit, so that nothing after it can fail and the values
    // change only with the stored row.
    const SettingsValues values = readSettingsValues(*gcnDB);
    t.commit();
    mrsSystem = Recordset();
    applySettingsValues(values);
    unload();
}
