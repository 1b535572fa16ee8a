/*
 * Places rows in two passes, so a row without a usable order cannot take a slot a later row names.
 */
#include "common/slots.h"

QVector<int> placeInSlots(const QVector<int>& orders, int count) {
    QVector<int> slot(orders.size(), 0);
    QVector<bool> taken(count + 1, false);
    for (int r = 0; r < orders.size(); ++r) {
        const int s = orders[r];
        if (s < 1 || s > count || taken[s]) continue;
        slot[r] = s;
        taken[s] = true;
    }
    // Orders 2, 2, 0 with count 3 give 2, 1, 3.
    int free = 1;
    for (int r = 0; r < orders.size(); ++r) {
        if (slot[r] != 0) continue;
        while (free <= count && taken[free]) ++free;
        if (free > count) break;
        slot[r] = free;
        taken[free] = true;
    }
    return slot;
}
