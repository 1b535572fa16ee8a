#include "common/inputmode.h"

#include "common/imecapture.h"
#include "common/kanaconv.h"
#include "common/typedlimit.h"

#include <QLineEdit>

void setInputMode(QLineEdit* box, InputMode mode) {
    // The hints are asked of a box only while it takes the input method's events; hidden
    // text is what both input methods honour, and the box still shows what is typed.
    const Qt::InputMethodHints direct =
        Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    switch (mode) {
    case InputMode::Hiragana: box->setAttribute(Qt::WA_InputMethodEnabled, true); break;
    case InputMode::HalfKana:
        box->setAttribute(Qt::WA_InputMethodEnabled, true);
        convertTyped(box, asHalfKanaMode);
        takeReadingsOnly(box);
        break;
    case InputMode::Off:
        box->setAttribute(Qt::WA_InputMethodEnabled, true);
        box->setInputMethodHints(direct | Qt::ImhPreferLatin);
        break;
    case InputMode::Locked:
        box->setAttribute(Qt::WA_InputMethodEnabled, true);
        box->setInputMethodHints(direct | Qt::ImhLatinOnly | Qt::ImhSensitiveData);
        break;
    case InputMode::Digits:
        box->setAttribute(Qt::WA_InputMethodEnabled, true);
        box->setInputMethodHints(direct | Qt::ImhDigitsOnly);
        // Full-width digits still come from a paste, or from an input method that stands
        // aside in its full-width mode: the number checks read them as typed directly.
        convertTyped(box, narrowAscii);
        break;
    case InputMode::Free: break;
    }
}
