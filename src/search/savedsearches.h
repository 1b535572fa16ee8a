#pragma once
// Saved searches (TblSurchJyouken, 99 slots for every shop): a search's passes, each
// with its visit panel, its match mode and its condition lines; how the screen's list
// is split into passes, how a search is described, stored, read and deleted.
// No widget header.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class Connection;

// A pass's settings: raiten 1 有 (From/To "YYYY/MM/DD", blank when not set), 2 無
// (month, kan 1 間 / 2 以上), 3 指定しない; itti 1 一致する, 2 一致しない.
struct PassSettings {
    int raiten = 3;
    QString from, to;
    int month = 1;
    int kan = 1;
    int itti = 1;
    friend bool operator==(const PassSettings&, const PassSettings&) = default;
};

struct SavedPass {
    PassSettings settings;
    QStringList lines;  // element 1 first: the pass's bottom-most line in the list
    friend bool operator==(const SavedPass&, const SavedPass&) = default;
};

struct SavedSearch {
    int id = 0;
    QString title;
    QVector<SavedPass> passes;
};

// The search handed from the dialogs to the screen: the one to store, or the one chosen.
inline QVector<SavedPass> gaSavedPasses;

// The list's lines split into passes 1..n (settings[p - 1] for pass p): pass p's lines
// are those with n − p "○" in front, without them, taken from the bottom up.
QVector<SavedPass> capturePasses(const QStringList& lines, const QVector<PassSettings>& settings);

// The description both dialogs show, every line ended by CR LF.
QString savedSearchDescription(const QVector<SavedPass>& passes);

// Every saved search by slot.
QMap<int, SavedSearch> loadSavedSearches(Connection& db);
// Stores a search in a free slot, all its rows or none.
void storeSavedSearch(Connection& db, int slot, const QString& title,
                      const QVector<SavedPass>& passes);
void deleteSavedSearch(Connection& db, int slot);
