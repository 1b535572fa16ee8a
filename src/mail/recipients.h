#pragma once
// Who each direct-mail output reaches: the ticked rows of the search result whose
// customer belongs to the shop, under the wanted/not-wanted filter, in the order
// the result was last shown. Outputs read the result and never change it.
// No widget header.
#include "data/recordset.h"

#include <QString>
#include <QVariant>

class Connection;

enum class DmOutput {
    Postal,      // the menu's "ＤＭ発行可能" number
    Mail,        // the menu's "メール送信可能" number, and the e-mail senders: a mail
                 // address with an "@" and a "."
    Postcards,   // single postcards and single labels: an address line is not Null
    List,        // the customer list
    CsvSearch,   // the CSV file with the search-result columns
    CsvContact,  // the CSV file with the contact columns
};

// The recipients of an output with the columns it reads, by WSurch_Sort. filter 0
// sets no condition; 1 and 2 are compared with User_DM (User_DMMail for Mail).
Recordset dmRecipients(Connection& db, int shop, qint32 filter, DmOutput output);

struct DmCounts {
    qint64 postal = 0;
    qint64 mail = 0;
};
// The two numbers the menu shows when it opens.
DmCounts dmCounts(Connection& db, int shop, qint32 filter);

// A stored postal code (three characters, then four) as printed: "〒 123-4567";
// empty for Null or an empty code.
QString postalCodeLine(const QVariant& zip);
