#pragma once
// Work the user sits through on the screens' thread: the start-up's upgrade, the exit's
// backup and compaction, a saved search's passes. While it lasts the progress window
// 進行状況 says what is done, and every window of the program is painted again whenever
// the desktop asks for it (a box closed just before leaves nothing of itself behind, a
// window uncovered is drawn), at most every tenth of a second however often the work
// calls. What the user types or clicks meanwhile is dropped, not kept for after; a message
// box the work itself opens takes its answer as usual, with the ordinary pointer over it,
// and the work goes on after it. The idle time's warm-ups wait.
// The busy pointer shows from the start. A screen's action names its key and its screen:
// the key is greyed while the work runs and the screen keeps the picture it had (nothing
// half made, no emptied list) until the work ends and the new result is drawn. Work that
// may be stopped offers キャンセル on its window: that button and Esc on any window of the
// program press it, and the work reads cancelled() when it tells how far it has come.
//
//   LongWork work(QStringLiteral("バックアップを作成しています．．．"));
//   work.progress(done, total, QStringLiteral("カルテ写真"));  // from the work's own loop
//   work.beside([&] { r = copyTheFile(); });  // a step that cannot call back
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class BusyCursor;
class Connection;
class frmSplash;
class QObject;
class QWidget;

// What a screen's action holds while its work runs (see above); db, when given, is the
// screens' connection its statements run on: they keep the windows seen to meanwhile.
struct HeldAction {
    QWidget* key = nullptr;
    QWidget* screen = nullptr;
    Connection* db = nullptr;
    bool cancellable = false;  // the window offers キャンセル
};
class WatchedStatements;

class LongWork {
public:
    // The window shows from the start, drawn whole, or, for work that is mostly short,
    // only once it has lasted showAfterMs; the windows are seen to from the start. It
    // stands above the window the work was started from (the dialog of an export).
    explicit LongWork(const QString& title, int showAfterMs = 0, const HeldAction& held = {});
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // The bar and the count (done of total) and the line under the title. Any thread may
    // call it; on the screens' thread it also sees to the windows.
    void progress(qint64 done, qint64 total, const QString& what = QString());
    // The same with the name of the step the count belongs to beside it, for work whose
    // steps count different things under one line (the rows read, then the rows written).
    void progress(qint64 done, qint64 total, const QString& what, const QString& step);
    // How much of the step after done is made (0 to 1): the bar moves within the step while
    // the count stays. A new progress() starts the step at 0.
    void within(double part);
    // For work whose whole is not known beforehand (rows as they are read): the line under
    // the title names what and how many are done ("User.csv　3000件"), told every thousand.
    void counted(qint64 done, const QString& what);
    // Sees to the windows when a tenth of a second has passed since the last time.
    void keepPainted();
    // Sees to them at once, for work whose steps are few and slow (a message sent each):
    // every step is drawn as it is told.
    void seeNow() { seeToWindows(); }
    // Runs step on a helper thread while this thread keeps the windows painted, and
    // throws here what it threw. Only for work that touches no widget and no connection
    // of the screens. meanwhile, when given, is called here every few hundredths of a
    // second while the step runs (to tell how far it has come).
    void beside(const std::function<void()>& step, const std::function<void()>& meanwhile = {});
    // How often the window was drawn.
    int draws() const { return m_draws; }
    // Whether キャンセル was pressed (work held as cancellable only).
    bool cancelled() const { return m_cancelled; }

private:
    void seeToWindows();
    void showWindow();

    QString m_title;
    int m_showAfterMs;
    bool m_cancellable;
    std::atomic<bool> m_cancelled{false};
    QElapsedTimer m_started;
    QElapsedTimer m_sinceSeen;
    QPointer<frmSplash> m_window;
    QPointer<QWidget> m_opener;
    std::unique_ptr<QObject> m_inputHold;
    int m_draws = 0;
    std::mutex m_mutex;  // the figures, which a helper thread may set
    qint64 m_done = 0;
    qint64 m_total = 0;
    double m_part = 0;
    QString m_what;
    QString m_step;
    bool m_changed = false;
    std::unique_ptr<BusyCursor> m_busy;
    QPointer<QWidget> m_key;
    std::unique_ptr<QObject> m_keyWatch;
    QPointer<QWidget> m_kept;
    std::unique_ptr<WatchedStatements> m_watched;
};

// While it lives, a long statement of the connection keeps the work's windows seen to
// (through SQLite's progress handler, in place of the connection's own meanwhile): on the
// screens' thread it sees to them itself, on a helper thread the screens' thread does. With
// pages > 0 the bar moves by the pages the connection reads, of pages, under what, until
// quiet() (the rows have begun and say how far they are).
class WatchedStatements {
public:
    WatchedStatements(LongWork& work, Connection& db, const QString& what = QString(),
                      qint64 pages = 0);
    ~WatchedStatements();
    WatchedStatements(const WatchedStatements&) = delete;
    WatchedStatements& operator=(const WatchedStatements&) = delete;
    void quiet() { m_pages = 0; }

private:
    static int called(void* self);
    LongWork& m_work;
    Connection& m_db;
    QString m_what;
    std::atomic<qint64> m_pages;
    qint64 m_firstRead = 0;
    bool m_onScreens;
    QElapsedTimer m_told;
};

// For tests: hold is asked on the screens' thread each time long work sees to its windows;
// while it answers true every watched statement waits where it is, as a long one would,
// the windows seen to meanwhile, and so does a step on a helper thread that tells how much
// of itself is made (within()). Answers the one it replaces.
std::function<bool(LongWork&)> setLongWorkHold(std::function<bool(LongWork&)> hold);

// The title of the window while a report screen's 表示 gathers its figures.
inline const QString kFiguresWorking = QStringLiteral("データ集計中．．．");

// Whether long work is under way (the idle time's work waits for its end).
bool longWorkRunning();
