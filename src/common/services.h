#pragma once
// Seams that tests point elsewhere: the program folder, the clock and the end
// of the program. No widget header.
#include <QDateTime>
#include <QString>

#include <functional>

// The shop's data folder, which the start of the program chooses, unless a test
// chose another.
QString programFolder();
void setProgramFolder(const QString& folder);
// programFolder() joined with a name.
QString programPath(const QString& name);

QDateTime now();
QDate today();
// nullptr puts back the system clock.
// Answers the one it replaces, so a stand-in can put it back.
std::function<QDateTime()> setClock(std::function<QDateTime()> clock);

// Ends the program. The caller returns at once; the event loop ends after it.
void endProgram(int code = 0);
bool programEnded();
// The code the program ended with (main() returns it when it ends before its event loop).
int programEndCode();
// Tests record the end instead; nullptr puts back the real end.
// Answers the one it replaces, so a stand-in can put it back.
std::function<void(int)> setEndProgramHandler(std::function<void(int)> handler);
// Forgets an earlier end (tests).
void resetProgramEnded();
