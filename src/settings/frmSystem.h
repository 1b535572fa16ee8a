#pragma once
// The settings screen "システムマスタ": the one TblSystem row on ten pages chosen
// by tabs. ESC checks every setting, stores the row (rewriting the shop code of
// the stored rows when it changed), refreshes the settings values and closes;
// F4 closes without storing anything.
#include "common/screen.h"
#include "data/recordset.h"
#include "settings/mailsecret.h"
#include "settings/systemform.h"

#include <QHash>

#include <array>

class LabelButton;
class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;

class frmSystem : public Screen {
    Q_OBJECT
public:
    frmSystem();

    // The tab switch: shows page n (1..10) and focuses its first field.
    void showPage(int n);
    // The save of cmdESC.
    void save();

    // Working values.
    bool mbLoading = false;
    bool mbSairai = false;
    bool mbTimeK = false;
    quint8 miPrintTaxK = 0;
    quint8 miNebikiSyori = 0;
    bool mbPointPrint = false;
    qint16 miBkDrive = 0;

    // Whether the mail password box is waiting for the installation's key.
    bool mailKeyPending() const { return m_keyPending; }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void build();
    void load();
    void fillDrives(const QString& stored);
    void onMailKey(const MailKey& key);
    void choosePrintK(int index);
    void chooseHasuu(int index);
    void chooseSairai(int index);
    void chooseTimeK(int index);
    void chooseOption(QRadioButton* (&pair)[2], int index);
    void paintRaitenKaisuu();
    SystemForm readForm() const;
    std::optional<QVariant> mailValue(const QString& text) const;
    void store(const SystemForm& form);

    Recordset mrsSystem;
    std::array<QFrame*, 11> m_page{};
    std::array<LabelButton*, 11> m_tab{};
    std::array<LabelButton*, 3> m_printK{};  // 1, 2
    std::array<LabelButton*, 3> m_hasuu{};   // 0, 1, 2
    std::array<LabelButton*, 3> m_sairai{};  // 1, 2
    std::array<LabelButton*, 3> m_timeK{};   // 1, 2
    QRadioButton* m_syu[2] = {};
    QRadioButton* m_koumoku[2] = {};
    QHash<QString, QLineEdit*> m_box;
    QComboBox* m_hasuuList = nullptr;
    QComboBox* m_simebiList = nullptr;
    QComboBox* m_drives = nullptr;

    // The mail password: what is stored, its form, the key once it came.
    QString m_mailStored;
    StoredForm m_mailForm = StoredForm::Empty;
    MailKey m_key;
    bool m_keyPending = false;
    bool m_mailEdited = false;
};
