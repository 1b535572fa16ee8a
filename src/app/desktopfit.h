#pragma once
// Before the program's application object is made: how far the program is drawn smaller
// so that its largest screen, with its frame, fits the desktop's work area, through Qt's
// own scale factor (QT_SCALE_FACTOR), which Qt reads only as that object is made, and
// below one screen pixel per program pixel by the screens' own drawing scale.
void fitProgramToDesktop(int argc, char** argv);
