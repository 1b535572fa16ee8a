#pragma once
// Numbered slots of the list screens (staff, lookup lists, item rows): where
// stored rows go and the two slots marked for an exchange. No widget header.
#include <QVector>

// The slot (1..count) of each row, in the rows' order. A row goes to the slot its
// stored order names; a row whose order is missing (0), out of range or already
// taken by an earlier row goes to the first free slot once the others are placed,
// so that it stays visible and is saved in order. 0: no slot was left.
QVector<int> placeInSlots(const QVector<int>& orders, int count);

// The two slots marked for an exchange.
struct SlotChoice {
    int first = 0;   // the earlier mark, 0 = none
    int second = 0;  // the later mark, 0 = none

    bool both() const { return first != 0 && second != 0; }
    bool holds(int slot) const { return slot != 0 && (slot == first || slot == second); }
    void clear() { first = second = 0; }

    // A click on a slot: a marked slot is released, another one marked;
    // a third mark drops the oldest.
    void click(int slot) {
        if (slot == first) {
            first = second;
            second = 0;
        } else if (slot == second) {
            second = 0;
        } else {
            if (second != 0) first = second;
            second = slot;
        }
    }
};
