/*
 * Lists the saved searches, describes the clicked one, and either hands it over or deletes it. The
 * answer travels in the global gaSavedPasses, which is emptied on opening and filled by choose(),
 * so it is still empty after a cancel. m_chosen holds the clicked slot, with 0 for none, and F1
 * and F3 are enabled only while a slot is chosen.
 */
#include "search/frmSurchJyoukenGet.h"

#include "common/globals.h"
#include "common/messages.h"
#include "pickers/pickerkeys.h"

#include <QPlainTextEdit>
#include <QPushButton>

frmSurchJyoukenGet::frmSurchJyoukenGet()
    : SavedSearchList(screen, QStringLiteral("検索条件呼出"), false) {
    m_keys = pickerKeyRow(
        this, {.f3 = QStringLiteral("削　　除")}, [this] { choose(); },
        [this] {
            // Leaving without a choice hands over an empty search.
            gaSavedPasses.clear();
            leave();
        });
    m_keys.onPress("F3", [this] { remove(); });
    m_keys.button("F1")->setEnabled(false);
    m_keys.button("F3")->setEnabled(false);
    rtxText->setEnabled(false);
    gaSavedPasses.clear();
    paint();
}

void frmSurchJyoukenGet::rowClicked(int slot) {
    m_chosen = slot;
    rtxText->setPlainText(savedSearchDescription(m_slots.value(slot).passes));
    rtxText->setEnabled(true);
    m_keys.button("F1")->setEnabled(true);
    m_keys.button("F3")->setEnabled(true);
    m_keys.button("F1")->setFocus();
    paint();
}

void frmSurchJyoukenGet::rowDoubleClicked(int slot) {
    // Sets m_chosen first; choose() would otherwise take the slot clicked before, or none.
    rowClicked(slot);
    choose();
}

void frmSurchJyoukenGet::choose() {
    if (m_chosen == 0) return;
    gaSavedPasses = m_slots.value(m_chosen).passes;
    leave();
}

void frmSurchJyoukenGet::remove() {
    if (m_chosen == 0) {
        msgBox(QStringLiteral("検索条件を選択してください"), vbOKOnly | vbCritical);
        return;
    }
    if (msgBox(QStringLiteral("検索条件を削除します。よろしいですか？"), vbYesNo | vbQuestion,
               QStringLiteral("削除確認")) != vbYes)
        return;
    // The database goes first: if the delete fails, the list, the choice and the description stay
    // as they were.
    if (!guardedSave([&] { deleteSavedSearch(*gcnDB, m_chosen); })) return;
    m_slots.remove(m_chosen);
    // The slot no longer holds a search, so the choice is dropped and both keys are shut until
    // another row is clicked.
    m_chosen = 0;
    rtxText->clear();
    rtxText->setEnabled(false);
    m_keys.button("F1")->setEnabled(false);
    m_keys.button("F3")->setEnabled(false);
    paint();
}
