/*
 * Decides, from the opener's screen name alone, whether deletion is offered and what number and
 * name go back to a picker. Nothing here keeps state; an empty HandBack, whose applies is false,
 * is the answer for openers that are no picker.
 */
#include "customers/handback.h"

bool isPicker(const QString& opener) {
    return opener == QLatin1String("frmNameSelect") || opener == QLatin1String("frmNameSelect2") ||
           opener == QLatin1String("frmNameSelect3");
}

bool deleteAllowed(const QString& opener) {
    return opener != QLatin1String("frmUketuke") && opener != QLatin1String("frmNameSelect2") &&
           opener != QLatin1String("frmNameSelect3");
}

bool deleteAllowedAfterSave(const QString& opener) {
    return deleteAllowed(opener) && opener != QLatin1String("frmNameSelect");
}

HandBack handBackAfterSave(const QString& opener, qint32 id, const QString& name) {
    if (!isPicker(opener)) return {};
    return {true, id, name, opener == QLatin1String("frmNameSelect")};
}

HandBack handBackAfterDelete(const QString& opener, qint32 deleted, qint32 handedBack) {
    // With 12 handed back, deleting 15 leaves the picker's 12 as it is.
    if (!isPicker(opener) || deleted != handedBack) return {};
    return {true, 0, QString(), opener == QLatin1String("frmNameSelect")};
}
