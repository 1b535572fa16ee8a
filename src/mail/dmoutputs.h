#pragma once
// The outputs of the direct-mail menu, each run to its end with its own questions
// and messages, for the recipients of glDMFilter in the shop giTenpoCD.
#include <QStringList>

// Single postcards: one page per recipient with an address.
void gprcHagakiPrint();
// Joint-name postcards: the classification, the summary dialog, then what it chose.
void gprcRenmeiHagakiPrint();
// The customer list, with the search's condition lines at its head.
void gprcUserItiranPrint(const QStringList& conditions);
// "お客様情報.csv" in a chosen folder: the search-result columns, or the contact columns.
void writeCustomerCsv(bool contact);

// The CSV file's heading line, as its titles.
QStringList customerCsvHeader(bool contact);
