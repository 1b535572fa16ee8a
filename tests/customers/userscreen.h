#pragma once
// What the customer screen's tests share: opening it as each opener does, driving
// it with keys, and the screens it opens standing in.
#include "common/basTidewell.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "customers/contracts.h"
#include "customers/frmUser.h"
#include "settings/contracts.h"
#include "data/connection.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <optional>

void registerCustomerScreens();

inline const QDateTime kNow(QDate(2006, 5, 2), QTime(10, 0));

inline void press(int key) {
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : QApplication::activeWindow(), Qt::Key(key));
}

// Enter in box after box, as far as the named one.
inline void enterUntil(const QString& name) {
    for (int i = 0; i < 40 && focused() != name; ++i) press(Qt::Key_Return);
    QCOMPARE(focused(), name);
}

inline QLineEdit* box(QWidget* s, const char* name) { return ctl<QLineEdit>(s, name); }
inline bool active(QWidget* s, const char* name) {
    return Screen::isActive(ctl<QPushButton>(s, name));
}
inline QVariant stored(const char* column, int id) {
    return gcnDB->scalar(
        QString("SELECT %1 FROM TblUser WHERE User_TenpoCD = 1 AND User_ID = ?").arg(column), {id});
}

// The screen as an opener shows it: the opener stands in, having set the hand-over values.
struct Opened {
    std::unique_ptr<Screen> opener;
    QPointer<frmUser> screen;
};
inline Opened openFrom(const QString& opener, int id = 0) {
    Opened o;
    o.opener = opener == frmNameSelectContract::screen ? standIn<frmNameSelectContract>()
                                                       : makeStandIn(opener, {});
    gfrmUserCaller = o.opener.get();
    glID = id;
    o.screen = frmUser::open();  // as the registry opens it
    o.screen->showModeless();
    if (!QTest::qWaitForWindowActive(o.screen))
        qWarning("the customer screen did not become active");
    return o;
}

// The fixed day the customer screen's tests run on, and, unless told otherwise, the
// screen's modal dialogs returned at once (Enter in the age box opens the lookup
// chooser) unless a test drives them; both put back when it goes.
class ScreenDay {
public:
    explicit ScreenDay(bool returnDialogs = true)
        : m_clock(setClock([] { return kNow; })), m_returnsDialogs(returnDialogs) {
        if (returnDialogs) m_modal = setModalHandler([](Screen* s) { s->leave(); });
    }
    ~ScreenDay() {
        setClock(m_clock);
        if (m_returnsDialogs) setModalHandler(m_modal);
    }
    ScreenDay(const ScreenDay&) = delete;
    ScreenDay& operator=(const ScreenDay&) = delete;

private:
    std::function<QDateTime()> m_clock;
    std::function<void(Screen*)> m_modal;
    bool m_returnsDialogs;
};

// The member-number pad, answering a number as a person would pick it.
struct NumberPad {
    explicit NumberPad(int answer) {
        m_factory =
            registerScreen("frmNoSelect", [] { return makeStandIn("frmNoSelect", {}).release(); });
        m_modal = setModalHandler([answer](Screen* pad) {
            glPickedUser = answer;
            pad->leave();
        });
    }
    ~NumberPad() {
        setModalHandler(m_modal);
        registerScreen("frmNoSelect", m_factory);
    }
    ScreenFactory m_factory;
    std::function<void(Screen*)> m_modal;
};

// The screens ＣＳＶ出力 and 一覧表示 open, standing in; each records how it was opened.
struct OpenedScreens {
    OpenedScreens() {
        for (const QString& n : {QString("frmMasterOut"), QString("frmFamily")})
            m_factories << registerScreen(n, [n] {
                return (n == "frmMasterOut" ? standIn<frmMasterOutContract>() : makeStandIn(n, {}))
                    .release();
            });
        m_modal = setModalHandler([this](Screen* s) {
            opened << s->objectName() + (s->objectName() == "frmMasterOut"
                                             ? " " + controlText(s, frmMasterOutContract::lblSelect)
                                             : QString(" %1").arg(glID));
            s->leave();
        });
    }
    ~OpenedScreens() {
        setModalHandler(m_modal);
        registerScreen("frmMasterOut", m_factories[0]);
        registerScreen("frmFamily", m_factories[1]);
    }
    QStringList opened;
    QList<ScreenFactory> m_factories;
    std::function<void(Screen*)> m_modal;
};
