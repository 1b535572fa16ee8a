#pragma once
// The two slots marked for an exchange on the staff master and the lookup lists.
// No widget header.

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
