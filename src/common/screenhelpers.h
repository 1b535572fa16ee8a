#pragma once
// The shared procedures that reach screens and the desktop: the search screen's
// condition list, the printer check, centring a screen.
#include <QString>

class QWidget;

// Files a condition line into the customer search screen's lstJyouken.
void gprcSetJyouken(const QString& newLine, const QString& editedLine);

bool gfunPrinterExists();

// Centres a screen on the desktop's work area.
bool gfunCenterForm(QWidget* screen);
// The top (or left) that centring gives: sizes in pixels, origin of the work area added.
int centredPosition(int areaOrigin, int areaSize, int screenSize);
