#pragma once
// The shared procedures that reach screens and the desktop: the search screen's
// condition list, the date choosers' answers, the printer check, centring a screen.
#include <QMargins>
#include <QString>

class QWidget;
struct DateAnswer;

// Files a condition line into the customer search screen's lstJyouken.
void gprcSetJyouken(const QString& newLine, const QString& editedLine);

// Writes a date chooser's answer into its opener: the labels, the From marker, the
// condition line (with gsCondition as the line it replaces).
void applyDateAnswer(QWidget* opener, const DateAnswer& answer);

bool gfunPrinterExists();

// Centres a screen with its frame on the desktop's work area (the desktop less its panels).
bool gfunCenterForm(QWidget* screen);
// The top (or left) that centring gives: sizes in pixels, origin of the work area added;
// never before the area's origin.
int centredPosition(int areaOrigin, int areaSize, int screenSize);
// The frame the window manager puts around a screen: that of a screen of ours it has
// framed, else the allowance for one (common/screenfit.h).
QMargins windowFrame();
