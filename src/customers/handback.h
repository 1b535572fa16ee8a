#pragma once
// What the customer screen hands back to the customer picker that opened it, so
// that the picker never holds a number the screen no longer stands behind.
// No widget header.
#include <QString>

// frmNameSelect (a new customer), frmNameSelect2 and frmNameSelect3.
bool isPicker(const QString& opener);
// 削除 is offered for a stored customer unless the opener handed that customer in
// to be shown only: the reception board, frmNameSelect2, frmNameSelect3.
bool deleteAllowed(const QString& opener);
// The same once ＣＳＶ出力 or 一覧表示 has stored the customer, and never for the kana
// picker: it opened the screen for the new customer that it is being handed.
bool deleteAllowedAfterSave(const QString& opener);

struct HandBack {
    bool applies = false;  // false: nothing is written
    qint32 id = 0;         // glPickedUser
    QString name;          // frmNameSelect's txtShinki
    bool writesName = false;
};
// After each save: the saved number and name, to every picker.
HandBack handBackAfterSave(const QString& opener, qint32 id, const QString& name);
// After a delete: 0 and an empty name when the deleted number is the one handed back.
HandBack handBackAfterDelete(const QString& opener, qint32 deleted, qint32 handedBack);
