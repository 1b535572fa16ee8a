#pragma once
// The base of every screen and dialog.
//
// - ESC and F1..F11 press cmdESC / cmdF1..cmdF11 before any control sees the key,
//   and only while that button is active (enabled, caption not blank).
// - Enter on a focused button presses it.
// - The window's close box never closes a screen; with setChecksCanUnload(true)
//   a screen unloads only while gbCanUnload is set, which its own return or
//   confirm does for that one unload through leave().
// - activated() fires when the screen becomes this program's active screen:
//   on its first show, and when a screen or dialog of ours above it unloads;
//   never when another program hands the focus back.
// - A screen opened from the menu with setHidesMenu(true) hides the menu while
//   it is open and shows it again when it unloads.
// - Every text box selects its whole text when it is entered.
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QKeyEvent;

class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(QWidget* parent = nullptr);
    ~Screen() override;

    void setChecksCanUnload(bool on) { m_checksCanUnload = on; }
    void setHidesMenu(bool on) { m_hidesMenu = on; }
    bool hidesMenu() const { return m_hidesMenu; }

    // Shows the screen modeless and runs its activation.
    void showModeless();
    // Shows the screen modal in the program and returns when it has unloaded.
    // Tests replace what happens in between (see setModalHandler).
    void showModal();
    // The programmatic unload (VB Unload Me); false when the screen refused.
    bool unload();
    // The screen's own return or confirm: unloads with gbCanUnload set for this unload
    // only and then puts the flag back as it was, so a flag left behind never lets
    // another screen close. False when the screen refused.
    bool leave();
    bool isUnloaded() const { return m_unloaded; }

    // Presses cmdESC (key Qt::Key_Escape) or cmdF1..cmdF11 when active; true when it acted.
    virtual bool functionKey(int key);
    // The keys a screen takes before its controls, Enter on a focused button included
    // (a keypad screen whose Enter always means its own Enter key); true when it acted.
    virtual bool previewKey(QKeyEvent* event) {
        Q_UNUSED(event);
        return false;
    }
    // Whether a button counts as active: enabled and with a caption that is not blank.
    static bool isActive(const QAbstractButton* button);

    // The invisible focus holder that buttons move the focus to before they act.
    QWidget* focusHolder() const { return m_focus1; }

signals:
    void activated();
    void unloaded();

protected:
    // Return false to refuse an unload (checked after the close-box rule and gbCanUnload).
    virtual bool queryUnload() { return true; }
    void closeEvent(QCloseEvent* event) override;

private:
    friend class ScreenManager;
    bool m_checksCanUnload = false;
    bool m_hidesMenu = false;
    bool m_unloaded = false;
    bool m_shown = false;
    QWidget* m_focus1 = nullptr;
    QWidget* m_focus2 = nullptr;
};

// The menu screen that top-level screens hide and show again.
void setMenuScreen(Screen* menu);
Screen* menuScreen();
// The screens of the program in the order they were opened; the last is on top.
QList<Screen*> openScreens();
// Finds an open screen by its name (frmUketuke, frmKokyakuSurch ...).
Screen* findScreen(const QString& name);
// The screen a box or dialog opens over: the last opened of ours still shown, else the
// desktop's active window of ours. Not the active window first: under Wayland a screen
// just shown becomes active only when the compositor says so, and its opener may be
// hidden by then.
QWidget* activeScreen();

// What showModal() does between showing and unloading; tests drive the dialog
// there and must leave it unloaded. nullptr puts back the real modal loop.
// Answers the one it replaces, so a stand-in can put it back.
std::function<void(Screen*)> setModalHandler(std::function<void(Screen*)> handler);
