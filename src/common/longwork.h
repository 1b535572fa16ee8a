#pragma once
// Work the user sits through on the screens' thread: the start-up's upgrade, the exit's
// backup and compaction, a saved search's passes. While it lasts the progress window
// 進行状況 says what is done, and every window of the program is painted again whenever
// the desktop asks for it (a box closed just before leaves nothing of itself behind, a
// window uncovered is drawn), at most every tenth of a second however often the work
// calls. What the user types or clicks meanwhile is dropped, not kept for after; a message
// box the work itself opens takes its answer as usual. The idle time's warm-ups wait.
//
//   LongWork work(QStringLiteral("バックアップを作成しています．．．"));
//   work.progress(done, total, QStringLiteral("カルテ写真"));  // from the work's own loop
//   work.beside([&] { r = copyTheFile(); });  // a step that cannot call back
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class frmSplash;
class QObject;
class QWidget;

class LongWork {
public:
    // The window shows from the start, drawn whole, or, for work that is mostly short,
    // only once it has lasted showAfterMs; the windows are seen to from the start. It
    // stands above the window the work was started from (the dialog of an export).
    explicit LongWork(const QString& title, int showAfterMs = 0);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // The bar and the count (done of total) and the line under the title. Any thread may
    // call it; on the screens' thread it also sees to the windows.
    void progress(qint64 done, qint64 total, const QString& what = QString());
    // For work whose whole is not known beforehand (rows as they are read): the line under
    // the title names what and how many are done ("User.csv　3000件"), told every thousand.
    void counted(qint64 done, const QString& what);
    // Sees to the windows when a tenth of a second has passed since the last time.
    void keepPainted();
    // Runs step on a helper thread while this thread keeps the windows painted, and
    // throws here what it threw. Only for work that touches no widget and no connection
    // of the screens. meanwhile, when given, is called here every few hundredths of a
    // second while the step runs (to tell how far it has come).
    void beside(const std::function<void()>& step, const std::function<void()>& meanwhile = {});
    // How often the window was drawn.
    int draws() const { return m_draws; }

private:
    void seeToWindows();
    void showWindow();

    QString m_title;
    int m_showAfterMs;
    QElapsedTimer m_started;
    QElapsedTimer m_sinceSeen;
    QPointer<frmSplash> m_window;
    QPointer<QWidget> m_opener;
    std::unique_ptr<QObject> m_inputHold;
    int m_draws = 0;
    std::mutex m_mutex;  // the figures, which a helper thread may set
    qint64 m_done = 0;
    qint64 m_total = 0;
    QString m_what;
    bool m_changed = false;
};

// Whether long work is under way (the idle time's work waits for its end).
bool longWorkRunning();
