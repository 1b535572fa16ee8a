#pragma once
// The software title's label, shared by the menu and the title editor: its look
// read from and written to the settings file, and its place in its frame.
#include <QString>

class QLabel;
class QWidget;

// Applies Color, FontName, FontSize, FontBold and FontItalic of the settings file;
// a key that is missing, empty or not a number leaves that part of the look as it is.
void applyTitleStyle(QLabel* label, const QString& path);
// Writes Name, Color, FontName, FontSize, FontBold and FontItalic in this order
// and makes the caption the software title. Throws when the file cannot be written.
void saveTitleLook(const QLabel* label, const QString& path);
// Sizes the label to its text and centres it in its frame, reckoned in twips.
void centreTitleLabel(QLabel* label, const QWidget* frame);
// The top (or left) of a label centred in its frame, sizes in twips: each half
// taken by whole-number division.
int centredTwips(int frameTwips, int labelTwips);
