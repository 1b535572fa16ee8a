#pragma once
// What the customer screen holds of one customer: the texts of its boxes and its
// choices, as the check and the save read them. No widget header.
#include <QDate>
#include <QString>

#include <array>

struct UserForm {
    int mode = 0;           // 1 a new customer, 2 a stored one
    qint32 loadedId = 0;    // the member number of the stored row as loaded
    qint64 shownPoint = 0;  // the balance shown when it was loaded

    QString id, point, name, kana, zip1, zip2, address1, address2;
    QString tel, tel2, keitai, mail, mail2;
    int gengou = 0;  // 0 none, 1 明治 .. 4 平成, 5 西暦
    QString year, month, day, age;
    int syoukaiTenpo = 0;
    QString syoukai, syoukaiName;
    std::array<QString, 3> free;
    QString bikou;
    int sex = 0, area = 0, job = 0, tantou = 0, kikkake = 0;
    int marry = 0, dm = 0, dmMail = 0, renmei = 0;
    int mailSend = 0;  // 1 メール１, 2 メール２, 0 neither
    QDate first;       // the first visit shown; null for 来店なし
    QString picExt;    // the photo's extension with its dot; empty for none
    int muki = 0;
    QDate picUpdate;
};
