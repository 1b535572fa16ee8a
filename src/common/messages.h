#pragma once
// Message boxes through one service that tests replace. Styles and answers
// use the familiar MsgBox values: msgBox("...", vbYesNo + vbQuestion, "確認") == vbYes.
#include "data/connection.h"

#include <QString>

#include <exception>

enum MsgStyle {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgAnswer {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7
};

struct Message {
    QString text;   // as the program wrote it, CR and LF included
    QString title;  // the software title when the caller gave none
    int style = vbOKOnly;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual int show(const Message& message) = 0;
};

class QFont;
// A message's text in the lines its box shows, none wider than width in font:
// broken where a reader would, a sentence too long for one line into lines of
// even width (never a lone 「か？」 at the end). CR, LF and CR LF are line breaks.
QString messageLines(const QString& text, const QFont& font, int width);

// A null title means the software title.
int msgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());

// nullptr puts back the real boxes. The service is not owned.
// Answers the one it replaces, so a stand-in can put it back.
MessageService* setMessageService(MessageService* service);

// The software title that boxes without their own title show.
QString appTitle();
void setAppTitle(const QString& title);

// The answer a box gives when its default button is taken (Enter).
int defaultAnswer(int style);

// The shared reply to an unexpected failure: out of memory shows
// "メモリが不足しています。" and the action ends (false); anything else shows
// "[No." code "]", a line break and the description, and ends the program.
void failureReply(std::exception_ptr failure);

// Runs an action under the shared failure reply; false when it failed.
template <class F> bool guarded(F&& action) {
    try {
        action();
        return true;
    } catch (...) {
        failureReply(std::current_exception());
        return false;
    }
}

// Shows the stop message of a save the database refused.
void saveFailedReply(const DbError& error);

// Runs the writes of a save, delete, commit or cascade. When the database refuses
// them (busy, full disk, I/O, a constraint), their transaction has rolled back: a
// stop message says so with the reason on the next line and the answer is false, so
// the caller refuses the action and the screen stays open with what was typed.
// Anything else is unexpected and gets the shared failure reply.
//
//   if (!guardedSave([&] { saveTantouSlots(*gcnDB, giTenpoCD, mtTantou); })) return false;
template <class F> bool guardedSave(F&& writes) {
    try {
        writes();
        return true;
    } catch (const DbError& e) {
        saveFailedReply(e);
        return false;
    } catch (...) {
        failureReply(std::current_exception());
        return false;
    }
}
