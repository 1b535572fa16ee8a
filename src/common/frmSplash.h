#pragma once
// The progress window "進行状況" that long jobs show without blocking: two
// message lines, a bar with its counts, and a Cancel button that only empties
// the window's tag. The job owns the window: it fills the controls, redraws,
// reads the tag when it can be cancelled, and unloads the window at its end.
//
// Work of the program's own that the user waits through uses LongWork (longwork.h).
//
//   auto* s = new frmSplash;
//   s->setTag("frmResult3");  s->cmdESC->show();  s->lblMsg2->hide();
//   s->lblMsg1->setText("データ集計中．．．");
//   s->showModeless();  s->redraw();
//   ... per item: s->prgBar->setValue(...); s->redraw(); QCoreApplication::processEvents();
//       if (s->tag().isEmpty()) break;
//   s->unload();
#include "common/screen.h"

class QLabel;
class QProgressBar;
class QPushButton;

class frmSplash : public Screen {
    Q_OBJECT
public:
    frmSplash();

    // The cancel flag: a cancellable job sets it before it starts; Cancel empties it.
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

    // Draws the window now, for jobs that do not let pending input be processed; the
    // first time once the desktop has put the window on the screen.
    void redraw();

    // Esc is キャンセル while the job shows it; the window has no other keys.
    bool functionKey(int key) override;

    QLabel* lblMsg1;
    QLabel* lblMsg2;
    QLabel* lblNow;
    QLabel* lblBar;
    QLabel* lblTotal;
    QProgressBar* prgBar;
    QPushButton* cmdESC;

private:
    QString m_tag;
};
