#pragma once
// The member-number pad's rules. No widget header.
#include "pickers/kanasearch.h"

#include <QString>

#include <optional>

class Connection;

// The member number a typed text names, 0 for an empty text or zeros alone; none when
// it can be no customer's: more than nine digits typed (member numbers run to
// 999999999), or anything but digits.
std::optional<qint32> typedMemberNumber(const QString& text);

// The stored name of the shop's customer with that member number (empty for Null);
// none when the shop has no such customer.
std::optional<QString> memberName(Connection& db, int shop, qint32 id);

// The beginning of a member number that a typed text stands for: the digits as typed,
// matched as text ("01" begins none). None when it begins no customer's number: an
// empty text, a leading zero, anything but digits, more than nine digits.
std::optional<QString> memberNumberPrefix(const QString& typed);

// The shop's customers (member number 1 or more) whose member number, written out,
// begins with what was typed (memberNumberPrefix), in the order of those texts: 1, 10,
// 100, 1000, 101, 11 ... So the number typed in full, when it is a customer's, comes
// first. A text that begins no number lists nobody, without a query.
CustomerHits searchMemberNumber(Connection& db, int shop, const QString& typed);
