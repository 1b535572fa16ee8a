#pragma once
// The menu: one page of TblMenuItem at a time. Page 1 has five main buttons,
// every other page up to 21 buttons; a button shows a page, opens a screen,
// starts the sales CSV export or ends the run.
#include "common/screen.h"
#include "data/recordset.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;

class frmMain : public Screen {
    Q_OBJECT
public:
    frmMain();

    // Builds a page from its TblMenuItem rows.
    void mprcShowMenu(qint16 page);
    qint16 currentPage() const { return m_page; }

    // A press of MnuClick(n) (page 1) or cmdClick(n) (other pages).
    void mnuClick(int n);
    void cmdClick(int n);

    bool functionKey(int key) override;

    // The screen a menu key (TblMenuItem.Argument of command 2) opens; "" for none.
    static QString screenFor(const QString& key);

    // Armed by the start-up, consumed by the first activation.
    bool mbAskRename = false;
    bool mbFirstActivate = false;

    // Closes the page's rows (the exit does it before it closes the connection).
    void closeMenuRows() { mrsMenu = Recordset(); }

    // Reads the title from the settings file into lblAppTitle and the software title.
    void mfunLoadTitle();
    // Stores the title as the menu shows it (text, colour and font) in the settings file.
    void mfunSaveTitle();
    QString shownTitle() const;
    void setShownTitle(const QString& title);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void onActivated();
    void act(int itemNumber, bool mainPage);
    void openScreen(const QString& argument, bool mainPage);
    void paintFocus(QPushButton* focused);

    Recordset mrsMenu;
    qint16 m_page = 0;
    std::array<QPushButton*, 6> m_main{};  // 1..5
    std::array<QPushButton*, 22> m_sub{};  // 1..21
    QLabel* m_title = nullptr;
    QFrame* m_appFrame = nullptr;
    QLabel* m_appTitle = nullptr;
    QLabel* m_jump = nullptr;
    QList<QFrame*> m_decor;
};

// The exit from page 1. Answers false when the program goes on running.
bool mprcExit(frmMain& menu);
