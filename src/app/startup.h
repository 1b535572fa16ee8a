#pragma once
// The start-up of the whole program: one copy only, the database, the program
// folder, the shared connection, the settings values, the title, two data
// fix-ups and menu page 1.
#include <QString>

#include <functional>

class frmMain;
class LongWork;
struct UpgradeResult;

// Runs the start-up into the menu; false when the program ended instead.
bool startUp(frmMain& menu);

// Replaces a text's every "(美容室名)" by "(店舗名)", ignoring case and width.
QString replaceShopPlaceholder(const QString& text);

// Lets go of the single-copy lock (tests; the end of the program).
void releaseInstanceLock();

// Brings a closed database of an earlier version up to today's schema (app/schemaupgrade.h)
// while the progress window says what it does; paints, when given, counts its drawings.
// then, when given, runs on this thread after an upgrade that succeeded, the window still
// shown.
UpgradeResult upgradeWithProgressWindow(const QString& path, int* paints = nullptr,
                                        const std::function<void(LongWork&)>& then = {});
