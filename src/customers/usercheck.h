#pragma once
// The check of the whole customer screen before a save: the first test that fails
// speaks, with its message, title and the box the focus goes to. No widget header.
#include "customers/userform.h"

#include <QString>

#include <functional>
#include <optional>

class Connection;

struct UserCheckFailure {
    QString focus;  // the box's name (txtID ...)
    QString text;   // empty: the user answered a question, nothing more is shown
    QString title;
};

// A mail address that is doubtful: a full-width character, or not blank and
// lacking "@" or ".".
bool doubtfulMail(const QString& address);

// keepDoubtfulMail asks whether to go on with a doubtful address (Yes: true).
std::optional<UserCheckFailure> checkUserForm(const UserForm& form, Connection& db, int shop,
                                              const std::function<bool()>& keepDoubtfulMail);

// Whether another customer of the shop has that member number.
bool memberNumberTaken(Connection& db, int shop, qint64 id);
