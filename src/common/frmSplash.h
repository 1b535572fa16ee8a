#pragma once
// The progress window "進行状況" that long work shows without blocking: two message
// lines, a bar with its counts and the name of their step, and a Cancel button that only empties
// the window's tag. LongWork (longwork.h) shows it, fills it, keeps it drawn and unloads it at the
// work's end; the program's work drives it through LongWork alone.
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

    // Esc is キャンセル while the job shows it; the window has no other keys.
    bool functionKey(int key) override;

    QLabel* lblMsg1;
    QLabel* lblMsg2;
    QLabel* lblStep;
    QLabel* lblNow;
    QLabel* lblBar;
    QLabel* lblTotal;
    QProgressBar* prgBar;
    QPushButton* cmdESC;

private:
    QString m_tag;
};
