#pragma once
// Qt's own dialogs and buttons (the font and colour choosers, standard buttons) in
// Japanese, and the Japanese locale for Qt's formatting of numbers and dates.

// Loads Qt's Japanese translations and sets the Japanese locale; false when the
// translations are not installed (the dialogs then stay in English).
bool useJapanese();
