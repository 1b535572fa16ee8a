#pragma once
// The kana pad and the forty result cells of the customer pickers, one widget for
// every picker that shows them. The pickers differ only where the widget asks them:
//
// - which box the keys write into and whose text is searched (setTarget: a second
//   box of the host, or none, when the host marks no box active),
// - what is searched (setSearch: the kana search by default; a number search for
//   the picker that shows the cells only, with options.pad false),
// - what a double-click on a filled cell does (cellDoubleClicked, with the label),
// - what else Clear empties (cleared) and where the focus goes after a search
//   (searched).
//
// Controls, as the pickers name them: cmdKana_1..60, cmdAbc, cmdSpace, cmdBack,
// cmdClear, lblFilter, txtFilter; per cell n = 1..40 lblName_n, lblTel_n, lblKubomi_n
// and the hidden lblUser_ID_n (the cells' frames are drawn); the cover lblKakushi.
// A choice sets giPick.
#include "pickers/kanasearch.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
#include <QLineEdit>
class QPushButton;

struct KanaPadOptions {
    bool pad = true;    // false: the result cells only, with no pad and no search box
    bool cells = true;  // false: the pad and its box only; the host lists what searched() asks
    // The search box holds 15 characters rather than 15 half-width units.
    bool limitInCharacters = false;
};

class KanaPad : public QWidget {
    Q_OBJECT
public:
    using Search = std::function<CustomerHits(const QString& key)>;

    explicit KanaPad(QWidget* host, KanaPadOptions options = {});

    // The caption of the kana and letter keys: kana mode "あ".."ょ" ("ﾞ" and "ﾟ" on keys
    // 49 and 50), letter mode "A".."Z"; blank for a key without a caption.
    static QString kanaCaption(int key);
    static QString letterCaption(int key);
    // What a key appends in kana mode: its kana in half-width katakana.
    static QString kanaInput(int key);

    QLineEdit* searchBox() const { return m_filter; }
    // The box the keys write into and whose text is searched, on every change of it;
    // nullptr: none, and then the keys (but the mode key) do nothing and the list stays
    // covered. Whatever gets into such a box is made half-width katakana (the readings'
    // form), a conversion the kana typed for it, and cut to kMaxUnits (or as many
    // characters, see KanaPadOptions).
    void setTarget(QLineEdit* box);
    QLineEdit* target() const { return m_target; }
    void setSearch(Search search);
    // The search of the target's text (mprcSurchKana): drops the choice, fills the cells,
    // shows the cover for an empty key or no hit, and chooses the only hit.
    void search();

    bool kanaMode() const;
    // Chooses a filled cell as a click does; an empty cell keeps the choice. Either way the
    // focus then goes to the host's cmdF1.
    void choose(int cell);
    // The member number and name of a cell, 0 and empty for an empty one.
    qint32 cellId(int cell) const;
    QString cellName(int cell) const;
    // Shows hits in the cells as a search does (a picker that fills a cell itself).
    void showHits(const CustomerHits& hits);

    // The longest search text, in half-width units (or characters).
    static constexpr int kMaxUnits = 15;

    // What the first key of a process would otherwise wait for, done in the menu's idle
    // time in kWarmUpParts small parts (part 0 to kWarmUpParts - 1): every first key's
    // hits read as a search reads them, and the glyphs of their names and telephones
    // drawn once off screen at each position a glyph takes between pixels, so the
    // first search finds them made. Leaves no trace on any pad; without a database, only
    // the keys' own texts.
    static void warmUp(int part);
    static constexpr int kWarmUpParts = 8;

signals:
    // A double-click on a filled cell; onName: on its name label, else its telephone.
    void cellDoubleClicked(int cell, bool onName);
    // Clear emptied the box.
    void cleared();
    // A search ran (after its choice, if any).
    void searched();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Cell {
        QLabel* id = nullptr;
        QLabel* name = nullptr;
        QLabel* tel = nullptr;
        QLabel* kubomi = nullptr;
    };
    void parkFocus();
    void pressKana(int key);
    void switchMode();
    void append(const QString& text);
    QString cutToLimit(const QString& text) const;
    void onTextChanged(QLineEdit* box);
    void showChosen(int cell, bool chosen);
    void drawPressed(Cell& c, bool pressed);
    int cellOf(QObject* label, bool* onName) const;

    KanaPadOptions m_options;
    std::array<QPushButton*, 61> m_keys{};
    QPushButton* m_abc = nullptr;
    QLineEdit* m_filter = nullptr;
    QPointer<QLineEdit> m_target;
    std::array<Cell, kResultCells + 1> m_cells{};
    QLabel* m_cover = nullptr;
    Search m_search;
    bool m_adjusting = false;
    bool m_afterDoubleClick = false;
    int m_cellsTop = 0;  // pixels
};
