#pragma once
// The title editor: the software title's text, font and colour, previewed as the
// menu shows it and stored in the settings file.
#include "common/screen.h"

#include <QColor>
#include <QFont>

#include <optional>

class QLabel;
class QLineEdit;
class QFrame;

// The font and colour choosers; tests put their own in place of the platform's dialogs.
class TitleChoosers {
public:
    virtual ~TitleChoosers() = default;
    // Empty when the user cancelled.
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;
    virtual std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) = 0;
};
// nullptr puts back the platform's dialogs. The choosers are not owned.
void setTitleChoosers(TitleChoosers* choosers);

// Whether a face can show Japanese text (a face without it would be substituted).
bool fontHasShiftJis(const QString& family);

class frmAppTitle : public Screen {
    Q_OBJECT
public:
    frmAppTitle();

    // Reads the title and its whole look from the settings file into the preview.
    bool mfunLoadTitle();
    // Stores the preview's text, colour and font in the settings file.
    bool mfunSaveTitle();

    void cmdESC_Click();  // check, save, close
    void cmdF1_Click();   // the font
    void cmdF2_Click();   // the colour
    void cmdF4_Click();   // close without saving

private:
    QFrame* m_frame = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_check = nullptr;
    QLineEdit* m_text = nullptr;
};
