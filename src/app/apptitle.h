#pragma once
// The software title's label, shared by the menu and the title editor: its look
// read from and written to the settings file, and its place in its frame.
#include <QString>

class IniFile;
class QLabel;
class QWidget;

// Applies Color, FontName, FontSize, FontBold and FontItalic of the settings file;
// a key that is missing, empty or not a number leaves that part of the look as it is.
void applyTitleStyle(QLabel* label, const IniFile& ini);
// Writes Name, Color, FontName, FontSize, FontBold and FontItalic in this order
// and makes the caption the software title; tells how many characters the file could
// not hold. A file that cannot be written (a folder of that name too) is told in a
// stop message and the answer is false.
bool saveTitleLook(const QLabel* label, const QString& path);
// Sizes the label to its text and centres it in its frame, reckoned in twips.
void centreTitleLabel(QLabel* label, const QWidget* frame);
// The top (or left) of a label centred in its frame, sizes in twips: each half
// taken by whole-number division.
int centredTwips(int frameTwips, int labelTwips);
