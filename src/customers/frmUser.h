#pragma once
// The customer screen "お客様登録": one customer of the shop at a time, typed in as
// a new customer or loaded by its member number, checked and saved.
#include "common/screen.h"
#include "common/typedlimit.h"
#include "common/commandrow.h"
#include "customers/userform.h"
#include "customers/userrecord.h"

#include <QStringList>
#include <QVector>

#include <array>

class GridNavigator;
class LabelButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class UserPhoto;
class ZipCodeEntry;

class frmUser : public Screen {
    Q_OBJECT
public:
    frmUser();

    // Makes once a process, on a screen that is never shown, what the first opening and
    // save would otherwise wait for: the kana conversion, its fonts, its captions (the
    // board's return caption too) and the glyphs of its fixed texts. Reads the settings
    // and lists as an opening does.
    static void warmUp();
    // A screen made while the menu waits, for the next opening: its controls placed, its
    // window made and the picture it is painted into written once. open() reads the
    // shop, its lists and titles and the postal directory into it (or makes a new
    // screen when none is made).
    static void prepare();
    static frmUser* open();

    // 0 nothing, 1 a new customer, 2 a stored one.
    int mode() const { return miMode; }
    // What the boxes and choices hold now, as the check and the save read them.
    UserForm form() const;

protected:
    bool functionKey(int key) override;
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    // A screen that has read nothing yet when reading is false (the prepared one).
    explicit frmUser(bool reading);
    // Reads what the screen shows and keeps while open: the free fields' titles and lists,
    // the shop and the postal directory; then locks the screen to wait for a customer.
    void start();

    // A choice group: a focusable frame with its label buttons.
    struct Group {
        QFrame* frame = nullptr;
        std::array<LabelButton*, 6> entries{};  // 1..count
        int count = 0;
        int value = 0;
    };

    // A box that takes at most maxUnits half-width units while typing (or characters).
    QLineEdit* edit(const char* name, const QRect& geometry, int maxUnits, bool digitsOnly = false,
                    TypedMeasure measure = TypedMeasure::HalfWidthUnits);
    QLabel* caption(const QString& text, const QRect& geometry);
    void buildGroup(Group& g, const char* frame, const char* entry, const QStringList& captions,
                    const QRect& geometry);
    void buildNavigation();
    void choose(Group& g, int value);
    void showGroupFocus(Group& g, bool focused);
    std::array<Group*, 6> groups() {
        return {&m_sex, &m_marry, &m_dm, &m_dmMail, &m_renmei, &m_gengou};
    }
    void chooseGengou(int gengou);
    void setYearShape(bool wide);

    void onFirstActivation();
    void setItemsEnabled(bool on);
    void clearItems();
    void lockScreen();
    void takeNewNumber(bool lowest);
    void loadCustomer(int index);
    void showCustomer(const struct LoadedUser& u);
    void registerCustomer();
    // The check and the save with the hand-back to a picker; false when either refused.
    bool checkAndSave();
    void applyHandBack(const struct HandBack& h);
    // ＣＳＶ出力 and 一覧表示 save first; the screen then holds the stored customer.
    bool saveBeforeOpening(const QString& question);
    // 削除: the stored customer deleted, its history kept without a customer.
    void deleteCustomer();
    void showHistory();
    void exportCsv();
    void chooseFirstVisit();
    void showFamily();
    void cancel();
    // The four lookups at once through the chooser.
    void chooseLookups();
    // Enter in the referrer's number box: the number looked up, or a kana searched.
    bool referrerEntered();
    void takeReferrer();
    bool openedForOneCustomer() const;
    QString opener() const;

    bool checkId();
    bool checkPoint();
    bool checkLength(QLineEdit* box, int limit);
    bool checkBirthPart(QLineEdit* box);
    void yearFromAge();

    CommandRow m_keys;
    GridNavigator* m_grid = nullptr;
    ZipCodeEntry* m_zip = nullptr;  // the code boxes, their lookup and the address search

    int miMode = 0;
    int mlTenpoCD = 0;
    qint32 m_loadedId = 0;
    qint64 mlPoint = 0;
    int miSyoukaiTenpo = 0;
    int miArea = 0, miJob = 0, miTantou = 0, miKikkake = 0;
    QString msPicExt;
    int mlMuki = 0;
    QDate m_picUpdate;
    bool mbFirstActivate = true;
    bool mbDirectLoad = false;  // while the referral list's choice is loaded
    std::array<QStringList, 3> msFreeList;
    QString msSyoukaiEntry;
    QVector<ReferrerRow> m_referrers;

    QLineEdit *txtID, *txtPoint, *txtName, *txtKana, *txtZip1, *txtZip2, *txtAddress1, *txtAddress2,
        *txtTel, *txtTel2, *txtKeitai, *txtMail, *txtMail2, *txtY, *txtM, *txtD, *txtOld,
        *txtSyoukai, *txtSyoukaiName;
    QPlainTextEdit* txtBikou = nullptr;
    std::array<QLabel*, 3> lblFreeTitle{};
    std::array<QComboBox*, 3> cboFree{};
    std::array<QCheckBox*, 3> chkMail{};  // 1, 2
    QLabel *lblName, *lblFirst, *lblUpdate, *lblPicUpdate, *lblRaitenKaisuu, *lblSaisyuuRaiten,
        *lblSyoukaiCnt, *lblArea, *lblJob, *lblTantou, *lblKikkake;
    QPushButton *cmdZip, *cmdSyoukaiList, *cmdFamilyList, *cmdPicRead, *cmdPicMuki, *cmdPicCls;
    QListWidget *dblZip, *dblSyoukai;
    Group m_sex, m_gengou, m_marry, m_dm, m_dmMail, m_renmei;
    // The photo area and its commands; they change msPicExt, mlMuki and m_picUpdate.
    UserPhoto* m_photo = nullptr;
};
