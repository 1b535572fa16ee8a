#pragma once
// The item editor of one first-level class: twenty middle-class tabs, a 99-row
// buffer shown ten rows at a time, row clear, swap (F1), CSV output (F3), tax
// recompute (F4) and the automatic-tax switch. The buffer, its check and its save
// are the ItemTabModel; this class paints it and takes the typing.
//
// frmGizyutu is this screen as it stands. The product and discount editors derive
// from it: addField() adds a column of boxes to every row (its texts are the
// model's field numbers from ItemTabModel::kBaseFields on), and the virtual
// functions under "Field events" and "Row hooks" change what the boxes do.
#include "catalogue/itemtab.h"
#include "common/slots.h"
#include "common/screen.h"

#include <QVector>

#include <array>
#include <memory>

class FocusHolder;
class GridNavigator;
class LabelButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// The texts and names by which the three editors differ.
struct ItemEditorTexts {
    QString screenName;   // frmGizyutu
    QString caption;      // the window's caption
    QString title;        // lblTitle
    QString nameHeading;  // lblName
    QString tabsCaption;  // Command2
    QString switchName;   // lblGtaxK: the tax switch's label buttons (1) 行う, (2) 行わない
    QString switchCompanion;  // lblGTaxKKubomi
    QString masterOutChoice;  // frmMasterOut.lblSelect for F3
    QString clearQuestion;    // the row clear's question
};

class ItemEditor : public Screen {
    Q_OBJECT
public:
    static constexpr int kDisplayRows = 10;
    enum class SaveResult { Refused, Saved, SavedKept };

    ItemEditor(const ItemEditorTexts& texts, std::unique_ptr<ItemTabModel> model);
    ~ItemEditor() override;

    ItemTabModel& model() { return *m_model; }
    const ItemTabModel& model() const { return *m_model; }

    // Checks and writes the tab shown; a refusal has shown its message and focused the field.
    SaveResult mfunSaveTab(SaveAction action);
    // Loads a tab into the buffer and the window.
    void mprcLoadTab(int index);
    // Paints the ten display rows from the buffer.
    void mprcDispList();
    // The buffer row shown on display row i (1..10).
    int bufferRow(int i) const;
    int scrollValue() const;

protected:
    bool queryUnload() override;
    bool eventFilter(QObject* obj, QEvent* event) override;

    // ---- Layout ----
    // Adds a box to every display row, after the columns there are, for model field f.
    // Numbers are right-aligned with the input method off.
    void addField(int f, const QString& name, const QString& headingName, const QString& heading,
                  int width, int maxChars, bool number);
    QLineEdit* field(int f, int i) const;
    int fieldCount() const { return int(m_fields.size()); }
    // The field of display row i that f names gets the focus.
    void focusField(int f, int i);

    // ---- Field events (box f on display row i) ----
    // Enter's check, with what a passing Enter does to the row (the price sets tax and
    // points); true lets the focus go on. The boxes move as a GridNavigator moves them:
    // along the row, the assessment points on to the next row's name, Up and Down
    // scrolling at the window's edges; the fields after the five base ones are passed over.
    virtual bool enterCheck(int f, int i);
    // Enter in the price box.
    virtual bool priceEnter(int i);
    virtual void fieldEntered(int f, int i);
    virtual void fieldLeft(int f, int i);
    // The two-line message of a box's failed Enter.
    static void entryError(int f);

    // ---- Row hooks ----
    // Painting display row i with buffer row r, after the boxes.
    virtual void paintRowExtras(int i, int r) {
        Q_UNUSED(i)
        Q_UNUSED(r)
    }
    // The clear of display row i emptied its five boxes (buffer row r).
    virtual void rowCleared(int i, int r) {
        Q_UNUSED(i)
        Q_UNUSED(r)
    }

    // ---- Actions ----
    void lblTyuuClick(int index);
    void lblIDClick(int i);
    void taxSwitchClick(int n);
    void cmdClearClick(int i);
    void cmdF1Click();
    void cmdF3Click();
    void cmdF4Click();

    ItemEditorTexts m_texts;
    qint32 mlKingakuMoto = 0;
    SlotChoice m_swap;  // miIrekae1, miIrekae2
    QScrollBar* m_bar = nullptr;

private:
    void relayout();
    void onFieldChanged(int f, int i, const QString& text);
    void setRowsEnabled();
    void markTab(int index);

    std::unique_ptr<ItemTabModel> m_model;
    GridNavigator* m_grid = nullptr;
    QPushButton* m_esc = nullptr;
    QPushButton* m_f1 = nullptr;
    QPushButton* m_f2 = nullptr;
    QPushButton* m_f3 = nullptr;
    QPushButton* m_f4 = nullptr;
    std::array<LabelButton*, ItemTabModel::kTabs + 1> m_tabs{};
    std::array<LabelButton*, 3> m_switch{};
    std::array<QPushButton*, kDisplayRows + 1> m_clear{};
    std::array<QLabel*, kDisplayRows + 1> m_id{};
    std::array<QLabel*, kDisplayRows + 1> m_back{};
    // m_fields[f][i]: box of field f on display row i (index 0 unused).
    QVector<std::array<QLineEdit*, kDisplayRows + 1>> m_fields;
    QVector<QLabel*> m_headings;
    QVector<int> m_widths;
    FocusHolder* m_focus2 = nullptr;
    FocusHolder* m_focus3 = nullptr;
};
