#pragma once
// Dates and times held as text, read by hand: no format strings tried in turn, and
// no time zone looked up (a local-time conversion re-reads the zone file for every
// value, which is what made long exports slow). No widget header.
#include <QDate>
#include <QStringView>
#include <QTime>
#include <QVariant>

struct StoredDate {
    QDate date;  // null when the text is not a date
    QTime time;  // 00:00:00 when the text has no time
    bool hasTime = false;
    bool isValid() const { return date.isValid(); }
};

// How the date columns hold them: "YYYY-MM-DD", optionally followed by " HH:MM" or
// " HH:MM:SS" (two digits each).
StoredDate readIsoDate(QStringView text);
// A date column's text as the program reads it: a QDate, a QDateTime (UTC) when it has a
// time, or the text itself when it is no date (an older column may hold anything).
QVariant dateColumnValue(const QString& text);
// The ISO forms, or the shop's "YYYY/M/D" (one or two digits for month and day)
// optionally followed by " H:MM:SS".
StoredDate readDateText(QStringView text);
