#pragma once
// The member-number pad's rules. No widget header.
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
