#pragma once
// The input method's mode of a box, set once here for every screen.
//
// The desktop's input methods (fcitx5 through its Qt frontend, ibus through Qt's own
// plugin) cannot be put into a mode by the program, and neither stands aside for a box
// that only turns Qt::WA_InputMethodEnabled off: the frontend composes there anyway, so
// the first Enter only commits. Both do stand aside for a box whose hints say hidden
// text (the password capability and content purpose), which is how an off or locked
// box asks to be typed into directly.
class QLineEdit;

enum class InputMode {
    Hiragana,  // the input method as the user has it, for names and addresses
    HalfKana,  // a reading: what is typed or committed goes in as half-width katakana, a
               // conversion as the kana typed for it (takeReadingsOnly)
    Off,       // typed directly: telephones, mail addresses, server names
    Locked,    // typed directly, as Off: passwords
    Digits,    // typed directly, a number: the box answers its input method as digits only,
               // and full-width digits that still come in go in narrowed
    Free,      // left as it is
};

void setInputMode(QLineEdit* box, InputMode mode);
