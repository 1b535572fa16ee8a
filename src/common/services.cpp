/*
 * Holds the program's folder, clock and end state in file-level variables, with a default for the
 * folder, clock and end handler while none is set. Paths and dates are built on programFolder()
 * and now(), so a replacement reaches them too.
 */
#include "common/services.h"

#include <QCoreApplication>
#include <QDir>

#include <utility>

namespace {
QString g_folder;
std::function<QDateTime()> g_clock;
std::function<void(int)> g_end;
bool g_ended = false;
int g_endCode = 0;
}  // namespace

QString programFolder() {
    return g_folder.isEmpty() ? QCoreApplication::applicationDirPath() : g_folder;
}

void setProgramFolder(const QString& folder) { g_folder = folder; }

QString programPath(const QString& name) { return QDir(programFolder()).filePath(name); }

QDateTime now() { return g_clock ? g_clock() : QDateTime::currentDateTime(); }

QDate today() { return now().date(); }

std::function<QDateTime()> setClock(std::function<QDateTime()> clock) {
    return std::exchange(g_clock, std::move(clock));
}

void endProgram(int code) {
    // Recorded first, so a handler can already read it. exit() does nothing before an event loop
    // runs; this record still tells of the end.
    g_ended = true;
    g_endCode = code;
    if (g_end) {
        g_end(code);
        return;
    }
    // Leaves every event loop, the modal ones included; main() returns then.
    QCoreApplication::exit(code);
}

bool programEnded() { return g_ended; }

int programEndCode() { return g_endCode; }

std::function<void(int)> setEndProgramHandler(std::function<void(int)> handler) {
    return std::exchange(g_end, std::move(handler));
}

void resetProgramEnded() {
    g_ended = false;
    g_endCode = 0;
}
