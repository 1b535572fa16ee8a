#pragma once
// What the mail-text register and the mail-text chooser share: the list of the 99
// slots, the title and body boxes and the placeholder keys F6 to F8.
#include "common/commandrow.h"
#include "common/screen.h"
#include "mail/mailtexts.h"

#include <QPointer>

class ClickLabel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;

class MailTextScreen : public Screen {
    Q_OBJECT
public:
    bool functionKey(int key) override;

protected:
    MailTextScreen(const QString& name, const QString& caption,
                   std::initializer_list<CommandKey> keys);
    bool eventFilter(QObject* obj, QEvent* event) override;

    // A click on a row's title.
    virtual void rowClicked(int slot) = 0;
    void mprcDispList();
    // Puts the slot's texts into the boxes and makes them and F1, F6 to F8 active.
    void openSlot(int slot);
    // The boxes' texts into the open slot (in memory).
    void takeBoxes();
    // Both boxes emptied and inactive, with the keys that act on them.
    void closeBoxes();
    // The checks of the boxes; a failed one shows its box and puts the focus on the title.
    bool checkBoxes(const QString& tooLongText);
    void setListActive(bool on);
    QString bodyText() const;  // lines separated by CR LF

    QVector<MailSlot> m_slots;
    int m_current = 0;
    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QScrollBar* m_bar = nullptr;
    CommandRow m_keys;

private:
    void insertPlaceholder(const QString& what);
    void remember(QWidget* box);
    ClickLabel* m_id[11] = {};
    ClickLabel* m_name[11] = {};
    QLabel* m_back[11] = {};
    QPointer<QWidget> m_remembered;
    int m_rememberedCaret = 0;
};
