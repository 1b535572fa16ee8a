#pragma once
// Shared fixtures for the screens' tests: scripted message boxes, a person's
// actions, stand-ins for screens. The rules' own fixtures are in rulesupport.h.
#include "common/contracts.h"
#include "common/messages.h"
#include "support/rulesupport.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QLineEdit;
class QObject;
class QRegularExpression;
class QWidget;
class Screen;

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

// A program folder with a fresh database, for screen tests: also closes every
// screen still open and puts the screens' hand-over values back when it goes.
class TestFolder : public DataFolder {
public:
    explicit TestFolder(bool openDb = true);
    ~TestFolder();
};

// Records every box and answers from a script; without a script a box takes its
// default button.
class ScriptedMessages : public MessageService {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    int show(const Message& message) override;

    void answer(int a) { m_answers << a; }
    QVector<Message> shown;
    QStringList texts() const;
    // Called with each box before it answers (tests that act while a box is up).
    std::function<void(const Message&)> onShow;

private:
    QVector<int> m_answers;
    MessageService* m_previous = nullptr;
};

// A person's actions on a screen's named controls (see controlName for arrays).
void click(QWidget* screen, const QString& name, int index = -1);
// Types into a box as a person would: ASCII by keys, other text as an
// input-method commit; the box's old text is replaced.
void type(QLineEdit* box, const QString& text);
// The objectName of the widget that has the focus.
QString focused();

// A stand-in for a screen that is not under test: a screen of that name with every
// control its contract declares (empty labels, an empty list, enabled options), so
// the code under test finds exactly what the real screen will offer.
std::unique_ptr<Screen> makeStandIn(const QString& name, std::span<const Control> controls);
template <class Contract> std::unique_ptr<Screen> standIn() {
    return makeStandIn(Contract::screen, Contract::controls);
}
// Checks that a real screen has every control its contract declares, of its kind.
void verifyContract(const QWidget* screen, std::span<const Control> controls);
// Runs a screen's warm-up and checks that it left the database as it was and no window
// or screen behind.
void verifyWarmUpLeavesNothing(const std::function<void()>& warmUp);

// Stands in for the master export that the catalogue editors open modally:
// records the lblSelect of each opening and closes it at once.
struct ExportStandIn {
    ExportStandIn();
    ~ExportStandIn();
    ExportStandIn(const ExportStandIn&) = delete;
    ExportStandIn& operator=(const ExportStandIn&) = delete;
    QStringList opened;

private:
    std::function<void(Screen*)> m_previous;
    std::function<Screen*()> m_previousScreen;
};

// Draws the program at a scale of the test's own while it lives, and puts back the scale it
// replaced; run drawn smaller, the test's next function then takes the next of the check's
// scales. Made in a test function, never left to cleanup().
class DrawnAt {
public:
    explicit DrawnAt(double scale);
    ~DrawnAt();
    DrawnAt(const DrawnAt&) = delete;
    DrawnAt& operator=(const DrawnAt&) = delete;

private:
    double m_previous;
};

// The scales LUMISALO_TEST_DRAW_SCALE names (one, or several parted by commas, each between
// 0 and 1): nothing for an empty text, and the fault for one that is malformed.
struct DrawScales {
    QList<double> scales;
    QString fault;
};
DrawScales drawScalesFrom(const QString& text);

// The window's close box, as the window manager sends it.
void pressCloseBox(QWidget* window);

// Whether what the window shows (the picture Qt painted, as the screen holds it) is the
// window drawn whole and anew, with none of the looks the style kept from paints before.
// An update made in the last event pass is painted at the window's next update request,
// a few milliseconds on: the window is given that long. An area left stale never agrees.
bool windowShowsItDrawnAnew(QWidget* window);
// The same at this moment, letting no event through: for a look while work holds the
// screens' thread, where a wait would itself paint what the work left unpainted.
bool windowShowsItNow(QWidget* window);

// The progress window as it stands: "shown" (on the screen as drawn now) or "unpainted",
// its title, its line, the count's step when it names one, and "done/total"; "none" when none
// is open. No event goes through.
QString progressShown();
// While it lives, what progressShown() says every 50 ms, once each, whenever the work lets the
// timer through and the window has a count; "none" and count-less looks are left out.
class ProgressLooks {
public:
    ProgressLooks();
    ~ProgressLooks();
    ProgressLooks(const ProgressLooks&) = delete;
    ProgressLooks& operator=(const ProgressLooks&) = delete;
    QStringList seen;
    // Called by a step that holds on the work's own thread: waits until a look holding `part`
    // has been seen, so that the step holds just as long as the window takes to show, on a
    // fast machine or a loaded one. False when none came within the time.
    bool waitUntilSeen(const QString& part, int timeoutMs = 60000);
    bool waitUntilSeen(const QRegularExpression& look, int timeoutMs = 60000);

private:
    std::unique_ptr<QObject> m_timer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_shared;
};

// The failure sweep of a screen's save: save() does it as a person would (a key, a
// click). With each write of it failing in turn, the database stays as it was,
// the stop message "データの更新に失敗しました。" is shown, nothing ends the program and
// the screen stays open; then the save runs whole. Answers the number of writes
// the save ran (0 when a check failed).
int sweepScreenSave(Screen* screen, const std::function<void()>& save, ScriptedMessages& msgs);

// Every screen test fails when the code reaches for a control that is not there.
// This collects those reports instead, while it lives (tests of the report itself).
struct MissingControls {
    MissingControls();
    ~MissingControls();
    QStringList reported;
};
