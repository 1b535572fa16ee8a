#pragma once
// A typed-length limit for a box that keeps longer texts the program puts in:
// QLineEdit::setMaxLength would cut a stored text that is longer than the limit,
// and a save would then write the cut text back.
class QLineEdit;

// Typing, pasting or an input-method commit cannot make the text longer than maxChars.
void limitTypedChars(QLineEdit* box, int maxChars);
